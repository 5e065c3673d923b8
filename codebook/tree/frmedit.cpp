/*
 * Shows a modal dialog for one multi-line text and returns the text only when OK was accepted.
 * DialogDescriptionEditor builds a new dialog for each edit and passes it the save callback, which
 * can refuse to let OK close it.
 */
#include "frmedit.h"

#include "ctrlprops.h"
#include "focusreturn.h"
#include "twipunits.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QResizeEvent>

namespace vty::tree {

namespace {
using ui::pixelsToTwips;
using ui::twipsRect;
using ui::twipsToPixels;
} // namespace

frmEdit::frmEdit(QWidget* parent)
    : QDialog(parent), m_text(new QPlainTextEdit(this)), m_ok(new QPushButton(QStringLiteral("&OK"), this)),
      m_cancel(new QPushButton(QStringLiteral("&Abbrechen"), this))
{
    setObjectName(QStringLiteral("frmEdit"));
    setWindowTitle(QStringLiteral("Bearbeiten"));
    m_text->setObjectName(QStringLiteral("txtText"));
    m_ok->setObjectName(QStringLiteral("cmd_OK"));
    m_cancel->setObjectName(QStringLiteral("cmd_Cancel"));
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // one.
    m_ok->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    setTabOrder(m_text, m_cancel);
    setTabOrder(m_cancel, m_ok);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        const QString text = m_text->toPlainText();
        // The result is set only after a successful save, so leaving by the close box after a
        // failed one still returns nothing.
        if (m_save && !m_save(text))
            return; // not written: the text stays to be saved again
        m_result = text;
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_result.reset();
        reject();
    });
    resize(twipsToPixels(9675), twipsToPixels(5970));
    services::SetCtrlProps(this);
}

frmEdit::Layout frmEdit::layoutFor(int width, int height)
{
    // At 9675 × 5970 twips the text box measures 9575 × 5470, Cancel starts at 6925 and OK at
    // 8325, both at height 5570. The last value is false where the text box's width or height
    // would not be positive.
    return {50, 50, width - 100, height - 500, width - 2750, width - 1350, height - 400, 1350, 375, width > 100 && height > 500};
}

void frmEdit::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const Layout l = layoutFor(pixelsToTwips(width()), pixelsToTwips(height()));
    if (l.placeText)
        m_text->setGeometry(twipsRect(l.textLeft, l.textTop, l.textWidth, l.textHeight));
    m_cancel->setGeometry(twipsRect(l.cancelLeft, l.buttonTop, l.buttonWidth, l.buttonHeight));
    m_ok->setGeometry(twipsRect(l.okLeft, l.buttonTop, l.buttonWidth, l.buttonHeight));
}

void frmEdit::keyPressEvent(QKeyEvent* event)
{
    // Esc closes nothing here; every other key goes to the focused control.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

std::optional<QString> DialogDescriptionEditor::edit(const QString& caption, const QString& text, const Save& save)
{
    // Declared before the dialog, so it is destroyed after it.
    const ui::FocusReturn keysBack;
    frmEdit dialog(m_owner);
    dialog.setWindowTitle(caption);
    dialog.txtText()->setPlainText(text);
    dialog.setSave(save);
    dialog.exec();
    // The result is copied into the return value before the local dialog is destroyed.
    return dialog.result();
}

} // namespace vty::tree
