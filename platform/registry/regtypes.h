#pragma once
// Root keys, value kinds and result codes of the registry store. The numbers
// are those the programs have always used, so stored settings and callers
// that test a result keep their meaning.
#include <QString>
#include <QtGlobal>

namespace vty::registry {

enum class RootKey : quint32 {
    ClassesRoot = 0x80000000u,
    CurrentUser = 0x80000001u,
    LocalMachine = 0x80000002u,
    Users = 0x80000003u,
};

inline constexpr RootKey HKEY_CLASSES_ROOT = RootKey::ClassesRoot;
inline constexpr RootKey HKEY_CURRENT_USER = RootKey::CurrentUser;
inline constexpr RootKey HKEY_LOCAL_MACHINE = RootKey::LocalMachine;
inline constexpr RootKey HKEY_USERS = RootKey::Users;

// Value kinds. The programs read and write REG_SZ and REG_DWORD; the others
// are kept as found so that readers can tell them apart.
enum class ValueType : quint32 {
    None = 0,
    String = 1,       // REG_SZ
    ExpandString = 2, // REG_EXPAND_SZ
    Binary = 3,       // REG_BINARY (stored as hex text)
    DWord = 4,        // REG_DWORD
    MultiString = 7,  // REG_MULTI_SZ (stored as text)
    QWord = 11,       // REG_QWORD
};

inline constexpr quint32 REG_SZ = 1;
inline constexpr quint32 REG_EXPAND_SZ = 2;
inline constexpr quint32 REG_BINARY = 3;
inline constexpr quint32 REG_DWORD = 4;

// The name a kind has in a hive file ("REG_SZ"), and back; unknown names
// give ValueType::None.
QString valueTypeName(ValueType type);
ValueType valueTypeFromName(const QString& name);

// Result codes of the store's operations.
using Result = long;
namespace rc {
inline constexpr Result Success = 0;
inline constexpr Result FileNotFound = 2;   // key or value does not exist
inline constexpr Result AccessDenied = 5;   // hive not writable; key still has subkeys
inline constexpr Result InvalidHandle = 6;  // a root key the store does not keep
inline constexpr Result BadDatabase = 1009; // the hive file cannot be read as a hive
} // namespace rc

// One stored value.
struct Value {
    ValueType type = ValueType::None;
    QString text;      // String, ExpandString, MultiString; stored form of Binary and None
    quint64 number = 0; // DWord, QWord

    static Value string(const QString& text) { return {ValueType::String, text, 0}; }
    static Value dword(quint32 number) { return {ValueType::DWord, QString(), number}; }
    static Value ofType(ValueType type, const QString& text) { return {type, text, 0}; }

    bool operator==(const Value&) const = default;
};

} // namespace vty::registry
