/*
 * Turns search hits into the text keys of the result list and back. encodeHitKey and decodeHitKey
 * must agree on the kind letters and the separator, so a change to one needs the same change in
 * the other.
 */
#include "hitkey.h"

#include "nodekey.h"

namespace vty::search {

namespace {

QChar kindLetter(HitKind kind)
{
    switch (kind) {
    case HitKind::Name: return QLatin1Char('S');
    case HitKind::Description: return QLatin1Char('B');
    case HitKind::Variable: return QLatin1Char('V');
    }
    return QLatin1Char('S');
}

const QString kSeparator = QStringLiteral("@@");

} // namespace

QString SearchHitKey::nodeKey() const
{
    // A variable has no node of its own here, so its hit leads to the study's node.
    return vty::tree::nodeKey(treeType, kind == HitKind::Variable ? study : id);
}

QString encodeHitKey(const SearchHitKey& key)
{
    QString text{kindLetter(key.kind)};
    text += vty::tree::treeLetter(key.treeType);
    if (key.kind == HitKind::Variable)
        text += key.variable + kSeparator + key.study;
    else
        text += key.id;
    return text;
}

std::optional<SearchHitKey> decodeHitKey(const QString& text)
{
    // Kind and tree letter are required, but the rest may be empty: "SA" decodes to a name hit
    // with an empty id.
    if (text.size() < 2)
        return std::nullopt;
    SearchHitKey key;
    switch (text.at(0).unicode()) {
    case 'S': key.kind = HitKind::Name; break;
    case 'B': key.kind = HitKind::Description; break;
    case 'V': key.kind = HitKind::Variable; break;
    default: return std::nullopt;
    }
    // "C" is 67, giving tree type 3, so "VCage@@12" yields tree type 3, variable "age" and study
    // "12".
    key.treeType = text.at(1).unicode() - 64;
    if (key.treeType < 1 || key.treeType > 9)
        return std::nullopt;
    const QString rest = text.mid(2);
    if (key.kind != HitKind::Variable) {
        key.id = rest;
        return key;
    }
    const qsizetype separator = rest.indexOf(kSeparator);
    if (separator < 0)
        return std::nullopt;
    key.variable = rest.left(separator);
    key.study = rest.mid(separator + kSeparator.size());
    return key;
}

} // namespace vty::search
