/*
 * Translates classic style flags to a box request and back, and passes boxes to the service that
 * answers them. A call goes to the service in force, else to the program's own, else to one that
 * writes the text to standard error and gives the default answer. Both services are held as bare
 * pointers and never deleted here, so each must outlive its time in force.
 */
#include "messagebox.h"

#include <QCoreApplication>
#include <cstdio>

namespace vty::ui {

namespace {

// This module is a shared library, linked once into every process: the
// programs and the component libraries see one service in force.
MessageService* g_serviceInForce = nullptr;
MessageService* g_programService = nullptr;

// Boxes of a process without windows: nobody could answer them, so the text
// is not lost but written where the tool's notices go.
class NoWindowMessages final : public MessageService {
public:
    MsgBoxResult showMessage(const MessageBoxRequest& request) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(request.text));
        return request.defaultAnswer();
    }
    std::optional<QString> askText(const InputBoxRequest&) override { return std::nullopt; }
};

QString titleOrApplicationName(const QString& title)
{
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

} // namespace

// The flags are three separate bit fields: buttons in the low four bits, the icon in 0x70, the
// default button in 0x300. So 292 (4 + 32 + 256) gives YesNo, Question and index 1, which is vbNo.
// Unlisted values fall back to OK and no icon.
MessageBoxRequest MessageBoxRequest::fromStyle(const QString& text, int style, const QString& title)
{
    MessageBoxRequest request;
    request.title = titleOrApplicationName(title);
    request.text = text;
    switch (style & 0x0F) {
    case vbOKCancel: request.buttons = Buttons::OKCancel; break;
    case vbAbortRetryIgnore: request.buttons = Buttons::AbortRetryIgnore; break;
    case vbYesNoCancel: request.buttons = Buttons::YesNoCancel; break;
    case vbYesNo: request.buttons = Buttons::YesNo; break;
    case vbRetryCancel: request.buttons = Buttons::RetryCancel; break;
    default: request.buttons = Buttons::OK; break;
    }
    switch (style & 0x70) {
    case vbCritical: request.icon = Icon::Critical; break;
    case vbQuestion: request.icon = Icon::Question; break;
    case vbExclamation: request.icon = Icon::Exclamation; break;
    case vbInformation: request.icon = Icon::Information; break;
    default: request.icon = Icon::None; break;
    }
    const int wanted = (style & 0x300) >> 8;
    // Needs the buttons set above, since answers() reads them. An index past the last button
    // becomes the first: vbYesNo with vbDefaultButton3 asks for 2 of two buttons and gets 0.
    request.defaultButton = wanted < request.answers().size() ? wanted : 0;
    return request;
}

QList<MsgBoxResult> MessageBoxRequest::answers() const
{
    switch (buttons) {
    case Buttons::OK: return {vbOK};
    case Buttons::OKCancel: return {vbOK, vbCancel};
    case Buttons::AbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case Buttons::YesNoCancel: return {vbYes, vbNo, vbCancel};
    case Buttons::YesNo: return {vbYes, vbNo};
    case Buttons::RetryCancel: return {vbRetry, vbCancel};
    }
    return {vbOK};
}

MsgBoxResult MessageBoxRequest::defaultAnswer() const
{
    const QList<MsgBoxResult> all = answers();
    // The field can be set directly, so an index out of range falls back to the first answer.
    return all.value(defaultButton, all.first());
}

int MessageBoxRequest::style() const
{
    // Indexed by the enums' values: both tables must keep the order of Buttons and Icon.
    static constexpr int kButtonFlags[] = {vbOKOnly, vbOKCancel, vbAbortRetryIgnore, vbYesNoCancel, vbYesNo, vbRetryCancel};
    static constexpr int kIconFlags[] = {0, vbCritical, vbQuestion, vbExclamation, vbInformation};
    return kButtonFlags[static_cast<int>(buttons)] | kIconFlags[static_cast<int>(icon)] | (defaultButton << 8);
}

MessageService& programMessageService()
{
    // Built at the first call, so it is ready even while libraries are still loading.
    static NoWindowMessages noWindows;
    return g_programService ? *g_programService : noWindows;
}

void installProgramMessageService(MessageService* service)
{
    g_programService = service;
}

MessageService& messageService()
{
    return g_serviceInForce ? *g_serviceInForce : programMessageService();
}

void setMessageService(MessageService* service)
{
    g_serviceInForce = service;
}

// Keeps the pointer as it was, null included, so nested scopes must end in reverse order.
ScopedMessageService::ScopedMessageService(MessageService& service) : m_previous(g_serviceInForce)
{
    g_serviceInForce = &service;
}

ScopedMessageService::~ScopedMessageService()
{
    g_serviceInForce = m_previous;
}

MsgBoxResult msgBox(const QString& text, int style, const QString& title, const QString& file)
{
    MessageBoxRequest request = MessageBoxRequest::fromStyle(text, style, title);
    request.file = file;
    return messageService().showMessage(request);
}

QString inputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    // Cancelling and entering nothing both come back as an empty text; only askText tells them
    // apart.
    return messageService()
        .askText(InputBoxRequest{prompt, titleOrApplicationName(title), defaultText})
        .value_or(QString());
}

void beep()
{
    programMessageService().beep();
}

} // namespace vty::ui
