/*
 * Converts raw column values of a Jet file: day-count dates into text, single-precision numbers
 * into doubles of seven significant digits, Jet 4 text into UTF-16, and memos that really hold
 * binary data into bytes. Each conversion stands alone and keeps no state. A date that is not
 * finite, or a memo that is plain text, gives an empty result instead of an error.
 */
#include "jetvalues.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vty::jet {
namespace {

constexpr long long kSecondsPerDay = 86400;
// Days from 0000-03-01 (proleptic Gregorian) to 1899-12-30.
constexpr long long kJetEpochFromCivil = 693899;

struct CivilDate {
    long long year;
    int month;
    int day;
};

// Proleptic Gregorian calendar from a day number counted from 0000-03-01.
CivilDate civilFromDays(long long days)
{
    // Rounds down for negative days as well: day -1 gives era -1 and day 146096 of it, so dayOfEra
    // stays within 0 to 146096.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra
        = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months count from March, which puts the leap day last in the year. Day 306 gives index 10
    // and day 1, so 1 January, and the year goes up by one below.
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day};
}

// Windows-1252 characters 0x80..0x9F as Unicode (0 where the code page has none).
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

std::optional<unsigned char> byteOfCharacter(char16_t c)
{
    // Characters up to 0xFF stand for themselves; beyond that the table decides, where 0x20AC
    // gives 0x80. Its zeros cannot match, as c is above 0xFF by then.
    if (c <= 0xFF)
        return static_cast<unsigned char>(c);
    for (std::size_t i = 0; i < kCp1252High.size(); ++i) {
        if (kCp1252High[i] == c)
            return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

bool startsWithJpegMarker(const unsigned char* data, std::size_t length)
{
    return length >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

} // namespace

QString jetDateText(double jetDate)
{
    if (!std::isfinite(jetDate))
        return {};
    double whole = std::trunc(jetDate);
    // The fraction counts forward from midnight even when the date is negative: -1.25 is
    // 1899-12-29 06:00:00.
    long long seconds = std::llround(std::fabs(jetDate - whole) * kSecondsPerDay);
    long long days = static_cast<long long>(whole);
    // Rounding can reach a full day: 1.999999 gives 86400 seconds, which become midnight of day 2.
    if (seconds >= kSecondsPerDay) {
        seconds -= kSecondsPerDay;
        ++days;
    }
    const CivilDate date = civilFromDays(days + kJetEpochFromCivil);
    char text[48];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02d %02lld:%02lld:%02lld", date.year,
                  date.month, date.day, seconds / 3600, seconds / 60 % 60, seconds % 60);
    return QString::fromLatin1(text);
}

double singleAsShown(float value)
{
    if (!std::isfinite(value))
        return value;
    char text[32];
    // Seven digits drop the noise of widening: 0.1f widens to about 0.1000000015 and comes back as
    // the double nearest 0.1.
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
    return std::strtod(text, nullptr);
}

std::u16string decodeJet4Text(const unsigned char* data, std::size_t length)
{
    std::u16string text;
    std::size_t i = 0;
    const bool compressed = length >= 2 && data[0] == 0xFF && data[1] == 0xFE;
    if (!compressed) {
        text.reserve(length / 2);
        for (; i + 1 < length; i += 2)
            text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
        return text;
    }
    text.reserve(length);
    bool oneByte = true;
    i = 2;
    while (i < length) {
        // A zero byte is no character but switches between one and two bytes per character: FF FE
        // 41 00 AC 20 00 42 gives A, 0x20AC, B.
        if (data[i] == 0) {
            oneByte = !oneByte;
            ++i;
        } else if (oneByte) {
            text.push_back(data[i]);
            ++i;
        } else {
            if (i + 1 >= length)
                break;
            text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
            i += 2;
        }
    }
    return text;
}

std::optional<QByteArray> binaryMemoFromBytes(const unsigned char* data, std::size_t length)
{
    // A zero byte or the JPEG marker makes the memo binary; other content, and an empty memo,
    // gives nothing.
    bool binary = startsWithJpegMarker(data, length);
    for (std::size_t i = 0; i < length && !binary; ++i)
        binary = data[i] == 0;
    if (!binary)
        return std::nullopt;
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
}

std::optional<QByteArray> binaryMemoFromText(const std::u16string& text)
{
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(text.size()));
    bool hasNul = false;
    for (char16_t c : text) {
        const auto byte = byteOfCharacter(c);
        // A character that no byte stands for means real text, so the rest need not be looked at.
        if (!byte)
            return std::nullopt;
        hasNul = hasNul || *byte == 0;
        bytes.append(static_cast<char>(*byte));
    }
    const auto* raw = reinterpret_cast<const unsigned char*>(bytes.constData());
    if (!hasNul && !startsWithJpegMarker(raw, static_cast<std::size_t>(bytes.size())))
        return std::nullopt;
    return bytes;
}

} // namespace vty::jet
