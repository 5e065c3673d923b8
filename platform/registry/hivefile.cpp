/*
 * Keeps a registry hive in memory as a flat list of keys and converts it to and from JSON. load()
 * reads the file and hands the bytes to parse(), the other methods work on m_keys alone, and a
 * change reaches the disk only through save(). Parent keys need no entry of their own: hasKey()
 * and subKeyNames() derive them from longer paths, while findKey() sees stored entries only. Paths
 * are normalised and case-folded before they are compared.
 */
#include "hivefile.h"

#include "fileidentity.h"
#include "regularfile.h"
#include "wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace vty::registry {

namespace {

const QLatin1Char kSeparator('\\');

QString folded(const QString& text)
{
    return text.toCaseFolded();
}

// True when the first path lies below the second. The separator test keeps siblings apart:
// "software\vantry" starts with "software\van", but the character at index 12 is "t", not a
// backslash. An equal path does not count, and every non-empty path lies below the root.
bool extends(const QString& foldedPath, const QString& foldedAncestor)
{
    if (foldedAncestor.isEmpty())
        return !foldedPath.isEmpty();
    return foldedPath.size() > foldedAncestor.size() && foldedPath.startsWith(foldedAncestor)
        && foldedPath.at(foldedAncestor.size()) == kSeparator;
}

// "A\B\C" gives "A\B"; a top-level "A" gives the empty root path.
QString parentPath(const QString& path)
{
    const qsizetype cut = path.lastIndexOf(kSeparator);
    return cut < 0 ? QString() : path.left(cut);
}

// The whole number a DWORD or QWORD holds: a JSON number or a text of
// digits. Anything else (a fraction, a number beyond the type's range, a
// text that is no number) is a damaged value.
std::optional<qint64> wholeNumber(const QJsonValue& data, qint64 lowest, double highest)
{
    // Text is read as decimal, so " 42 " gives 42, while "0x2A" or an empty text is damaged.
    if (data.isString()) {
        bool ok = false;
        const qint64 number = data.toString().trimmed().toLongLong(&ok);
        if (!ok || number < lowest || static_cast<double>(number) > highest)
            return std::nullopt;
        return number;
    }
    // A missing "value" member also ends here, as do booleans, null, arrays and objects.
    if (!data.isDouble())
        return std::nullopt;
    // For a JSON number the upper bound is exclusive: with 4294967296.0 as highest, 4294967295
    // passes and 4294967296 does not. The fraction test refuses 1.5.
    const double number = data.toDouble();
    // Compared as doubles first: casting a double beyond the range of the
    // integer would be undefined.
    if (!std::isfinite(number) || number != std::trunc(number) || number < static_cast<double>(lowest) || number >= highest)
        return std::nullopt;
    return static_cast<qint64>(number);
}

// Returns nothing for a damaged entry, which makes parse() reject the whole hive. An unknown or
// missing type name is not damage: it becomes ValueType::None and takes the default branch.
std::optional<Value> valueFromJson(const QJsonValue& entry)
{
    if (!entry.isObject())
        return std::nullopt;
    const QJsonObject object = entry.toObject();
    const ValueType type = valueTypeFromName(object.value(QStringLiteral("type")).toString());
    const QJsonValue data = object.value(QStringLiteral("value"));
    switch (type) {
    case ValueType::DWord: {
        const auto number = wholeNumber(data, 0, 4294967296.0);
        if (!number)
            return std::nullopt;
        return Value::dword(static_cast<quint32>(*number));
    }
    case ValueType::QWord: {
        // Written as the signed 64-bit reading of the value.
        const auto number = wholeNumber(data, std::numeric_limits<qint64>::min(), 9223372036854775808.0);
        if (!number)
            return std::nullopt;
        // The cast restores the unsigned value from its signed form: -1 in the file becomes
        // 18446744073709551615.
        return Value{type, QString(), static_cast<quint64>(*number)};
    }
    default:
        // Text types are lenient: a number such as 12 becomes "12", and data that is neither
        // number nor string becomes an empty text.
        return Value::ofType(type, data.isDouble() ? QString::number(data.toDouble()) : data.toString());
    }
}

QJsonObject valueToJson(const Value& value)
{
    QJsonValue data;
    switch (value.type) {
    case ValueType::DWord:
        // Going through quint32 keeps the low 32 bits, so the number written lies in the range 0
        // to 4294967295 that valueFromJson() accepts.
        data = static_cast<qint64>(static_cast<quint32>(value.number));
        break;
    case ValueType::QWord:
        // Values from 2^63 up are written as negative numbers, which valueFromJson() turns back.
        data = static_cast<qint64>(value.number);
        break;
    default:
        data = value.text;
    }
    return {{QStringLiteral("type"), valueTypeName(value.type)}, {QStringLiteral("value"), data}};
}

} // namespace

