#pragma once
// A small INI file as the Windows profile functions see one: sections and
// keys compared without regard to case, the first of duplicates wins, a
// value in single or double quotes loses them on reading, comment lines (";")
// and every other line are kept as they stand when the file is rewritten.
#include <QString>
#include <QStringList>
#include <optional>

#include "wholefile.h"

namespace vty::profile {

class IniFile {
public:
    // An empty file.
    IniFile() = default;

    // Reads a file (see textdecoding.h for its encoding); nothing when it
    // cannot be read or is no regular file. With `maxBytes`, no more than
    // that many of its first bytes are read.
    static std::optional<IniFile> load(const QString& path, qint64 maxBytes = -1);
    static IniFile fromText(const QString& text);

    std::optional<QString> value(const QString& section, const QString& key) const;
    bool hasSection(const QString& section) const;
    // Replaces the value in place, or appends the key at the end of its
    // section, or appends the section at the end of the file. A value with
    // blanks at an end or in enclosing quotes is written in quotes, so that it
    // reads back as it was. False (and nothing changed) when the entry cannot
    // be stored in the format: a line break or NUL anywhere, a key that is
    // empty, holds "=" or starts with ";" or "[", a section that holds "]".
    [[nodiscard]] bool setValue(const QString& section, const QString& key, const QString& value);
    static bool canStore(const QString& section, const QString& key, const QString& value);

    QString toText() const;
    // Writes the file as UTF-8, atomically; false when it cannot be written
    // (and then, with `error`, why).
    bool save(const QString& path, vty::files::WriteError* error = nullptr) const;

private:
    // The line of the section header, or -1.
    qsizetype findSection(const QString& section) const;
    // One past the last line of the section that starts at header.
    qsizetype sectionEnd(qsizetype header) const;
    // The line of the key inside the section, or -1.
    qsizetype findKey(qsizetype header, const QString& key) const;

    QStringList m_lines;
    QString m_newline = QStringLiteral("\n");
};

} // namespace vty::profile
