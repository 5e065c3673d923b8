/*
 * Converts between node keys and their two parts, a tree letter and an id, so that tree type 3
 * with id 12 is the key C12 and C12 parses back to them.
 */
#include "entrykey.h"

#include "runtimeerror.h"

namespace vty::tree {

std::optional<EntryKey> EntryKey::parse(const QString& key)
{
    if (key.size() < 2)
        return std::nullopt;
    const int treeType = key.at(0).unicode() - 64;
    if (treeType < 1 || treeType > 9)
        return std::nullopt;
    return EntryKey{treeType, key.mid(1)};
}

QString EntryKey::make(int treeType, const QString& id)
{
    return QChar(64 + treeType) + id;
}

qint64 categoryId(const QString& id)
{
    bool ok = false;
    // Blanks around the number are accepted; empty text or a number beyond 64 bits fails the
    // conversion.
    const qint64 value = id.trimmed().toLongLong(&ok);
    if (!ok)
        throw ui::RuntimeError(ui::err::TypeMismatch);
    return value;
}

EntryKey parseKeyOrThrow(const QString& key)
{
    const auto parsed = EntryKey::parse(key);
    if (!parsed)
        throw ui::RuntimeError(ui::err::InvalidCall, QStringLiteral("Invalid node key: %1").arg(key));
    return *parsed;
}

} // namespace vty::tree
