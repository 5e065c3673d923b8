#pragma once
// The message boxes and the mouse pointer of the application services. The
// boxes go through one presenter so that tests can script the answers and
// read what was shown; the program uses the Qt presenter.
#include <QString>
#include <QStringList>
#include <vector>

namespace vty::services {

enum class MsgIcon { None, Critical, Information, Exclamation };
enum class MsgButtons { Ok, AbortRetryIgnore };
enum class MsgResult { Ok, Abort, Retry, Ignore };

struct ShownMessage {
    QString text;
    QString title;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
};

class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    virtual MsgResult show(const ShownMessage& message) = 0;
    virtual void beep() {}
};

// The presenter in force (a Qt message box unless one was installed).
MessagePresenter& messagePresenter();
// Installs a presenter (nullptr restores the Qt one); not owned.
void setMessagePresenter(MessagePresenter* presenter);

// Shows one message box; the empty title means the program's title.
MsgResult showMessage(const QString& text, const QString& title = {},
                      MsgIcon icon = MsgIcon::None, MsgButtons buttons = MsgButtons::Ok);

// Test double: records every box, answers from a queue (Ok / Abort when empty).
class RecordingPresenter : public MessagePresenter {
public:
    RecordingPresenter();
    ~RecordingPresenter() override;
    MsgResult show(const ShownMessage& message) override;
    void beep() override { ++beeps; }
    std::vector<ShownMessage> shown;
    std::vector<MsgResult> answers;
    int beeps = 0;
    QStringList titles() const;
};

// The mouse pointer: the hourglass, or back to the default.
void setHourglass();
void setDefaultPointer();
bool isHourglass();

} // namespace vty::services
