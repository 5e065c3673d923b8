#pragma once
// A medium that does not let a file be written, for tests that must see a
// read-only codebook whoever runs them (file permissions do not stop root).
// A file layer in front of SQLite's default one opens a protected database
// file read-only, as SQLite opens a file the system will not let it write:
// the connection is read-only and every write is refused (SQLITE_READONLY).
#include <QString>

namespace vty::test {

class ReadOnlyMedium {
public:
    // Installs the layer (once per process) as SQLite's default; files
    // opened afterwards pass through it.
    static ReadOnlyMedium& instance();

    // A protected file opens read-only; a released one as asked.
    void protect(const QString& file);
    void release(const QString& file);
};

// Protects a file for one scope.
class ReadOnlyFileScope {
public:
    explicit ReadOnlyFileScope(const QString& file) : m_file(file) { ReadOnlyMedium::instance().protect(m_file); }
    ~ReadOnlyFileScope() { ReadOnlyMedium::instance().release(m_file); }
    ReadOnlyFileScope(const ReadOnlyFileScope&) = delete;
    ReadOnlyFileScope& operator=(const ReadOnlyFileScope&) = delete;

private:
    QString m_file;
};

} // namespace vty::test
