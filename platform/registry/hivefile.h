#pragma once
// The in-memory image of one hive file: keys with backslash-separated paths,
// compared without regard to case, each holding named values.
//
// File format (UTF-8 JSON): one object whose member names are key paths as
// first written (e.g. "Software\\Morvane\\Vantry\\3.6\\Default") and whose
// member values are objects of value name -> {"type": "REG_SZ", "value":
// "text"} or {"type": "REG_DWORD", "value": 123}. A key's subkeys are the
// members whose path extends its own; the keys on the way to a member exist
// without a member of their own.
#include <QByteArray>
#include <QList>

#include "wholefile.h"
#include <QString>
#include <QStringList>
#include <optional>

#include "regtypes.h"

namespace vty::registry {

// The largest hive file that is read or written. The programs' settings take
// a few kilobytes; a larger file is damaged or crafted, and reading it would
// hold the program for many seconds and take memory many times its size. It
// is treated like any other file that cannot be read as a hive.
inline constexpr qint64 kMaxHiveBytes = 1024 * 1024;

class HiveFile {
public:
    explicit HiveFile(QString path);

    const QString& path() const { return m_path; }

    // Reads the file. A missing file is an empty hive (Success); a file that
    // cannot be read or parsed, or is larger than kMaxHiveBytes, gives
    // BadDatabase and leaves the hive empty.
    Result load();
    // The same for the content of a hive file.
    Result parse(const QByteArray& content);
    // Writes the file atomically (a failed write leaves the old file whole).
    // AccessDenied when the file cannot be written (and then, with
    // `failure`, why), or when its content would be larger than kMaxHiveBytes
    // (a hive the store would not read back).
    Result save(vty::files::WriteError* failure = nullptr) const;

    // Key paths: "A\B\C"; leading, trailing and doubled backslashes are
    // ignored. The empty path is the root key, which always exists.
    static QString normalisedPath(const QString& path);

    bool hasKey(const QString& path) const;
    void createKey(const QString& path);
    // FileNotFound for a missing key, AccessDenied while it has subkeys.
    Result deleteKey(const QString& path);
    QStringList subKeyNames(const QString& path) const;

    QStringList valueNames(const QString& path) const;
    std::optional<Value> value(const QString& path, const QString& name) const;
    // Creates the key when needed.
    void setValue(const QString& path, const QString& name, const Value& value);
    bool deleteValue(const QString& path, const QString& name);

private:
    struct NamedValue {
        QString name;
        Value value;
    };
    struct Key {
        QString path;   // as first written
        QString folded; // for comparisons
        QList<NamedValue> values;
    };

    Key* findKey(const QString& path);
    const Key* findKey(const QString& path) const;
    Key& keyFor(const QString& path);
    static void setValueOf(Key& key, const QString& name, const Value& value);

    QString m_path;
    QList<Key> m_keys;
};

} // namespace vty::registry