// These names are stored in hive files. Changing one would make existing entries of that type read
// back as ValueType::None.
QString valueTypeName(ValueType type)
{
    switch (type) {
    case ValueType::String: return QStringLiteral("REG_SZ");
    case ValueType::ExpandString: return QStringLiteral("REG_EXPAND_SZ");
    case ValueType::Binary: return QStringLiteral("REG_BINARY");
    case ValueType::DWord: return QStringLiteral("REG_DWORD");
    case ValueType::MultiString: return QStringLiteral("REG_MULTI_SZ");
    case ValueType::QWord: return QStringLiteral("REG_QWORD");
    case ValueType::None: break;
    }
    return QStringLiteral("REG_NONE");
}

// Compares against valueTypeName(), so both directions share one spelling. A new type must be
// added to this list as well, or it would be written under its name but read back as None.
ValueType valueTypeFromName(const QString& name)
{
    for (ValueType type : {ValueType::String, ValueType::ExpandString, ValueType::Binary,
                           ValueType::DWord, ValueType::MultiString, ValueType::QWord}) {
        if (name.compare(valueTypeName(type), Qt::CaseInsensitive) == 0)
            return type;
    }
    return ValueType::None;
}

HiveFile::HiveFile(QString path) : m_path(std::move(path)) {}

// Splitting without empty parts and joining again turns "\A\\B\" into "A\B". Case is kept; callers
// fold the result when they compare.
QString HiveFile::normalisedPath(const QString& path)
{
    return path.split(kSeparator, Qt::SkipEmptyParts).join(kSeparator);
}

Result HiveFile::load()
{
    m_keys.clear();
    // Checked apart from reading, because a missing file is an empty hive while an existing file
    // that cannot be read is an error.
    if (!QFileInfo::exists(m_path))
        return rc::Success;
    // One byte more than the bound tells a file that is too large, without
    // reading the rest of it.
    const std::optional<QByteArray> content = files::readRegularFile(m_path, kMaxHiveBytes + 1);
    if (!content || content->size() > kMaxHiveBytes)
        return rc::BadDatabase;
    return parse(*content);
}

Result HiveFile::parse(const QByteArray& bytes)
{
    m_keys.clear();
    // An empty file is no valid JSON, so it has to be accepted before the parser sees it.
    if (bytes.trimmed().isEmpty())
        return rc::Success;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return rc::BadDatabase;

    const QJsonObject hive = document.object();
    for (auto member = hive.begin(); member != hive.end(); ++member) {
        if (!member.value().isObject()) {
            m_keys.clear();
            return rc::BadDatabase;
        }
        // Members that differ only in case or extra backslashes fall together into one key, which
        // keeps the first spelling; for a value name present in both, the later member wins. The
        // reference stays valid in the inner loop because that loop adds values, not keys.
        Key& key = keyFor(member.key());
        const QJsonObject values = member.value().toObject();
        for (auto entry = values.begin(); entry != values.end(); ++entry) {
            const std::optional<Value> value = valueFromJson(entry.value());
            if (!value) {
                // Drops the keys read so far, so a caller never sees half a hive.
                m_keys.clear();
                return rc::BadDatabase;
            }
            setValueOf(key, entry.key(), *value);
        }
    }
    return rc::Success;
}

Result HiveFile::save(vty::files::WriteError* failure) const
{
    QJsonObject hive;
    for (const Key& key : m_keys) {
        QJsonObject values;
        for (const NamedValue& entry : key.values)
            values.insert(entry.name, valueToJson(entry.value));
        // A key without values is written as an empty object. That is how a key made by
        // createKey() survives the next load.
        hive.insert(key.path, values);
    }
    const QByteArray content = QJsonDocument(hive).toJson(QJsonDocument::Indented);
    // Checked before the disk is touched, so the old file stays; *failure is not set in this case.
    if (content.size() > kMaxHiveBytes)
        return rc::AccessDenied;
    QDir().mkpath(vty::files::folderOf(vty::files::cleanAbsoluteName(m_path)));
    return vty::files::writeWholeFile(m_path, content, failure) ? rc::Success : rc::AccessDenied;
}

