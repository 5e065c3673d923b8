/*
 * Decides from a file's first page whether a Jet or ACE database can be read, and throws a
 * JetError of the fitting kind if not. The order of the checks matters: signature and version are
 * read in the clear, the version gives the page size, and only then is a copy of the header
 * decoded to look for an encryption key and a password. hasJetSignature makes just the first of
 * these checks and answers without throwing.
 */
#include "jetheader.h"

#include "jeterror.h"
#include "littleendian.h"

#include <QFileInfo>

#include "regularfile.h"

#include <optional>

#include <array>
#include <cstring>

namespace vty::jet {
namespace {

constexpr int kSignatureOffset = 4;
constexpr int kVersionOffset = 0x14;
constexpr int kEncodedStart = 0x18;
constexpr int kKeyOffset = 0x3e;
constexpr int kPasswordOffset = 0x42;
constexpr int kCreationDateOffset = 0x72;
// 0x98 is 0x18 + 128, the end of the longest stretch decoded, so a page of this size covers every
// offset above.
constexpr int kMinimumHeader = 0x98;
constexpr std::uint32_t kHeaderKey = 0x6b39dac7;
constexpr std::uint32_t kNoKey = 0;

const char kJetSignature[] = "Standard Jet DB";
const char kAceSignature[] = "Standard ACE DB";

// The header after offset 0x18 is scrambled with a fixed RC4 key stream.
void rc4Apply(std::uint32_t key, unsigned char* data, int length)
{
    std::array<unsigned char, 256> state{};
    for (int i = 0; i < 256; ++i)
        state[i] = static_cast<unsigned char>(i);
    unsigned char keyBytes[4];
    // The key enters the cipher low byte first and repeats every four bytes.
    for (int i = 0; i < 4; ++i)
        keyBytes[i] = static_cast<unsigned char>(key >> (8 * i));
    unsigned char j = 0;
    for (int i = 0; i < 256; ++i) {
        j = static_cast<unsigned char>(j + state[i] + keyBytes[i % 4]);
        std::swap(state[i], state[j]);
    }
    unsigned char x = 0;
    unsigned char y = 0;
    for (int n = 0; n < length; ++n) {
        x = static_cast<unsigned char>(x + 1);
        y = static_cast<unsigned char>(y + state[x]);
        std::swap(state[x], state[y]);
        data[n] ^= state[static_cast<unsigned char>(state[x] + state[y])];
    }
}

bool hasSignature(const QByteArray& page)
{
    if (page.size() < kSignatureOffset + 16 || page.at(0) != 0)
        return false;
    const char* s = page.constData() + kSignatureOffset;
    // sizeof counts the closing zero, so 16 bytes are compared and a longer name with the same
    // beginning does not match.
    return std::memcmp(s, kJetSignature, sizeof kJetSignature) == 0
        || std::memcmp(s, kAceSignature, sizeof kAceSignature) == 0;
}

// A password counts as set when any byte of its field differs from the mask, since a blank one
// leaves just the mask. With a creation date of 36526.5 the whole days are 36526, or 0x8EAE, so a
// blank field reads AE 8E 00 00 over and over; in Jet 3 it reads all zeros.
bool passwordSet(const unsigned char* header, JetVersion version)
{
    const bool jet3 = version == JetVersion::Jet3;
    const int length = jet3 ? 20 : 40;
    unsigned char mask[4] = {0, 0, 0, 0};
    if (!jet3) {
        // Later versions mask the password with the creation date.
        double created = 0;
        std::memcpy(&created, header + kCreationDateOffset, sizeof created);
        const auto whole = static_cast<std::uint32_t>(static_cast<std::int32_t>(created));
        for (int i = 0; i < 4; ++i)
            mask[i] = static_cast<unsigned char>(whole >> (8 * i));
    }
    for (int i = 0; i < length; ++i) {
        if ((header[kPasswordOffset + i] ^ mask[i % 4]) != 0)
            return true;
    }
    return false;
}

} // namespace

JetHeaderInfo inspectJetHeader(const QByteArray& firstPage, std::int64_t fileSize,
                               const QString& file)
{
    if (!hasSignature(firstPage))
        throw JetError(JetErrorKind::NotJet, file,
                       QStringLiteral("not a Jet or ACE database file"));
    const int versionByte = static_cast<unsigned char>(firstPage.at(kVersionOffset));
    if (versionByte > static_cast<int>(JetVersion::Ace16))
        throw JetError(JetErrorKind::UnknownVersion, file,
                       QStringLiteral("unknown database format version %1").arg(versionByte));
    JetHeaderInfo info;
    info.version = static_cast<JetVersion>(versionByte);
    info.pageSize = info.version == JetVersion::Jet3 ? 2048 : 4096;
    // At least two whole pages are required: with 4096-byte pages 8192 passes, while 4096 and
    // 10000 are refused.
    if (firstPage.size() < kMinimumHeader || fileSize < 2 * std::int64_t(info.pageSize)
        || fileSize % info.pageSize != 0)
        throw JetError(JetErrorKind::Truncated, file,
                       QStringLiteral("the file is truncated (%1 bytes is not a whole number of "
                                      "%2-byte pages)")
                           .arg(fileSize)
                           .arg(info.pageSize));

    QByteArray header = firstPage.left(kMinimumHeader);
    auto* bytes = reinterpret_cast<unsigned char*>(header.data());
    // Must come before the two checks below, as the key and the password field both lie in the
    // encoded stretch.
    rc4Apply(kHeaderKey, bytes + kEncodedStart, info.version == JetVersion::Jet3 ? 126 : 128);
    if (readUInt32(bytes + kKeyOffset) != kNoKey)
        throw JetError(JetErrorKind::Encrypted, file,
                       QStringLiteral("the database is encrypted and cannot be read"));
    if (passwordSet(bytes, info.version))
        throw JetError(JetErrorKind::Password, file,
                       QStringLiteral("the database is protected by a password and cannot be "
                                      "read; remove the password in the program that wrote the file first"));
    return info;
}

JetHeaderInfo inspectJetFile(const QString& path)
{
    // Only a regular file is opened: a FIFO would block the open.
    const std::optional<QByteArray> firstPage = files::readRegularFile(path, 4096);
    if (!firstPage)
        throw JetError(JetErrorKind::Unreadable, path, QStringLiteral("cannot open the file, or it is no regular file"));
    return inspectJetHeader(*firstPage, QFileInfo(path).size(), path);
}

bool hasJetSignature(const QString& path)
{
    // 20 bytes reach just to the end of the signature; a file that cannot be read counts as having
    // none.
    const std::optional<QByteArray> header = files::readRegularFile(path, kSignatureOffset + 16);
    return header && hasSignature(*header);
}

} // namespace vty::jet
