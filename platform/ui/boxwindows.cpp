#include "boxwindows.h"

#include "buttonletters.h"

#include <QAccessible>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace vty::ui {

namespace {

QDialogButtonBox::StandardButton standardButtonFor(MsgBoxResult answer)
{
    switch (answer) {
    case vbOK: return QDialogButtonBox::Ok;
    case vbCancel: return QDialogButtonBox::Cancel;
    case vbAbort: return QDialogButtonBox::Abort;
    case vbRetry: return QDialogButtonBox::Retry;
    case vbIgnore: return QDialogButtonBox::Ignore;
    case vbYes: return QDialogButtonBox::Yes;
    case vbNo: return QDialogButtonBox::No;
    }
    return QDialogButtonBox::Ok;
}

QStyle::StandardPixmap standardPixmapFor(Icon icon)
{
    switch (icon) {
    case Icon::Critical: return QStyle::SP_MessageBoxCritical;
    case Icon::Question: return QStyle::SP_MessageBoxQuestion;
    case Icon::Exclamation: return QStyle::SP_MessageBoxWarning;
    case Icon::Information: break;
    case Icon::None: break;
    }
    return QStyle::SP_MessageBoxInformation;
}

// Escape answers as Cancel does where the box has it; a box of one button
// with that button; else with Abort or No, the one button that declines.
MsgBoxResult escapeAnswerOf(const QList<MsgBoxResult>& answers)
{
    if (answers.size() == 1)
        return answers.first();
    for (MsgBoxResult declines : {vbCancel, vbAbort, vbNo})
        if (answers.contains(declines))
            return declines;
    return answers.first();
}

// What a window manager's frame adds to a box: as much as to its owner
// where that shows, else at least a title bar and a border on either side.
QSize frameOf(const QWidget& box, const QWidget* owner)
{
    const QStyle* style = box.style();
    QSize frame(2 * style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &box),
                style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box));
    if (owner && owner->isVisible()) {
        frame.setWidth(std::max(frame.width(), owner->frameGeometry().width() - owner->geometry().width()));
        frame.setHeight(std::max(frame.height(), owner->frameGeometry().height() - owner->geometry().height()));
    }
    return frame;
}

// The room the screen leaves the contents of a box: the free part of its
// owner's screen, less the window's frame and the box's margins.
class BoxRoom {
public:
    BoxRoom(const QWidget& box, const QWidget* owner, const QMargins& margins)
    {
        const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
        const QRect free = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        const QSize frame = frameOf(box, owner);
        m_screenWidth = free.width();
        m_margins = margins.left() + margins.right();
        m_widest = free.width() - frame.width() - m_margins;
        m_highest = free.height() - frame.height() - margins.top() - margins.bottom();
        m_titleWidth = std::min(titleBarWidth(box, box.windowTitle()) - m_margins, m_widest);
    }

    int widest() const { return m_widest; }
    int highest() const { return m_highest; }
    // What the title needs, where the screen has the room.
    int titleWidth() const { return m_titleWidth; }
    // The widest its text is, a scroll bar beside its lines included: a box
    // takes half the screen, 500 pixels at most, less what stands beside
    // its text.
    int textWidthBeside(int beside) const { return std::max(std::min(m_screenWidth / 2, 500) - m_margins - beside, 100); }

private:
    int m_screenWidth;
    int m_margins;
    int m_widest;
    int m_highest;
    int m_titleWidth;
};

} // namespace

int titleBarWidth(const QWidget& window, const QString& title)
{
    // The caption in the bold font title bars use, beside the window's icon
    // and its three buttons, each about as wide as the bar is high, and half
    // a bar's height of margin at either end.
    QFont captionFont = window.font();
    captionFont.setBold(true);
    const int barHeight = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return QFontMetrics(captionFont).horizontalAdvance(title) + 5 * barHeight;
}

