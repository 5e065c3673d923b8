#include "frmdocumentstandin.h"

#include "windowbook.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace vty::browser {

frmDocument::frmDocument(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDocument"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    layout->addWidget(m_text);
    resize(480, 320);
}

frmDocument::~frmDocument()
{
    unload();
}

void frmDocument::FillDescriptionForm(const QString& position, bool)
{
    m_position = position;
    m_text->setText(QStringLiteral("Beschreibung %1, Eintrag %2").arg(ltreetype).arg(position));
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
    if (ltreetype != 0)
        vty::tree::descriptionWindowCount().subtract(ltreetype);
}

} // namespace vty::browser
