#pragma once
// The message-box and input-box service of every window and service class.
// Callers describe a box with the classic style flags (buttons | icon |
// default button) and get the classic result codes back; the service in
// force shows it (QtMessageService) or answers from a script in tests
// (ScriptedMessageService).
#include <QList>
#include <QString>
#include <optional>

namespace vty::ui {

// Style flags, combined with |.
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

// What the user chose.
enum MsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

enum class Buttons { OK, OKCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class Icon { None, Critical, Question, Exclamation, Information };

struct MessageBoxRequest {
    QString title;
    QString text;
    Buttons buttons = Buttons::OK;
    Icon icon = Icon::None;
    int defaultButton = 0; // index into answers()

    // A box from style flags; an empty title becomes the application's name.
    static MessageBoxRequest fromStyle(const QString& text, int style, const QString& title = {});

    // The buttons' results in the order they are shown.
    QList<MsgBoxResult> answers() const;
    // The result of the default button.
    MsgBoxResult defaultAnswer() const;
    // The style flags that describe this box.
    int style() const;

    bool operator==(const MessageBoxRequest&) const = default;
};

struct InputBoxRequest {
    QString prompt;
    QString title;
    QString defaultText;

    bool operator==(const InputBoxRequest&) const = default;
};

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual MsgBoxResult showMessage(const MessageBoxRequest& request) = 0;
    // The text entered, or nothing when the user cancelled.
    virtual std::optional<QString> askText(const InputBoxRequest& request) = 0;
};

// The service in force: the Qt one unless another was set.
MessageService& messageService();
// Sets the service in force; null restores the Qt one.
void setMessageService(MessageService* service);

// Puts a service in force for one scope (tests).
class ScopedMessageService {
public:
    explicit ScopedMessageService(MessageService& service);
    ~ScopedMessageService();
    ScopedMessageService(const ScopedMessageService&) = delete;
    ScopedMessageService& operator=(const ScopedMessageService&) = delete;

private:
    MessageService* m_previous;
};

// Shows a box through the service in force.
MsgBoxResult msgBox(const QString& text, int style = vbOKOnly, const QString& title = {});
// Asks for a text through the service in force; an empty text when cancelled.
QString inputBox(const QString& prompt, const QString& title = {}, const QString& defaultText = {});

} // namespace vty::ui
