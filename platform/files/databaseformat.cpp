#include "databaseformat.h"

#include "regularfile.h"

#include <cstdint>
#include <cstring>

namespace vty::files {

namespace {

// A write-ahead log's magic number, big-endian at its start (the last bit
// tells the byte order of its checksums).
constexpr std::uint32_t kLogMagic = 0x377f0682;
// A rollback journal's first bytes.
constexpr char kJournalMagic[] = {'\xd9', '\xd5', '\x05', '\xf9', '\x20', '\xa1', '\x63', '\xd7'};

// The header of the log's shared memory, in the machine's byte order: the
// version, the change count, whether it is written, the checksums' byte
// order and the page size; SQLite keeps two copies of it, one after the
// other.
constexpr std::uint32_t kSharedMemoryVersion = 3007000;
constexpr qsizetype kSharedMemoryHeaderBytes = 48;
constexpr qsizetype kIsInitOffset = 12;
constexpr qsizetype kBigEndianChecksumOffset = 13;
constexpr qsizetype kPageSizeOffset = 14;
// The bytes that tell both copies.
constexpr qsizetype kSharedMemoryHeadBytes = kSharedMemoryHeaderBytes + kPageSizeOffset + 2;
static_assert(kSharedMemoryHeadBytes <= kDatabaseHeadBytes);

// Where an SQLite database's header keeps its page size (two bytes), its
// page count and the change counter that count was written with (four
// bytes each, big-endian).
constexpr qsizetype kDatabasePageSizeOffset = 16;
constexpr qsizetype kDatabasePageCountOffset = 28;
constexpr qsizetype kPageCountWrittenWithOffset = 92;

std::uint32_t bigEndian32(const QByteArray& bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(at + i))); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

std::uint32_t bigEndian16(const QByteArray& bytes, qsizetype at)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(at))) << 8
        | static_cast<unsigned char>(bytes.at(at + 1));
}

template <class T> T native(const QByteArray& bytes, qsizetype at)
{
    T value;
    std::memcpy(&value, bytes.constData() + at, sizeof value);
    return value;
}

// A page size as the shared memory's header keeps it: 512 to 32768 as it
// is, 65536 as 1, none yet (an empty log) as 0.
bool pageSizeSQLiteTakes(std::uint16_t size)
{
    if (size == 0 || size == 1)
        return true;
    return size >= 512 && (size & (size - 1)) == 0;
}

// One copy of the shared memory's index header, at `at`.
bool sharedMemoryHeaderAt(const QByteArray& head, qsizetype at)
{
    return native<std::uint32_t>(head, at) == kSharedMemoryVersion && head.at(at + kIsInitOffset) == 1
        && static_cast<unsigned char>(head.at(at + kBigEndianChecksumOffset)) <= 1
        && pageSizeSQLiteTakes(native<std::uint16_t>(head, at + kPageSizeOffset));
}

} // namespace

std::optional<DatabaseFormat> databaseFormatOfHead(const QByteArray& head)
{
    if (head.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return DatabaseFormat::SQLite;
    if (head.size() < 0x15)
        return std::nullopt;
    const QByteArray signature = head.mid(4, 15);
    if (signature == QByteArrayLiteral("Standard ACE DB"))
        return DatabaseFormat::Ace;
    if (signature != QByteArrayLiteral("Standard Jet DB"))
        return std::nullopt;
    switch (static_cast<unsigned char>(head.at(0x14))) {
    case 0:
        return DatabaseFormat::Jet3;
    case 1:
        return DatabaseFormat::Jet4;
    default:
        return DatabaseFormat::Ace;
    }
}

std::optional<Companion> companionOfHead(const QByteArray& head)
{
    if (head.size() >= 4 && (bigEndian32(head, 0) | 1) == (kLogMagic | 1))
        return Companion::Log;
    if (head.startsWith(QByteArrayView(kJournalMagic, sizeof kJournalMagic)))
        return Companion::Journal;
    if (head.size() >= kSharedMemoryHeadBytes && sharedMemoryHeaderAt(head, 0) && sharedMemoryHeaderAt(head, kSharedMemoryHeaderBytes))
        return Companion::SharedMemory;
    return std::nullopt;
}

std::optional<DatabaseFormat> databaseFormatOf(const QByteArray& path)
{
    const std::optional<QByteArray> head = readRegularFile(path, kDatabaseHeadBytes);
    return head ? databaseFormatOfHead(*head) : std::nullopt;
}

bool inWriteAheadLogMode(const QByteArray& header) { return header.size() >= 20 && (header.at(18) == 2 || header.at(19) == 2); }

std::optional<qint64> sqlitePageSize(const QByteArray& header)
{
    if (header.size() < kDatabasePageSizeOffset + 2)
        return std::nullopt;
    const std::uint32_t field = bigEndian16(header, kDatabasePageSizeOffset);
    const qint64 size = field == 1 ? 65536 : field;
    if (size < 512 || (size & (size - 1)) != 0)
        return std::nullopt;
    return size;
}

std::optional<quint32> sqlitePageCount(const QByteArray& header)
{
    if (header.size() < kSQLiteHeaderBytes)
        return std::nullopt;
    const std::uint32_t pages = bigEndian32(header, kDatabasePageCountOffset);
    if (pages == 0 || bigEndian32(header, kCommitBytesOffset) != bigEndian32(header, kPageCountWrittenWithOffset))
        return std::nullopt;
    return pages;
}

bool journalHeaderZeroed(const QByteArray& header) { return header.count('\0') == header.size(); }

} // namespace vty::files
