#include "taggedstep.h"

#include "mainservices.h"
#include "waitcursor.h"

namespace vty::mainwindow {

void runTagged(MainServices& services, const QString& tag, const std::function<void()>& body)
{
    try {
        body();
    } catch (const std::exception& failure) {
        // The procedure ends at its exit; later steps do not run.
        services.reportFailure(tag, failure);
        ui::MousePointer::setDefault();
    }
}

} // namespace vty::mainwindow
