/*
 * Keeps an option file as a plain list of lines and searches that list anew for each lookup, so no
 * parsed copy has to be kept in step with the text. Loading decodes the bytes and splits them; a
 * value is found by going from its section header towards the next one and testing each line for
 * the key. Writing edits or inserts single lines, which is why comments and unknown lines survive.
 * Changes stay in memory until they are saved.
 */
#include "inifile.h"

#include <QFile>

#include "regularfile.h"
#include "wholefile.h"
#include "textdecoding.h"

namespace vty::profile {

namespace {

// A "[" without a "]" makes no header, so such a line stays in the section above it. Text after
// the first "]" is ignored: "[ codebook ] x" gives "codebook".
std::optional<QString> sectionName(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return trimmed.mid(1, close - 1).trimmed();
}

bool isKeyLine(const QString& line, const QString& key)
{
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0 || line.trimmed().startsWith(QLatin1Char(';')))
        return false;
    return line.left(equals).trimmed().compare(key.trimmed(), Qt::CaseInsensitive) == 0;
}

// The size check keeps a lone quote character from counting as both the opening and the closing
// quote.
QString unquoted(const QString& value)
{
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

} // namespace

std::optional<IniFile> IniFile::load(const QString& path, qint64 maxBytes)
{
    const std::optional<QByteArray> content = vty::files::readRegularFile(path, maxBytes);
    if (!content)
        return std::nullopt;
    return fromText(decodeTextFile(*content));
}

IniFile IniFile::fromText(const QString& text)
{
    IniFile ini;
    // One CRLF anywhere decides for the whole file: a file with mixed line endings is saved with
    // CRLF throughout.
    if (text.contains(QStringLiteral("\r\n")))
        ini.m_newline = QStringLiteral("\r\n");
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    ini.m_lines = normal.split(QLatin1Char('\n'));
    // toText ends every line with a line break, so the empty piece after the last break must go:
    // "a\n" splits into "a" and "", and keeping the "" would add a blank line at each save.
    if (!ini.m_lines.isEmpty() && ini.m_lines.last().isEmpty())
        ini.m_lines.removeLast();
    return ini;
}

qsizetype IniFile::findSection(const QString& section) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const std::optional<QString> name = sectionName(m_lines.at(i));
        if (name && name->compare(section.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

qsizetype IniFile::sectionEnd(qsizetype header) const
{
    qsizetype end = header + 1;
    while (end < m_lines.size() && !sectionName(m_lines.at(end)))
        ++end;
    return end;
}

qsizetype IniFile::findKey(qsizetype header, const QString& key) const
{
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        if (isKeyLine(m_lines.at(i), key))
            return i;
    }
    return -1;
}

bool IniFile::hasSection(const QString& section) const
{
    return findSection(section) >= 0;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const
{
    const qsizetype header = findSection(section);
    if (header < 0)
        return std::nullopt;
    const qsizetype line = findKey(header, key);
    if (line < 0)
        return std::nullopt;
    const QString& text = m_lines.at(line);
    // Only the first "=" separates, so a value may hold more of them: "k = 'a=b'" gives "a=b".
    return unquoted(text.mid(text.indexOf(QLatin1Char('=')) + 1).trimmed());
}

bool IniFile::canStore(const QString& section, const QString& key, const QString& value)
{
    const auto breaksLine = [](const QString& text) {
        return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) || text.contains(QChar(0));
    };
    const QString name = key.trimmed();
    return !breaksLine(section) && !breaksLine(key) && !breaksLine(value) && !section.contains(QLatin1Char(']'))
        && !name.isEmpty() && !name.contains(QLatin1Char('=')) && !name.startsWith(QLatin1Char(';'))
        && !name.startsWith(QLatin1Char('['));
}

bool IniFile::setValue(const QString& section, const QString& key, const QString& rawValue)
{
    if (!canStore(section, key, rawValue))
        return false;
    // Reading trims the value and drops one pair of enclosing quotes: a value
    // that would lose blanks or quotes that way is written in quotes.
    const QString value = rawValue.trimmed() != rawValue || unquoted(rawValue) != rawValue
        ? QLatin1Char('"') + rawValue + QLatin1Char('"')
        : rawValue;
    const QString entry = key.trimmed() + QLatin1Char('=') + value;
    qsizetype header = findSection(section);
    if (header < 0) {
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
            m_lines.append(QString());
        m_lines.append(QLatin1Char('[') + section.trimmed() + QLatin1Char(']'));
        m_lines.append(entry);
        return true;
    }
    if (const qsizetype line = findKey(header, key); line >= 0) {
        const QString& old = m_lines.at(line);
        // The key keeps the spelling it has in the file; blanks around it and around the "=" are
        // dropped.
        m_lines[line] = old.left(old.indexOf(QLatin1Char('='))).trimmed() + QLatin1Char('=') + value;
        return true;
    }
    qsizetype insertAt = sectionEnd(header);
    // Steps back over blank lines at the section's end, so that the new key joins the other keys
    // and the gap before the next header stays. The header itself is the lower limit.
    while (insertAt > header + 1 && m_lines.at(insertAt - 1).trimmed().isEmpty())
        --insertAt;
    m_lines.insert(insertAt, entry);
    return true;
}

QString IniFile::toText() const
{
    QString text;
    for (const QString& line : m_lines)
        text += line + m_newline;
    return text;
}

bool IniFile::save(const QString& path, vty::files::WriteError* error) const
{
    return vty::files::writeWholeFile(path, toText().toUtf8(), error);
}

} // namespace vty::profile
