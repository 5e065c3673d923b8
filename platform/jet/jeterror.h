#pragma once
#include <QString>
#include <stdexcept>

namespace vty::jet {

// Why a Jet file could not be converted. The user interface picks its text
// by kind; message() already names the file in plain English.
enum class JetErrorKind {
    Unreadable,      // missing, no permission, I/O failure
    NotJet,          // no Jet/ACE signature
    UnknownVersion,  // a Jet/ACE file of a version this reader does not know
    Truncated,       // shorter than its own structure says
    Corrupt,         // inconsistent pages, catalogue or rows
    Encrypted,       // encoded pages
    Password,        // protected by a database password
    WriteFailed,     // the SQLite target could not be written
    Cancelled,       // the user stopped the conversion
    NotCodebook      // a Jet database, but not one the program opens (no codebook tables)
};

class JetError : public std::runtime_error {
public:
    JetError(JetErrorKind kind, const QString& file, const QString& message);

    JetErrorKind kind() const { return m_kind; }
    const QString& file() const { return m_file; }
    // What went wrong, without the file name.
    const QString& detail() const { return m_detail; }
    // The full message: file name, colon, detail.
    QString message() const { return QString::fromUtf8(what()); }

private:
    JetErrorKind m_kind;
    QString m_file;
    QString m_detail;
};

} // namespace vty::jet
