/*
 * Keeps an INI file as a list of lines, each with its raw text and, for a key line, the parsed key
 * and value. load() fills the list, value() and setValue() search it, and text() joins the raw
 * texts again for save(). Comments, blanks and unknown lines therefore survive a round trip, and a
 * change must update raw and value together.
 */
#include "inifile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringConverter>
#include <QStringDecoder>

namespace vty::services {

namespace {

QString decode(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end of the bytes count as an error too, so such a
    // file takes the second path.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // Not UTF-8: an option file of the old kind, in Windows-1252.
    QStringDecoder latin(QStringDecoder::encodingForName("windows-1252").value_or(QStringConverter::Latin1));
    return latin.decode(bytes);
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

bool IniFile::load(const QString& path)
{
    // Cleared before the open, so a failed load leaves no lines of an earlier file.
    m_lines.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString text = decode(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QString section;
    for (QString raw : text.split(QLatin1Char('\n'))) {
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        Line line{raw, section, {}, {}};
        const QString trimmed = raw.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            section = trimmed.mid(1, trimmed.size() - 2).trimmed();
            // A head belongs to the section it opens, so setValue() finds a place even in a
            // section without keys.
            line.section = section;
        } else if (!trimmed.startsWith(QLatin1Char(';')) && trimmed.contains(QLatin1Char('='))) {
            // Only the first sign divides: "a=b=c" gives key "a" and value "b=c".
            const qsizetype eq = raw.indexOf(QLatin1Char('='));
            line.key = raw.left(eq).trimmed();
            line.value = raw.mid(eq + 1).trimmed();
        }
        m_lines.push_back(line);
    }
    while (!m_lines.empty() && m_lines.back().raw.isEmpty())
        m_lines.pop_back();
    return true;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const
{
    for (const Line& line : m_lines)
        if (!line.key.isEmpty() && sameName(line.section, section) && sameName(line.key, key))
            return line.value;
    return std::nullopt;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    const QString raw = key + QLatin1Char('=') + value;
    qsizetype lastOfSection = -1;
    for (qsizetype i = 0; i < static_cast<qsizetype>(m_lines.size()); ++i) {
        Line& line = m_lines[static_cast<size_t>(i)];
        if (!sameName(line.section, section))
            continue;
        if (!line.key.isEmpty() && sameName(line.key, key)) {
            line.raw = raw;
            line.value = value;
            return;
        }
        // Blank lines at the end of a section are passed over, so a new key lands above them and
        // not against the next head.
        if (!line.raw.trimmed().isEmpty())
            lastOfSection = i;
    }
    if (lastOfSection < 0) {
        m_lines.push_back(Line{QLatin1Char('[') + section + QLatin1Char(']'), section, {}, {}});
        lastOfSection = static_cast<qsizetype>(m_lines.size()) - 1;
    }
    m_lines.insert(m_lines.begin() + lastOfSection + 1, Line{raw, section, key, value});
}

QString IniFile::text() const
{
    QString out;
    for (const Line& line : m_lines)
        out += line.raw + QStringLiteral("\r\n");
    return out;
}

bool IniFile::save(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Written as UTF-8 whatever the encoding read. A failed write makes commit() return false, and
    // the old file stays.
    file.write(text().toUtf8());
    return file.commit();
}

} // namespace vty::services
