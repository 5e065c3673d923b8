#include "frmdocumentstandin.h"

#include "windowbook.h"

#include <QCloseEvent>
#include "formnames.h"
#include "openwindows.h"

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
    if (m_unloaded)
        return;
    m_unloaded = true;
    if (m_treeType != 0)
        vty::tree::descriptionWindowCount().subtract(m_treeType);
}

} // namespace vty::browser