HiveFile::Key* HiveFile::findKey(const QString& path)
{
    // as_const selects the const overload; without it this function would call itself without end.
    // Casting const away is allowed since this object is not const here.
    return const_cast<Key*>(std::as_const(*this).findKey(path));
}

const HiveFile::Key* HiveFile::findKey(const QString& path) const
{
    const QString wanted = folded(normalisedPath(path));
    for (const Key& key : m_keys) {
        if (key.folded == wanted)
            return &key;
    }
    return nullptr;
}

// Returns the stored entry, adding one when needed. The reference points into m_keys, so it must
// not be used after another key is added or removed.
HiveFile::Key& HiveFile::keyFor(const QString& path)
{
    if (Key* existing = findKey(path))
        return *existing;
    const QString normal = normalisedPath(path);
    m_keys.append(Key{normal, folded(normal), {}});
    return m_keys.last();
}

// Also true for a key that exists only on the way to another: with just "A\B\C" stored, "A\B"
// exists although findKey() returns null for it.
bool HiveFile::hasKey(const QString& path) const
{
    const QString wanted = folded(normalisedPath(path));
    if (wanted.isEmpty())
        return true;
    for (const Key& key : m_keys) {
        if (key.folded == wanted || extends(key.folded, wanted))
            return true;
    }
    return false;
}

void HiveFile::createKey(const QString& path)
{
    keyFor(path);
}

Result HiveFile::deleteKey(const QString& path)
{
    const QString normal = normalisedPath(path);
    if (normal.isEmpty() || !hasKey(normal))
        return rc::FileNotFound;
    // A key without an entry of its own exists only through its subkeys and is refused here, so a
    // key that gets past this test has an entry to remove.
    if (!subKeyNames(normal).isEmpty())
        return rc::AccessDenied;
    const QString wanted = folded(normal);
    m_keys.removeIf([&](const Key& key) { return key.folded == wanted; });
    // The parent stays, even when it only existed on the way to this key.
    const QString parent = parentPath(normal);
    // With only "A\B" stored, removing it would make "A" vanish too; this gives "A" its own entry.
    if (!parent.isEmpty())
        keyFor(parent);
    return rc::Success;
}

QStringList HiveFile::subKeyNames(const QString& path) const
{
    const QString wanted = folded(normalisedPath(path));
    // Skips the parent and its backslash: for "A" the start is 2, so "A\B\C" leaves "B\C" and the
    // section below takes "B".
    const qsizetype start = wanted.isEmpty() ? 0 : wanted.size() + 1;
    QStringList names;
    QStringList foldedNames;
    for (const Key& key : m_keys) {
        if (!extends(key.folded, wanted))
            continue;
        const QString name = key.path.mid(start).section(kSeparator, 0, 0);
        // Several stored paths can share a child: "A\B\C" and "A\b\D" list "B" once, in the
        // spelling met first.
        if (!foldedNames.contains(folded(name))) {
            foldedNames.append(folded(name));
            names.append(name);
        }
    }
    return names;
}

// Empty for a missing key and for one without an entry of its own, so callers that must tell them
// apart ask hasKey().
QStringList HiveFile::valueNames(const QString& path) const
{
    QStringList names;
    if (const Key* key = findKey(path)) {
        for (const NamedValue& entry : key->values)
            names.append(entry.name);
    }
    return names;
}

std::optional<Value> HiveFile::value(const QString& path, const QString& name) const
{
    const Key* key = findKey(path);
    if (!key)
        return std::nullopt;
    for (const NamedValue& entry : key->values) {
        if (entry.name.compare(name, Qt::CaseInsensitive) == 0)
            return entry.value;
    }
    return std::nullopt;
}

void HiveFile::setValue(const QString& path, const QString& name, const Value& value)
{
    setValueOf(keyFor(path), name, value);
}

// Replacing keeps the entry's position and first spelling: setting "LANGUAGE" over "Language"
// leaves the name "Language".
void HiveFile::setValueOf(Key& key, const QString& name, const Value& value)
{
    for (NamedValue& entry : key.values) {
        if (entry.name.compare(name, Qt::CaseInsensitive) == 0) {
            entry.value = value;
            return;
        }
    }
    key.values.append(NamedValue{name, value});
}

bool HiveFile::deleteValue(const QString& path, const QString& name)
{
    Key* key = findKey(path);
    if (!key)
        return false;
    // The key itself stays, even when its last value goes.
    return key->values.removeIf([&](const NamedValue& entry) {
               return entry.name.compare(name, Qt::CaseInsensitive) == 0;
           }) > 0;
}

} // namespace vty::registry
