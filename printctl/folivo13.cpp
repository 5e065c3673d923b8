// The shared library that carries the print-and-preview control: programs
// create the control by its ProgID "PrinterVTY.PrinterCTL" (classregistry.h).
#include "printerctl.h"

#include "classregistry.h"

namespace vty::printctl {
int libraryRevision() { return 13; }
} // namespace vty::printctl

extern "C" Q_DECL_EXPORT void vty_register_classes(vty::registry::ClassRegistry* registry)
{
    registry->registerClass(QStringLiteral("PrinterVTY.PrinterCTL"), [](QObject* parent) -> QObject* {
        return new vty::printctl::PrinterCTL(qobject_cast<QWidget*>(parent));
    });
}
