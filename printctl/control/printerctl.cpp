#include "printerctl.h"

#include "frmreport.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>

namespace vty::printctl {

PrinterCTL::PrinterCTL(QWidget* parent) : QWidget(parent), m_icon(new QLabel(this))
{
    // The host's font is the control's until the host sets another.
    m_properties.Font = parent ? parent->font() : QApplication::font();
    m_icon->setObjectName(QStringLiteral("Picture1"));
    m_icon->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(16, 16));
    m_icon->setFixedSize(16, 16);
    setFixedSize(16, 16);
    setVisible(false); // the control has no face while a program runs
}

QString PrinterCTL::Version() const { return controlVersion(); }

void PrinterCTL::CopyPropertiesToForm()
{
    // Every value is checked before the dialog is touched, so a bad one
    // leaves a shared dialog exactly as it was.
    checkHandOver(m_properties);
    frmReport::load().receiveProperties(m_properties, Version());
}

void PrinterCTL::Preview()
{
    CopyPropertiesToForm();
    frmReport::load().cmdPreview_Click();
}

void PrinterCTL::PrintIt()
{
    CopyPropertiesToForm();
    frmReport::load().cmdPrint_Click();
}

void PrinterCTL::Report()
{
    CopyPropertiesToForm();
    frmReport& dialog = frmReport::load();
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
}

} // namespace vty::printctl
