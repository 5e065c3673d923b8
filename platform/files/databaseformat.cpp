#include "databaseformat.h"

#include "regularfile.h"

namespace vty::files {

std::optional<DatabaseFormat> databaseFormatOfHead(const QByteArray& head)
{
    if (head.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return DatabaseFormat::SQLite;
    if (head.size() < 0x15)
        return std::nullopt;
    const QByteArray signature = head.mid(4, 15);
    if (signature == QByteArrayLiteral("Standard ACE DB"))
        return DatabaseFormat::Ace;
    if (signature != QByteArrayLiteral("Standard Jet DB"))
        return std::nullopt;
    switch (static_cast<unsigned char>(head.at(0x14))) {
    case 0:
        return DatabaseFormat::Jet3;
    case 1:
        return DatabaseFormat::Jet4;
    default:
        return DatabaseFormat::Ace;
    }
}

std::optional<DatabaseFormat> databaseFormatOf(const QByteArray& path)
{
    const std::optional<QByteArray> head = readRegularFile(path, kDatabaseHeadBytes);
    return head ? databaseFormatOfHead(*head) : std::nullopt;
}

} // namespace vty::files
