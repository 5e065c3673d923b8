#include "columnfile.h"

#include "companions.h"
#include "databaseformat.h"
#include "heldfiles.h"
#include "regularfile.h"

#include <QFile>

#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vty::analysis {

namespace {

constexpr char kMagic[8] = {'V', 'T', 'Y', 'C', 'O', 'L', 'S', '\0'};
// 2: the data file's status-change time in the head.
constexpr std::uint32_t kFormatVersion = 2;
constexpr std::uint32_t kByteOrderMark = 0x01020304;
constexpr qint64 kMostHeadBytes = 64 * 1024;

// A fast 64-bit checksum over the bytes, four lanes at a time; it finds
// damage, it is no protection against intent.
std::uint64_t checksum(const char* data, std::size_t length)
{
    constexpr std::uint64_t p1 = 0x9E3779B185EBCA87ull;
    constexpr std::uint64_t p2 = 0xC2B2AE3D27D4EB4Full;
    std::uint64_t lanes[4] = {p1, p2, p1 ^ p2, ~p1};
    std::size_t at = 0;
    for (; at + 32 <= length; at += 32)
        for (int lane = 0; lane < 4; ++lane) {
            std::uint64_t word;
            std::memcpy(&word, data + at + 8 * lane, 8);
            lanes[lane] = std::rotl(lanes[lane] + word * p2, 31) * p1;
        }
    std::uint64_t h = std::rotl(lanes[0], 1) + std::rotl(lanes[1], 7) + std::rotl(lanes[2], 12) + std::rotl(lanes[3], 18) + length;
    for (; at < length; ++at)
        h = std::rotl(h ^ (static_cast<unsigned char>(data[at]) * p1), 11) * p2;
    h ^= h >> 33;
    h *= p2;
    h ^= h >> 29;
    return h;
}

std::uint64_t checksum(const QByteArray& bytes) { return checksum(bytes.constData(), static_cast<std::size_t>(bytes.size())); }

// A block starts with its form and rows (five bytes); its seal covers
// them and the payload, which is written as it lies.
constexpr qsizetype kBlockStartBytes = 5;
constexpr qsizetype kBlockOwnBytes = kBlockStartBytes + 8;
// The tail starts with the column's rows, its field type and the number of its entries.
constexpr qsizetype kTailStartBytes = 8 + 4 + 4;
// An entry takes its kind and a number, or its kind, a length and a text.
constexpr std::uint64_t kMostEntryBytes = 1 + 8;
std::uint64_t blockSeal(QByteArrayView start, QByteArrayView payload)
{
    return checksum(payload.data(), static_cast<std::size_t>(payload.size()))
        ^ std::rotl(checksum(start.data(), static_cast<std::size_t>(start.size())), 17);
}

// Bytes in the file's order, values in the machine's (the byte order mark
// tells a file of another machine).
class Writer {
public:
    template <class T>
    Writer& put(T value)
    {
        m_bytes.append(reinterpret_cast<const char*>(&value), sizeof(T));
        return *this;
    }
    Writer& put(const QByteArray& bytes)
    {
        put(static_cast<std::uint32_t>(bytes.size()));
        m_bytes.append(bytes);
        return *this;
    }
    Writer& putRaw(const QByteArray& bytes)
    {
        m_bytes.append(bytes);
        return *this;
    }
    const QByteArray& bytes() const { return m_bytes; }
    // The bytes so far followed by their checksum.
    QByteArray sealed()
    {
        put(checksum(m_bytes));
        return m_bytes;
    }

private:
    QByteArray m_bytes;
};

// Reads what a Writer wrote; any read past the end fails the reader.
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : m_bytes(bytes) {}
    bool ok() const { return m_ok; }
    std::size_t left() const { return static_cast<std::size_t>(m_bytes.size()) - m_at; }

    template <class T>
    T get()
    {
        T value{};
        if (take(sizeof(T)))
            std::memcpy(&value, m_bytes.constData() + m_at - sizeof(T), sizeof(T));
        return value;
    }
    QByteArray bytes() { return raw(get<std::uint32_t>()); }
    QByteArray raw(std::size_t length)
    {
        if (!take(length))
            return {};
        return m_bytes.mid(static_cast<qsizetype>(m_at - length), static_cast<qsizetype>(length));
    }
    QString text() { return QString::fromUtf8(bytes()); }
    // The checksum that follows the bytes read so far matches them.
    bool sealed()
    {
        const std::size_t end = m_at;
        return get<std::uint64_t>() == checksum(m_bytes.constData(), end) && m_ok;
    }

private:
    bool take(std::size_t length)
    {
        if (!m_ok || length > left()) {
            m_ok = false;
            return false;
        }
        m_at += length;
        return true;
    }
    const QByteArray& m_bytes;
    std::size_t m_at = 0;
    bool m_ok = true;
};