MessageBoxWindow::MessageBoxWindow(const MessageBoxRequest& request, QWidget* owner)
    : QDialog(owner), m_answers(request.answers()), m_icon(request.icon), m_text(new BoxText(this)),
      m_escape(escapeAnswerOf(m_answers)), m_answer(m_escape)
{
    setObjectName(QStringLiteral("MessageBox"));
    setWindowTitle(request.title);
    auto* column = new QVBoxLayout(this);
    column->setSizeConstraint(QLayout::SetFixedSize);
    const BoxRoom room(*this, owner, column->contentsMargins());
    auto* row = new QHBoxLayout;
    column->addLayout(row);
    int beside = 0;
    if (m_icon != Icon::None) {
        auto* icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("icon"));
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        icon->setPixmap(style()->standardIcon(standardPixmapFor(m_icon), nullptr, this)
                            .pixmap(QSize(size, size), devicePixelRatio()));
        row->addWidget(icon, 0, Qt::AlignTop);
        beside = icon->sizeHint().width() + std::max(row->spacing(), 0);
    }
    m_text->setObjectName(QStringLiteral("text"));
    row->addWidget(m_text, 0, Qt::AlignLeft | Qt::AlignTop);
    row->addStretch();

    auto* buttons = new QDialogButtonBox(this);
    for (MsgBoxResult answer : std::as_const(m_answers)) {
        QPushButton* button = buttons->addButton(standardButtonFor(answer));
        connect(button, &QPushButton::clicked, this, [this, answer] { press(answer); });
        m_buttons << button;
    }
    giveLetters(m_buttons);
    buttons->setMinimumWidth(room.titleWidth());
    column->addWidget(buttons);
    QPushButton* defaultOne = button(request.defaultAnswer());
    defaultOne->setDefault(true);
    defaultOne->setFocus();

    // The text wraps at the box's width and scrolls where the box would be
    // taller than the screen, as high as the room its buttons leave.
    m_text->setText(request.text, request.file);
    const int height = room.highest() - std::max(column->spacing(), 0) - buttons->sizeHint().height();
    m_text->fitInto(QSize(room.textWidthBeside(beside), std::max(height, 50)));
}

QPushButton* MessageBoxWindow::button(MsgBoxResult answer) const
{
    const qsizetype at = m_answers.indexOf(answer);
    return at < 0 ? nullptr : m_buttons.at(at);
}

QPushButton* MessageBoxWindow::defaultButton() const
{
    for (QPushButton* button : m_buttons)
        if (button->isDefault())
            return button;
    return nullptr;
}

void MessageBoxWindow::reject() { press(m_escape); }

void MessageBoxWindow::press(MsgBoxResult answer)
{
    m_answer = answer;
    done(answer);
}

// Ctrl+C copies the selected text, or the whole text, wherever the keys
// are; a button's letter presses it.
void MessageBoxWindow::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::Copy)
        m_text->copy();
    else if (QPushButton* button = buttonOfLetter(m_buttons, *event))
        button->click();
    else
        QDialog::keyPressEvent(event);
}

// A box comes with the alert that readers of the screen announce.
void MessageBoxWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

InputBoxWindow::InputBoxWindow(const InputBoxRequest& request, QWidget* owner)
    : QDialog(owner), m_prompt(new BoxText(this)), m_entry(new QLineEdit(request.defaultText, this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("InputBox"));
    setWindowTitle(request.title);
    auto* column = new QVBoxLayout(this);
    column->setSizeConstraint(QLayout::SetFixedSize);
    m_prompt->setObjectName(QStringLiteral("prompt"));
    m_entry->setObjectName(QStringLiteral("entry"));
    column->addWidget(m_prompt, 0, Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(m_entry);
    column->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    okButton()->setDefault(true);
    giveLetters({okButton(), cancelButton()});

    // As wide as the prompt wants (its scroll bar included), up to a
    // message box's width, or as the title or the entry want, whichever is
    // widest, and never wider than the screen; the prompt wraps at that
    // width and scrolls where the box would be taller than the screen.
    const BoxRoom room(*this, owner, column->contentsMargins());
    m_prompt->setText(request.prompt);
    const int titleOrEntry = std::max(room.titleWidth(), m_entry->sizeHint().width());
    const int height = room.highest() - 2 * std::max(column->spacing(), 0) - m_entry->sizeHint().height()
                       - m_buttons->sizeHint().height();
    m_prompt->fitInto(
        QSize(std::min(std::max(room.textWidthBeside(0), titleOrEntry), room.widest()), std::max(height, 50)));
    m_entry->setFixedWidth(std::min(std::max(m_prompt->width(), titleOrEntry), room.widest()));
    m_entry->setFocus();
    m_entry->selectAll();
}

QPushButton* InputBoxWindow::okButton() const { return m_buttons->button(QDialogButtonBox::Ok); }

QPushButton* InputBoxWindow::cancelButton() const { return m_buttons->button(QDialogButtonBox::Cancel); }

// Ctrl+C in the entry copies the entry; elsewhere the prompt. A button's
// letter presses it where the entry has not taken it as text.
void InputBoxWindow::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::Copy)
        m_prompt->copy();
    else if (QPushButton* button = buttonOfLetter({okButton(), cancelButton()}, *event))
        button->click();
    else
        QDialog::keyPressEvent(event);
}

} // namespace vty::ui
