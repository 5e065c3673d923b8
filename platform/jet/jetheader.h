#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace vty::jet {

// The engine version byte of a Jet/ACE file (offset 0x14).
enum class JetVersion : std::uint8_t {
    Jet3 = 0,
    Jet4 = 1,
    Ace12 = 2,
    Ace14 = 3,
    Ace15 = 4,
    Ace16 = 5
};

struct JetHeaderInfo {
    JetVersion version = JetVersion::Jet3;
    int pageSize = 2048;
};

// Checks the first page of a Jet/ACE file before libmdb sees it: signature,
// known version, whole pages, no encoding, no database password. Throws
// JetError naming `file` otherwise.
JetHeaderInfo inspectJetHeader(const QByteArray& firstPage, std::int64_t fileSize,
                               const QString& file);

// Reads the first page of `path` and inspects it (throws JetError).
JetHeaderInfo inspectJetFile(const QString& path);

// True when the file starts with the Jet or ACE signature (any version).
bool hasJetSignature(const QString& path);

} // namespace vty::jet