QByteArray head(const ColumnKey& key, const files::FileVersion& dataFile)
{
    Writer w;
    w.putRaw(QByteArray(kMagic, sizeof kMagic)).put(kFormatVersion).put(kByteOrderMark);
    w.put(key.dataFile.toUtf8()).put(key.table.toUtf8()).put(key.field.toUtf8());
    w.put(static_cast<quint64>(dataFile.identity.device)).put(static_cast<quint64>(dataFile.identity.inode));
    w.put(dataFile.size).put(dataFile.modifiedNs).put(dataFile.changedNs).put(dataFile.head);
    return w.sealed();
}

// A head as `head` writes it, of this format or an earlier one, whole and
// sealed.
bool isHead(const QByteArray& bytes)
{
    Reader r(bytes);
    if (r.raw(sizeof kMagic) != QByteArray(kMagic, sizeof kMagic))
        return false;
    const auto version = r.get<std::uint32_t>();
    if (version < 1 || version > kFormatVersion || r.get<std::uint32_t>() != kByteOrderMark)
        return false;
    r.bytes(); // data file, table, field
    r.bytes();
    r.bytes();
    r.get<quint64>(); // device, inode, size, modification time
    r.get<quint64>();
    r.get<qint64>();
    r.get<qint64>();
    if (version >= 2)
        r.get<qint64>(); // status-change time
    r.bytes();           // the data file's first bytes
    return r.ok() && r.sealed();
}

void putEntry(Writer& w, const ColumnEntry& e)
{
    w.put(static_cast<std::uint8_t>(e.cell.kind));
    if (e.cell.kind == dao::ScanCell::Kind::Number)
        w.put(e.cell.number);
    else if (e.cell.kind != dao::ScanCell::Kind::Null)
        w.put(e.text.toUtf8());
}

std::optional<ColumnEntry> getEntry(Reader& r)
{
    using Kind = dao::ScanCell::Kind;
    ColumnEntry entry;
    switch (const auto kind = r.get<std::uint8_t>()) {
    case static_cast<std::uint8_t>(Kind::Null):
        break;
    case static_cast<std::uint8_t>(Kind::Number):
        entry.cell = {Kind::Number, r.get<double>()};
        if (std::isnan(entry.cell.number))
            return std::nullopt;
        break;
    case static_cast<std::uint8_t>(Kind::Text):
    case static_cast<std::uint8_t>(Kind::Blob):
        entry.cell = {static_cast<Kind>(kind), 0.0};
        entry.text = r.text();
        break;
    default:
        return std::nullopt;
    }
    return entry;
}

bool isForm(std::uint8_t form)
{
    using Form = ColumnBlock::Form;
    return form == static_cast<std::uint8_t>(Form::Codes1) || form == static_cast<std::uint8_t>(Form::Codes2)
        || form == static_cast<std::uint8_t>(Form::Numbers);
}

// The bytes at `at`; empty when there are not that many.
QByteArray readAt(QFile& file, qint64 at, qint64 length)
{
    if (length < 0 || !file.seek(at))
        return {};
    QByteArray bytes = file.read(length);
    return bytes.size() == length ? bytes : QByteArray();
}

// The file opened for reading when it is a regular file (a FIFO or device
// named like a column file is never waited on, a link never followed).
std::unique_ptr<QFile> openRegular(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        return nullptr;
    }
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return file;
}

// How a companion of the data file stands: absent, empty, or holding something.
enum class Beside { Absent, Empty, Holding };
Beside besideFile(const QString& dataFile, files::Companion companion)
{
    const QString path = files::companionPath(dataFile, companion);
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT ? Beside::Absent : Beside::Holding;
    if (!S_ISREG(info.st_mode))
        return Beside::Holding;
    if (info.st_size == 0)
        return Beside::Empty;
    if (companion != files::Companion::Journal)
        return Beside::Holding;
    // A journal whose header SQLite zeroed holds nothing to roll back.
    const std::optional<QByteArray> header = files::readRegularFile(path, files::kJournalHeaderBytes);
    if (!header || header->size() < std::min<qint64>(files::kJournalHeaderBytes, info.st_size))
        return Beside::Holding;
    return files::journalHeaderZeroed(*header) ? Beside::Empty : Beside::Holding;
}

// No committed page lies outside the main file, and no transaction is
// half written into it: the write-ahead log is empty or gone, and so is
// any journal's header.
bool allCommittedInMainFile(const QString& path)
{
    return besideFile(path, files::Companion::Log) != Beside::Holding
        && besideFile(path, files::Companion::Journal) != Beside::Holding;
}

} // namespace

