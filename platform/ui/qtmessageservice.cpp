#include "qtmessageservice.h"

#include "focusreturn.h"

#include <QApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

#include "boxowner.h"
#include "fittedpath.h"

namespace vty::ui {

namespace {

QMessageBox::StandardButton standardButtonFor(MsgBoxResult answer)
{
    switch (answer) {
    case vbOK: return QMessageBox::Ok;
    case vbCancel: return QMessageBox::Cancel;
    case vbAbort: return QMessageBox::Abort;
    case vbRetry: return QMessageBox::Retry;
    case vbIgnore: return QMessageBox::Ignore;
    case vbYes: return QMessageBox::Yes;
    case vbNo: return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon qtIcon(Icon icon)
{
    switch (icon) {
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Information: return QMessageBox::Information;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

bool hasGui()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// No line ends between these characters: U+2060 WORD JOINER.
const QChar kWordJoiner(0x2060);

// The screen's room for a box: the free part of its owner's screen.
QRect screenRoom(const QWidget* owner)
{
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// A box's text as it fits the screen. A long text wraps at the width
// QMessageBox gives it (half the screen, 500 pixels at most, less the
// icon and the margins beside it). A file the text names stands on one
// line of that width, whole where it fits and else shortened in the middle,
// with its whole path as the tip; a text that would make the box taller
// than the screen stands in a part that scrolls, as high as the screen
// leaves room for, in place of the label.
class ScreenFit {
public:
    ScreenFit(QMessageBox& box, const QWidget* owner)
        : m_box(box), m_label(box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))),
          m_grid(qobject_cast<QGridLayout*>(box.layout())), m_screen(screenRoom(owner)), m_owner(owner)
    {
    }

    void show(const QString& text, const QString& file)
    {
        if (!m_label || !m_grid) {
            m_box.setText(text);
            return;
        }
        const int width = textWidth();
        QString shown = text;
        const qsizetype at = file.isEmpty() ? -1 : text.indexOf(file);
        if (at >= 0) {
            const QFontMetrics metrics = m_label->fontMetrics();
            const TextRoom line{metrics, QSize(width, metrics.height()), Qt::AlignLeft | Qt::AlignTop};
            const QString fitted = textWithFittedPath(QStringLiteral("%1"), file, line);
            shown = withWordInitialHyphensKept(text.left(at)) + unbroken(fitted)
                    + withWordInitialHyphensKept(text.mid(at + file.size()));
            m_label->setToolTip(file);
        }
        m_box.setText(shown);
        const int room = heightLeftForText();
        const int height = wrappedHeight(shown, width);
        if (height <= room)
            return;
        auto* pane = new QTextEdit(&m_box);
        pane->setObjectName(QStringLiteral("vty_msgbox_text"));
        pane->setReadOnly(true);
        pane->setFont(m_label->font());
        pane->setFrameShape(QFrame::NoFrame);
        pane->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        pane->document()->setDocumentMargin(0);
        QPalette colours = pane->palette();
        colours.setColor(QPalette::Base, m_box.palette().color(QPalette::Window));
        pane->setPalette(colours);
        pane->setPlainText(QString(shown).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))); // as the label breaks its lines
        pane->setToolTip(m_label->toolTip());
        pane->setFixedSize(width, room);
        int row = 0;
        int column = 0;
        int rows = 0;
        int columns = 0;
        m_grid->getItemPosition(m_grid->indexOf(m_label), &row, &column, &rows, &columns);
        m_label->hide();
        m_grid->addWidget(pane, row, column, rows, columns);
    }

private:
    // The width of a line of the label's text in a box of QMessageBox's
    // width for long texts.
    int textWidth() const
    {
        const int boxWidth = std::min(m_screen.width() / 2, 500);
        const QMargins margins = m_grid->contentsMargins();
        int beside = margins.left() + margins.right();
        if (const auto* icon = m_box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label")); icon && !m_box.iconPixmap().isNull())
            beside += icon->sizeHint().width() + std::max(m_grid->horizontalSpacing(), 0);
        const QMargins labelMargins = m_label->contentsMargins();
        beside += labelMargins.left() + labelMargins.right() + std::max(m_label->indent(), 0);
        return std::max(boxWidth - beside, 100);
    }

    // The height the screen leaves the text: the screen's free height less
    // the window's frame and title bar, the box's margins and buttons.
    int heightLeftForText() const
    {
        int frame = m_box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &m_box);
        if (m_owner && m_owner->isVisible())
            frame = std::max(frame, m_owner->frameGeometry().height() - m_owner->geometry().height());
        const QMargins margins = m_grid->contentsMargins();
        int buttons = 0;
        if (const auto* buttonBox = m_box.findChild<QDialogButtonBox*>())
            buttons = buttonBox->sizeHint().height();
        const int spacing = std::max(m_grid->verticalSpacing(), 0);
        return std::max(m_screen.height() - frame - margins.top() - margins.bottom() - 2 * spacing - buttons, 50);
    }

    // The height of the text wrapped at its words (a word longer than the
    // line where the line ends), in the label's font.
    int wrappedHeight(const QString& text, int width) const
    {
        QTextDocument document;
        document.setDefaultFont(m_label->font());
        document.setDocumentMargin(0);
        QTextOption option = document.defaultTextOption();
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        document.setDefaultTextOption(option);
        document.setPlainText(text);
        document.setTextWidth(width);
        return static_cast<int>(std::ceil(document.size().height()));
    }

    // A text that no line end breaks: its blanks no-break spaces, a word
    // joiner between each two of its other characters (as a reader sees
    // them).
    static QString unbroken(const QString& text)
    {
        QString joined;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        qsizetype from = 0;
        while (finder.toNextBoundary() > 0) {
            const QString character = text.mid(from, finder.position() - from);
            if (character == QLatin1String(" ")) {
                joined += QChar::Nbsp;
            } else {
                if (from > 0 && !joined.endsWith(QChar::Nbsp))
                    joined += kWordJoiner;
                joined += character;
            }
            from = finder.position();
        }
        return joined;
    }

    // A hyphen that begins a word ("-journal") stays with it, as Unicode's
    // line breaking now has it, rather than ending a line alone.
    static QString withWordInitialHyphensKept(QString text)
    {
        static const QRegularExpression wordInitialHyphen(QStringLiteral("(^|[\\s(\\[])-(?=\\w)"));
        return text.replace(wordInitialHyphen, QStringLiteral("\\1-") + kWordJoiner);
    }

    QMessageBox& m_box;
    QLabel* m_label;
    QGridLayout* m_grid;
    QRect m_screen;
    const QWidget* m_owner;
};

QtMessageService g_qtService;

// The program's own service from the library's loading to its unloading.
struct QtServiceInstallation {
    QtServiceInstallation() { installProgramMessageService(&g_qtService); }
    ~QtServiceInstallation() { installProgramMessageService(nullptr); }
    QtServiceInstallation(const QtServiceInstallation&) = delete;
    QtServiceInstallation& operator=(const QtServiceInstallation&) = delete;
} g_qtServiceInstallation;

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

// Once a box is answered, the keys go back to the control that had them,
// in its window, whatever window the desktop activates next.
MsgBoxResult QtMessageService::showMessage(const MessageBoxRequest& request)
{
    const QPointer<QWidget> focus = QApplication::focusWidget();
    QWidget* owner = boxOwner(); // never a progress window, which its work may delete meanwhile
    QMessageBox box(qtIcon(request.icon), request.title, QString(), QMessageBox::NoButton, owner);
    // Texts such as "at Line  <unknown>" are never taken for markup.
    box.setTextFormat(Qt::PlainText);
    const QList<MsgBoxResult> answers = request.answers();
    for (MsgBoxResult answer : answers)
        box.addButton(standardButtonFor(answer));
    box.setDefaultButton(standardButtonFor(request.defaultAnswer()));
    if (answers.contains(vbCancel))
        box.setEscapeButton(QMessageBox::Cancel);
    ScreenFit(box, owner).show(request.text, request.file);
    box.exec();
    returnFocusTo(focus);
    const auto clicked = box.standardButton(box.clickedButton());
    for (MsgBoxResult answer : answers) {
        if (standardButtonFor(answer) == clicked)
            return answer;
    }
    return answers.contains(vbCancel) ? vbCancel : request.defaultAnswer();
}

std::optional<QString> QtMessageService::askText(const InputBoxRequest& request)
{
    const QPointer<QWidget> focus = QApplication::focusWidget();
    QInputDialog dialog(boxOwner());
    dialog.setWindowTitle(request.title);
    dialog.setLabelText(request.prompt);
    dialog.setTextValue(request.defaultText);
    for (QLabel* label : dialog.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    // The dialog's layout sets its smallest size: the text box, as wide as
    // the dialog's rows, takes the width the title needs.
    if (auto* edit = dialog.findChild<QLineEdit*>()) {
        const QStyle* style = dialog.style();
        const int margins = style->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, &dialog)
                            + style->pixelMetric(QStyle::PM_LayoutRightMargin, nullptr, &dialog);
        edit->setMinimumWidth(titleBarWidth(dialog, request.title) - margins);
    }
    const int answer = dialog.exec();
    returnFocusTo(focus);
    if (answer != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

void QtMessageService::showBusyPointer(bool busy)
{
    if (!hasGui())
        return;
    if (busy)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}

void QtMessageService::beep()
{
    QApplication::beep();
}

} // namespace vty::ui
