/*
 * Swaps the TZ variable, calling tzset() after each change; m_hadZone tells an unset TZ from an
 * empty one.
 */
#include "localtimezone.h"

#include <QtGlobal>
#include <ctime>

namespace vty::test {

LocalTimeZone::LocalTimeZone(const char* zone) : m_hadZone(qEnvironmentVariableIsSet("TZ")), m_zone(qgetenv("TZ"))
{
    qputenv("TZ", zone);
    tzset();
}

LocalTimeZone::~LocalTimeZone()
{
    if (m_hadZone)
        qputenv("TZ", m_zone);
    else
        qunsetenv("TZ");
    tzset();
}

} // namespace vty::test
