#pragma once
// The message-box and input-box service of every window and service class.
// Callers describe a box with the classic style flags (buttons | icon |
// default button) and get the classic result codes back; the service in
// force shows it (QtMessageService) or answers from a script in tests
// (ScriptedMessageService). This part needs no window: the windows library
// installs the Qt service as the program's own when it is loaded, so the
// tools without windows never load Qt's widgets.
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
    // The file the text names, as it stands there: a box shows it on one
    // line of its own width (its folder, and where needed its name,
    // shortened in the middle) and the whole path as the text's tool tip.
    QString file;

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

    // The hourglass over the program's windows (busy) or the arrow, and the
    // warning sound before an error box. Only the program's own service is
    // asked, whatever service answers the boxes: a batch or a test that
    // answers boxes itself leaves the pointer to the windows.
    virtual void showBusyPointer(bool busy) { (void)busy; }
    virtual void beep() {}
};

// The program's own service: the one installed, else one for a process
// without windows, which writes each box's text to standard error and
// answers with its default button (an input box is cancelled).
MessageService& programMessageService();
// Installs the program's own service (the windows library installs the Qt
// one when it is loaded); null leaves the process without windows.
void installProgramMessageService(MessageService* service);

// The service in force: the program's own unless another was set.
MessageService& messageService();
// Sets the service in force; null restores the program's own.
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

// Shows a box through the service in force; ‹file›: the file the text
// names (MessageBoxRequest::file).
MsgBoxResult msgBox(const QString& text, int style = vbOKOnly, const QString& title = {}, const QString& file = {});
// Asks for a text through the service in force; an empty text when cancelled.
QString inputBox(const QString& prompt, const QString& title = {}, const QString& defaultText = {});
// Sounds the warning through the program's own service.
void beep();

} // namespace vty::ui