std::optional<files::FileVersion> committedVersion(const QString& path)
{
    if (!allCommittedInMainFile(path))
        return std::nullopt;
    return files::fileVersion(path, kDataFileHeadBytes);
}

// ------------------------------------------------------------------ writer

ColumnFileWriter::ColumnFileWriter(const QString& path, const ColumnKey& key, const files::FileVersion& dataFile)
    : m_path(path), m_file(path + QStringLiteral(".XXXXXX"))
{
    m_ok = m_file.open() && write(head(key, dataFile));
}

bool ColumnFileWriter::write(QByteArrayView bytes)
{
    m_ok = m_ok && m_file.write(bytes.data(), bytes.size()) == bytes.size();
    m_at += bytes.size();
    return m_ok;
}

bool ColumnFileWriter::writeBlock(const ColumnBlock& block)
{
    m_blockStarts.push_back(m_at);
    Writer w;
    w.put(static_cast<std::uint8_t>(block.form())).put(static_cast<std::uint32_t>(block.rows()));
    const QByteArray start = w.bytes();
    const std::uint64_t seal = blockSeal(start, block.payload());
    return write(start) && write(block.payload()) && write(QByteArrayView(reinterpret_cast<const char*>(&seal), sizeof seal));
}

bool ColumnFileWriter::commit(const std::vector<ColumnEntry>& entries, std::size_t rows, int fieldType)
{
    const qint64 tailStart = m_at;
    Writer w;
    w.put(static_cast<std::uint64_t>(rows)).put(static_cast<std::int32_t>(fieldType));
    w.put(static_cast<std::uint32_t>(entries.size()));
    for (const ColumnEntry& e : entries)
        putEntry(w, e);
    w.put(static_cast<std::uint32_t>(m_blockStarts.size()));
    for (const qint64 start : m_blockStarts)
        w.put(start);
    if (!write(w.sealed()) || !write(QByteArray(reinterpret_cast<const char*>(&tailStart), sizeof tailStart)) || !m_file.flush())
        return false;
    // The column takes its name by a rename, which writes into no file that
    // stands there (nor follows a link there) but takes the name from it:
    // never from a file the program reads, nor from its -wal, -shm or
    // -journal (heldfiles.h).
    if (files::heldFileReached(QFile::encodeName(m_path)))
        return false;
    if (::rename(QFile::encodeName(m_file.fileName()).constData(), QFile::encodeName(m_path).constData()) != 0)
        return false;
    m_file.setAutoRemove(false);
    return true;
}

// ------------------------------------------------------------------ reader

ColumnFileReader::ColumnFileReader() = default;
ColumnFileReader::~ColumnFileReader() = default;
ColumnFileReader::ColumnFileReader(ColumnFileReader&&) noexcept = default;
ColumnFileReader& ColumnFileReader::operator=(ColumnFileReader&&) noexcept = default;

