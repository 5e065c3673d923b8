#pragma once
// An INI file held in memory: sections and keys in file order, names matched
// without regard to case as the Windows profile functions do. Reading takes
// UTF-8, or Windows-1252 when the file is not valid UTF-8; saving replaces
// the file as a whole, so a failed save leaves the old file intact.
#include <QString>
#include <optional>
#include <vector>

namespace vty::services {

class IniFile {
public:
    // Reads the file; false when it does not exist or cannot be read.
    bool load(const QString& path);
    bool save(const QString& path) const;

    std::optional<QString> value(const QString& section, const QString& key) const;
    // Replaces an existing key in place, or adds it at the end of its section
    // (the section is added at the end of the file when missing).
    void setValue(const QString& section, const QString& key, const QString& value);

    QString text() const;

private:
    struct Line {
        QString raw;     // the line as read (comments, blanks, section heads)
        QString section; // section it belongs to
        QString key;     // empty for anything but a key line
        QString value;
    };
    std::vector<Line> m_lines;
};

} // namespace vty::services
