/*
 * Feeds arbitrary bytes to the program's text and file readers and aborts when a result breaks a
 * rule that holds for every input. Each entry point converts the bytes to what its reader takes,
 * runs the reader and some functions that work on the same text or result, and returns 0, also for
 * refused input. Many results are dropped, since there the calls themselves are the test: they
 * must neither crash nor throw anything unexpected.
 */
#include "fuzztargets.h"

#include "dao.h"
#include "hivefile.h"
#include "inifile.h"
#include "missingvalues.h"
#include "sqltokens.h"
#include "textdecoding.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vty::fuzz {

namespace {

// Makes a deep copy, so nothing parsed refers to the caller's buffer.
QByteArray bytesOf(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// A check that must hold for every input; a failure is a finding.
void require(bool condition, const char* what)
{
    // Unlike assert(), this check also stops the run in a build with NDEBUG.
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

} // namespace

int jetSql(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(bytesOf(data, size));
    try {
        const QString sqlite = dao::translateJetSql(text);
        // A NUL would end the statement early for a reader of C strings.
        require(!sqlite.contains(QChar(0)), "translated SQL holds no NUL");
        dao::detail::identifiersIn(sqlite);
        dao::detail::parseSimpleSelect(sqlite);
        dao::detail::firstKeyword(sqlite);
    } catch (const dao::DaoError&) {
        // Jet's syntax error for a text it cannot read: the expected refusal.
    }
    // A try block of its own, so the tokenizer gets the raw text even when the translation above
    // has thrown.
    try {
        dao::detail::tokenizeSql(text, false);
    } catch (const dao::DaoError&) {
    }
    // A criterion compares with LIKE: the text as pattern and as subject.
    const qsizetype half = text.size() / 2;
    // An odd length gives mid() the longer part: 5 characters split into 3 and 2. These calls
    // stand outside the try blocks, so an exception from them counts as a finding.
    dao::jetLike(text.mid(half), text.left(half));
    dao::jetVal(text);
    return 0;
}

int iniFile(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = bytesOf(data, size);
    const profile::IniFile ini = profile::IniFile::fromText(profile::decodeTextFile(bytes));
    // The first line names a section, key and value to write; whatever is
    // written must read back as written and leave the other entry alone.
    const QStringList parts = QString::fromUtf8(bytes.left(bytes.indexOf('\n'))).split(QLatin1Char('|'));
    // value() yields an empty string for a missing part, so "a|b" writes an empty value.
    const QString section = parts.value(0);
    const QString key = parts.value(1);
    const QString value = parts.value(2);
    profile::IniFile written = ini;
    // Taken from the unchanged copy; when it is nullopt, the check below demands that the entry is
    // still absent after the write.
    const std::optional<QString> other = ini.value(QStringLiteral("Probe"), QStringLiteral("Other"));
    // A refused write leaves nothing to compare.
    if (written.setValue(section, key, value)) {
        const profile::IniFile reread = profile::IniFile::fromText(written.toText());
        require(reread.value(section, key) == std::optional<QString>(value), "a written value reads back as written");
        // Skipped only when the write aimed at the probe entry itself; " PROBE |other" counts as
        // that entry, since blanks at the ends and case are ignored.
        if (section.trimmed().compare(QLatin1String("Probe"), Qt::CaseInsensitive) != 0
            || key.trimmed().compare(QLatin1String("Other"), Qt::CaseInsensitive) != 0)
            require(reread.value(QStringLiteral("Probe"), QStringLiteral("Other")) == other, "other entries stay as they were");
    }
    return 0;
}

int hiveFile(const std::uint8_t* data, std::size_t size)
{
    registry::HiveFile hive(QStringLiteral("/nonexistent/fuzz.reg"));
    if (hive.parse(bytesOf(data, size)) != registry::rc::Success)
        return 0;
    // The walk starts at the root, whose path is empty, and goes depth first because the last path
    // added is taken next.
    QStringList pending{QString()};
    int visited = 0;
    // The cap ends the walk for huge or circular key trees: at most 9999 keys are visited.
    while (!pending.isEmpty() && ++visited < 10000) {
        const QString path = pending.takeLast();
        for (const QString& name : hive.valueNames(path))
            hive.value(path, name);
        for (const QString& sub : hive.subKeyNames(path))
            pending << (path.isEmpty() ? sub : path + QLatin1Char('\\') + sub);
    }
    return 0;
}

int missingValues(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(bytesOf(data, size));
    const engines::MissingDefinition parsed = engines::MissingDefinition::parse(text);
    if (parsed.ok()) {
        require(parsed.values().size() <= 3, "at most three values");
        for (double probe : {0.0, -1.0, 1.0, 9.0, 99.0, -1.7976931348623157e308, parsed.lower(), parsed.upper()})
            parsed.isUserMissing(probe);
        // A NaN bound equals nothing, itself included, so the range check is limited to finite
        // bounds below 1e300 in size.
        const auto ordinary = [](double x) { return std::isfinite(x) && std::abs(x) < 1e300; };
        if (parsed.hasRange() && ordinary(parsed.lower()) && ordinary(parsed.upper()))
            require(parsed.isUserMissing(parsed.lower()) && parsed.isUserMissing(parsed.upper()), "range bounds are missing");
    }
    // Runs for refused texts too, so that parser and SQL builder must agree on both outcomes.
    const engines::SqlCondition condition = engines::MissingDefinitionToSql(QStringLiteral("t.v"), text);
    require(parsed.ok() == !condition.error.has_value(), "the condition fails exactly when the text cannot be read");
    return 0;
}

} // namespace vty::fuzz