std::optional<ColumnFileReader> ColumnFileReader::open(const QString& path, const ColumnKey& key, const files::FileVersion& dataFile,
                                                       std::uint64_t mostRows)
{
    ColumnFileReader reader;
    reader.m_path = path;
    reader.m_file = openRegular(path);
    if (!reader.m_file)
        return std::nullopt;
    QFile& file = *reader.m_file;
    // The head: exactly what this column, read from this state of the file, has.
    const QByteArray expected = head(key, dataFile);
    if (expected.size() > kMostHeadBytes || readAt(file, 0, expected.size()) != expected)
        return std::nullopt;

    // The tail, from its place in the file's last eight bytes.
    const qint64 size = file.size();
    const QByteArray place = readAt(file, size - 8, 8);
    if (place.size() != 8)
        return std::nullopt;
    qint64 tailStart = 0;
    std::memcpy(&tailStart, place.constData(), 8);
    if (tailStart < expected.size() || tailStart > size - 8 - kTailStartBytes)
        return std::nullopt;
    // What the tail's start claims, checked against what the table and the
    // data file can hold before anything of that size is read: no more rows
    // than the table holds, a row takes more than a byte of the data file,
    // an entry is a cell of a row, and the blocks lie between the head and
    // the tail, each of 13 bytes and 1, 2 or 8 bytes a row.
    const QByteArray tailStartBytes = readAt(file, tailStart, kTailStartBytes);
    Reader start(tailStartBytes);
    const auto rows = start.get<std::uint64_t>();
    start.get<std::int32_t>();
    const auto entryCount = start.get<std::uint32_t>();
    const auto dataBytes = static_cast<std::uint64_t>(std::max<qint64>(dataFile.size, 0));
    if (!start.ok() || rows > mostRows || rows > dataBytes || entryCount > rows)
        return std::nullopt;
    const std::uint64_t blockCount = (rows + ColumnBlock::kRows - 1) / ColumnBlock::kRows;
    const auto blockBytes = static_cast<std::uint64_t>(tailStart - expected.size());
    if (blockBytes < kBlockOwnBytes * blockCount + rows || blockBytes > kBlockOwnBytes * blockCount + 8 * rows)
        return std::nullopt;
    // The texts of the entries are the data file's, in UTF-8 at most three
    // bytes for each byte there.
    const std::uint64_t mostTail = kTailStartBytes + kMostEntryBytes * entryCount + 3 * dataBytes + 4 + 8 * blockCount + 8;
    const auto tailBytes = static_cast<std::uint64_t>(size - 8 - tailStart);
    if (tailBytes > mostTail)
        return std::nullopt;
    const QByteArray tail = readAt(file, tailStart, static_cast<qint64>(tailBytes));
    Reader r(tail);
    r.get<std::uint64_t>();
    reader.m_fieldType = r.get<std::int32_t>();
    r.get<std::uint32_t>();
    if (!r.ok() || entryCount > r.left())
        return std::nullopt;
    reader.m_entries = std::make_unique<std::vector<ColumnEntry>>();
    reader.m_entries->reserve(entryCount);
    for (std::uint32_t i = 0; i < entryCount; ++i) {
        const auto entry = getEntry(r);
        if (!entry || !r.ok())
            return std::nullopt;
        reader.m_entries->push_back(*entry);
    }
    if (!r.ok() || r.get<std::uint32_t>() != blockCount || blockCount > r.left() / sizeof(qint64))
        return std::nullopt;
    // The blocks follow one another from the head's end to the tail, each
    // as long as its rows in one of the forms.
    for (std::uint64_t i = 0; i < blockCount; ++i)
        reader.m_blockStarts.push_back(r.get<qint64>());
    for (std::uint64_t i = 0; i < blockCount; ++i) {
        const qint64 begin = reader.m_blockStarts[i];
        const qint64 end = i + 1 < blockCount ? reader.m_blockStarts[i + 1] : tailStart;
        const std::uint64_t blockRows = i + 1 < blockCount ? ColumnBlock::kRows : rows - i * ColumnBlock::kRows;
        const qint64 payload = end - begin - kBlockOwnBytes;
        if ((i == 0 && begin != expected.size()) || end <= begin
            || (std::uint64_t(payload) != blockRows && std::uint64_t(payload) != 2 * blockRows && std::uint64_t(payload) != 8 * blockRows))
            return std::nullopt;
    }
    if (blockCount == 0 && tailStart != expected.size())
        return std::nullopt;
    if (!r.sealed() || r.left() != 0)
        return std::nullopt;
    reader.m_rows = static_cast<std::size_t>(rows);
    reader.m_tailStart = tailStart;
    return reader;
}

bool ColumnFileReader::isColumnFile(const QString& path)
{
    const std::unique_ptr<QFile> file = openRegular(path);
    return file && isHead(file->read(kMostHeadBytes));
}

std::optional<ColumnBlock> ColumnFileReader::block(std::size_t index) const
{
    if (index >= m_blockStarts.size())
        return std::nullopt;
    const qint64 start = m_blockStarts[index];
    const qint64 end = index + 1 < m_blockStarts.size() ? m_blockStarts[index + 1] : m_tailStart;
    const QByteArray bytes = readAt(*m_file, start, end - start);
    Reader r(bytes);
    const auto form = r.get<std::uint8_t>();
    const auto rows = r.get<std::uint32_t>();
    const std::size_t expectedRows = index + 1 < m_blockStarts.size() ? ColumnBlock::kRows : m_rows - index * ColumnBlock::kRows;
    if (!r.ok() || !isForm(form) || rows != expectedRows || r.left() < sizeof(std::uint64_t))
        return std::nullopt;
    const qsizetype payloadSize = bytes.size() - kBlockStartBytes - qsizetype(sizeof(std::uint64_t));
    std::uint64_t seal;
    std::memcpy(&seal, bytes.constData() + bytes.size() - sizeof seal, sizeof seal);
    const QByteArrayView payload = QByteArrayView(bytes).sliced(kBlockStartBytes, payloadSize);
    if (seal != blockSeal(QByteArrayView(bytes).first(kBlockStartBytes), payload))
        return std::nullopt;
    ColumnBlock block(static_cast<ColumnBlock::Form>(form), bytes, payload, rows, m_entries.get());
    if (!block.valid())
        return std::nullopt;
    return block;
}

} // namespace vty::analysis
