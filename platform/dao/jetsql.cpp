#include "jetsql.h"

#include <QString>
#include <algorithm>
#include <sqlite3.h>

namespace vty::dao {

namespace {

unsigned char asciiLower(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

int compareFolded(const char* a, int lengthA, const char* b, int lengthB)
{
    const QString left = QString::fromUtf8(a, lengthA);
    const QString right = QString::fromUtf8(b, lengthB);
    const int result = left.compare(right, Qt::CaseInsensitive);
    return (result > 0) - (result < 0);
}

int collateNoCase(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    return compareJetText(static_cast<const char*>(a), lengthA, static_cast<const char*>(b), lengthB);
}

} // namespace

int compareJetText(const char* a, int lengthA, const char* b, int lengthB)
{
    // ASCII runs are compared byte by byte; the first non-ASCII byte hands the
    // whole comparison to Unicode case folding, which agrees on the ASCII prefix.
    const auto* left = reinterpret_cast<const unsigned char*>(a);
    const auto* right = reinterpret_cast<const unsigned char*>(b);
    const int common = std::min(lengthA, lengthB);
    for (int i = 0; i < common; ++i) {
        if (left[i] >= 0x80 || right[i] >= 0x80)
            return compareFolded(a, lengthA, b, lengthB);
        const unsigned char l = asciiLower(left[i]);
        const unsigned char r = asciiLower(right[i]);
        if (l != r)
            return l < r ? -1 : 1;
    }
    for (int i = common; i < std::max(lengthA, lengthB); ++i) {
        if ((lengthA > lengthB ? left : right)[i] >= 0x80)
            return compareFolded(a, lengthA, b, lengthB);
    }
    return (lengthA > lengthB) - (lengthA < lengthB);
}

int registerJetSql(sqlite3* db)
{
    return sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, nullptr, collateNoCase, nullptr);
}

} // namespace vty::dao
