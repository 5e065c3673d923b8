#pragma once
// The process's local time zone set for a test and put back after it.

#include <QByteArray>
#include <array>

namespace vty::test {

// Sets TZ to `zone` ("Europe/Berlin") and has the C library read it, for
// the object's life; the TZ before it (or none) comes back afterwards.
class LocalTimeZone {
public:
    explicit LocalTimeZone(const char* zone);
    ~LocalTimeZone();
    LocalTimeZone(const LocalTimeZone&) = delete;
    LocalTimeZone& operator=(const LocalTimeZone&) = delete;

private:
    bool m_hadZone;
    QByteArray m_zone;
};

// The zones a test of dates runs under: UTC, and one with daylight saving
// whose spring gap (29 March 2020, 02:00-03:00) and autumn fold (25 October
// 2020, 02:00-03:00 twice) hold times a date in no time zone still names.
inline constexpr std::array<const char*, 2> kDateTestZones = {"UTC", "Europe/Berlin"};

} // namespace vty::test
