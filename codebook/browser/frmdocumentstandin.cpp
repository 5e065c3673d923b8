/*
 * Shows a read-only text window whose title and text follow its tree type. Set the tree type
 * before refreshTexts and FillDescriptionForm, as both read it. The window enters itself among the
 * open windows when built and leaves them when destroyed.
 */
#include "frmdocumentstandin.h"

#include "browserenvironment.h"
#include "formnames.h"
#include "openwindows.h"
#include "runtimeerror.h"
#include "windowbook.h"

#include <QCloseEvent>

#include <QTextEdit>
#include <QVBoxLayout>

namespace vty::browser {

frmDocument::frmDocument(QWidget* parent) : QWidget(parent)
{
    setObjectName(vty::windows::kFrmDocument);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    m_text = new QTextEdit(this);
    m_text->setObjectName(QStringLiteral("txtText"));
    m_text->setReadOnly(true);
    layout->addWidget(m_text);
    resize(480, 320);
    vty::windows::OpenWindows::instance().add(this);
}

frmDocument::~frmDocument()
{
    vty::windows::OpenWindows::instance().remove(this);
    unload();
}

void frmDocument::refreshTexts()
{
    const auto& env = vty::tree::browserEnvironment();
    if (m_treeType == 0) {
        setWindowTitle(vty::tree::databaseDescriptionCaption(env.uiLanguage()));
        return;
    }
    const auto def = env.treeType(m_treeType);
    // An undefined tree type throws instead of leaving a wrong title; type 0 has returned above.
    if (!def)
        throw vty::ui::RuntimeError(vty::ui::err::SubscriptOutOfRange);
    setWindowTitle(vty::tree::descriptionCaption(env.uiLanguage(), *def, m_tag.toInt()));
}

void frmDocument::FillDescriptionForm(const QString& position, bool)
{
    m_position = position;
    m_text->setPlainText(QStringLiteral("Beschreibung %1, Eintrag %2").arg(m_treeType).arg(position));
}

void frmDocument::closeEvent(QCloseEvent* event)
{
    unload();
    QWidget::closeEvent(event);
}

void frmDocument::unload()
{
    // Both closeEvent and the destructor come here, and the flag keeps the count from being
    // lowered twice. Type 0 isn't counted.
    if (m_unloaded)
        return;
    m_unloaded = true;
    if (m_treeType != 0)
        vty::tree::descriptionWindowCount().subtract(m_treeType);
}

} // namespace vty::browser
