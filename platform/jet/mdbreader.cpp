/*
 * Walks the tables of a Jet file through libmdb and turns their rows into JetValue variants.
 * MdbDatabase opens the file and loads the catalogue; openTable picks an entry and hands its
 * definition to an MdbTableReader. Each call of next moves through the data pages with
 * advanceToRow, cracks one row into the field slots and converts them with readValue, which uses
 * textOf and readLongValue for text and long values. Rows are read straight from the page buffer
 * of the libmdb handle, so finish with one reader before opening or stepping another of the same
 * database.
 */
#include "mdbreader.h"

#include "jeterror.h"
#include "jetvalues.h"
#include "littleendian.h"

#include <QFile>

#include <mdbtools.h>

#include <cstring>

namespace vty::jet {

// Closes libmdb's handle also when the MdbDatabase constructor throws after mdb_open, where
// ~MdbDatabase would not run.
struct MdbDatabase::Handle {
    MdbHandle* mdb = nullptr;
    ~Handle()
    {
        if (mdb)
            mdb_close(mdb);
    }
};

namespace {

// The row start that mdb_find_row gives carries flags above a 13-bit page offset: 0x4123 is a
// deleted row at offset 0x123.
constexpr int kDeletedRow = 0x4000;
constexpr int kRowOffsetMask = 0x1FFF;
// The field of a long value opens with 12 bytes: bytes 0 to 3 hold length and flags, bytes 4 to 7
// the page and row of the content. The top two bits of the first number are the flags, so
// 0x40000500 means 1280 bytes in a single row.
constexpr int kLongValueHeader = 12;
constexpr std::uint32_t kInlineValue = 0x80000000u;
constexpr std::uint32_t kSinglePageValue = 0x40000000u;
constexpr std::uint32_t kLengthMask = 0x3FFFFFFFu;

// Accepts the several spellings of a set property; any other text counts as no, and only an absent
// property gives the fallback.
bool propertyIsYes(const MdbColumn* column, const char* name, bool fallback)
{
    const char* value = mdb_col_get_prop(column, name);
    if (!value)
        return fallback;
    return g_ascii_strcasecmp(value, "yes") == 0 || g_ascii_strcasecmp(value, "true") == 0
        || std::strcmp(value, "1") == 0 || std::strcmp(value, "-1") == 0;
}

// NULL and values of another type give an empty text, so absent catalogue fields need no case of
// their own.
QString toText(const JetValue& value)
{
    if (const auto* text = std::get_if<QString>(&value))
        return *text;
    return {};
}

std::int64_t toInteger(const JetValue& value)
{
    if (const auto* number = std::get_if<std::int64_t>(&value))
        return *number;
    return 0;
}

} // namespace

// Members are initialised in declaration order, so the header is inspected before libmdb opens the
// file.
MdbDatabase::MdbDatabase(const QString& path)
    : m_path(path), m_info(inspectJetFile(path)), m_handle(std::make_unique<Handle>())
{
    m_handle->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!m_handle->mdb)
        throw JetError(JetErrorKind::Corrupt, path,
                       QStringLiteral("the database cannot be opened; the file is damaged"));
    if (!mdb_read_catalog(m_handle->mdb, MDB_ANY))
        throw JetError(JetErrorKind::Corrupt, path,
                       QStringLiteral("the list of tables cannot be read; the file is damaged"));
}

// Defined here because unique_ptr needs the complete Handle to delete it.
MdbDatabase::~MdbDatabase() = default;

// Reads MSysObjects like any other table. `at` holds the column positions in the order of the name
// list, -1 for an absent one, and field() below uses the same numbering, so the list and the
// numbers must change together.
std::vector<JetObject> MdbDatabase::objects()
{
    auto table = openTable(QStringLiteral("MSysObjects"));
    std::vector<int> at;
    for (const char* name :
         {"Id", "Name", "Type", "Flags", "Database", "ForeignName", "Connect"}) {
        int found = -1;
        for (std::size_t i = 0; i < table->columns().size(); ++i) {
            if (table->columns()[i].name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                found = static_cast<int>(i);
        }
        at.push_back(found);
    }
    // Only Id, Name and Type are indispensable; the other four may be absent and then read as 0 or
    // an empty text.
    if (at[0] < 0 || at[1] < 0 || at[2] < 0)
        throw JetError(JetErrorKind::Corrupt, m_path,
                       QStringLiteral("the system catalogue is incomplete; the file is damaged"));
    auto field = [&](const JetRow& row, int which) {
        return at[which] < 0 ? JetValue{} : row[static_cast<std::size_t>(at[which])];
    };
    std::vector<JetObject> objects;
    JetRow row;
    while (table->next(row)) {
        JetObject object;
        object.id = toInteger(field(row, 0));
        object.name = toText(field(row, 1));
        object.type = static_cast<int>(toInteger(field(row, 2)));
        object.flags = toInteger(field(row, 3));
        object.database = toText(field(row, 4));
        object.foreignName = toText(field(row, 5));
        object.connect = toText(field(row, 6));
        objects.push_back(object);
    }
    return objects;
}

// Takes the first table or system table whose name matches exactly, case included. The reader owns
// the definition once it is built; before that a failure has to free it here. The reader also
// keeps a reference to this database, which must outlive it.
std::unique_ptr<MdbTableReader> MdbDatabase::openTable(const QString& name)
{
    // Forms and reports may share a table's name: look for a table only.
    const QByteArray utf8 = name.toUtf8();
    MdbCatalogEntry* entry = nullptr;
    GPtrArray* catalog = m_handle->mdb->catalog;
    for (unsigned i = 0; catalog && i < catalog->len && !entry; ++i) {
        auto* candidate = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
        const bool isTable = candidate->object_type == MDB_TABLE
            || candidate->object_type == MDB_SYSTEM_TABLE;
        if (isTable && g_strcmp0(candidate->object_name, utf8.constData()) == 0)
            entry = candidate;
    }
    MdbTableDef* table = entry ? mdb_read_table(entry) : nullptr;
    if (!table)
        throw JetError(JetErrorKind::Corrupt, m_path,
                       QStringLiteral("table \"%1\" cannot be read; the file is damaged").arg(name));
    if (!mdb_read_columns(table)) {
        mdb_free_tabledef(table);
        throw JetError(JetErrorKind::Corrupt, m_path,
                       QStringLiteral("the fields of table \"%1\" cannot be read; the file is "
                                      "damaged")
                           .arg(name));
    }
    // Has to come before the reader is made, because its constructor copies the indexes from
    // table->indices.
    mdb_read_indices(table);
    return std::make_unique<MdbTableReader>(*this, table);
}

// Keeps MdbField out of the header, which only forward-declares libmdb's table type.
struct MdbTableReader::FieldSlots {
    std::vector<MdbField> items;
};

// Translates libmdb's columns and indexes once. m_columns keeps libmdb's order, since readValue
// uses one number for both m_columns and table->columns.
MdbTableReader::MdbTableReader(MdbDatabase& database, MdbTableDef* table)
    : m_database(database), m_table(table), m_fields(std::make_unique<FieldSlots>())
{
    // A table without columns still gets one slot, so that items.data() points to a real element.
    m_fields->items.resize(std::max(1u, table->num_cols));
    for (unsigned i = 0; i < table->num_cols; ++i) {
        const auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        JetColumn jet;
        jet.name = QString::fromUtf8(column->name);
        jet.type = column->col_type;
        jet.size = column->col_size;
        if (jet.type == JetText && database.version() != JetVersion::Jet3)
            jet.size /= 2;  // two bytes a character from Jet 4 on
        jet.autoNumber = column->is_long_auto != 0;
        jet.required = propertyIsYes(column, "Required", false);
        // Without the property, text and memo fields count as allowing an empty string and other
        // types do not.
        jet.allowZeroLength = propertyIsYes(column, "AllowZeroLength", jet.type == JetMemo
                                                || jet.type == JetText);
        m_columns.push_back(jet);
    }
    for (unsigned i = 0; table->indices && i < table->indices->len; ++i) {
        const auto* index = static_cast<MdbIndex*>(g_ptr_array_index(table->indices, i));
        if (index->index_type == 2)  // the referencing side of a relationship
            continue;
        JetIndex jet;
        jet.name = QString::fromUtf8(index->name);
        jet.unique = (index->flags & MDB_IDX_UNIQUE) != 0;
        for (unsigned k = 0; k < index->num_keys && k < MDB_MAX_IDX_COLS; ++k) {
            // libmdb counts key columns from 1, m_columns from 0. Positions outside the column
            // list are dropped, and an index left without columns is not reported.
            const int position = index->key_col_num[k] - 1;
            if (position >= 0 && position < static_cast<int>(m_columns.size()))
                jet.columns.push_back(position);
        }
        if (!jet.columns.empty())
            m_indexes.push_back(jet);
    }
}

MdbTableReader::~MdbTableReader()
{
    mdb_free_tabledef(m_table);
}

// The count recorded in the table definition, which next compares with the rows it delivered.
std::int64_t MdbTableReader::declaredRowCount() const
{
    return m_table->num_rows;
}

// Callers rely on this not returning: the code after a failed check uses the value as if it had
// passed.
void MdbTableReader::damaged(const QString& what) const
{
    throw JetError(JetErrorKind::Corrupt, m_database.path(),
                   QStringLiteral("table \"%1\": %2; the file is damaged or truncated")
                       .arg(QString::fromUtf8(m_table->name), what));
}

// Makes sure the page buffer holds row m_nextRow, loading further pages as long as the current one
// is used up; pages with no rows are passed over this way. The row is not consumed here: next does
// that by raising m_nextRow. Once m_finished is set the answer stays false.
bool MdbTableReader::advanceToRow()
{
    MdbHandle* mdb = m_table->entry->mdb;
    // The first page is loaded only when a row is asked for; m_pageRows and m_nextRow mean nothing
    // before that.
    if (!m_started) {
        m_started = true;
        mdb_rewind_table(m_table);
        if (!mdb_read_next_dpg(m_table)) {
            m_finished = true;
            return false;
        }
        // Counts deleted rows too; next filters them out.
        m_pageRows = mdb_get_int16(mdb->pg_buf, mdb->fmt->row_count_offset);
        m_nextRow = 0;
    }
    while (!m_finished) {
        if (m_nextRow < m_pageRows)
            return true;
        if (!mdb_read_next_dpg(m_table)) {
            m_finished = true;
            break;
        }
        m_pageRows = mdb_get_int16(mdb->pg_buf, mdb->fmt->row_count_offset);
        m_nextRow = 0;
    }
    return false;
}

// Rows that cannot be found, are empty, are marked deleted or cannot be cracked are passed over
// without an error; only the count at the end tells whether live rows are missing.
bool MdbTableReader::next(JetRow& row)
{
    MdbHandle* mdb = m_table->entry->mdb;
    MdbField* fields = m_fields->items.data();
    while (advanceToRow()) {
        // Raised before the checks, so that a skipped row is not tried again.
        const int rowNumber = m_nextRow++;
        int start = 0;
        size_t size = 0;
        if (mdb_find_row(mdb, rowNumber, &start, &size) != 0 || size == 0)
            continue;
        if (start & kDeletedRow)
            continue;
        // The flags have to go before the start can serve as an offset into the page.
        start &= kRowOffsetMask;
        if (m_table->num_cols == 0 || mdb_crack_row(m_table, start, size, fields) < 0)
            continue;
        row.assign(m_columns.size(), JetValue{});
        for (unsigned i = 0; i < m_table->num_cols; ++i) {
            // Values are placed by the slot's own colnum rather than by i, so that positions in
            // row match columns().
            const MdbField& field = fields[i];
            row[static_cast<std::size_t>(field.colnum)]
                = readValue(field.colnum, field.is_null != 0, field.start, field.siz);
        }
        ++m_rowsRead;
        return true;
    }
    // Rows skipped above show up here: with 10 declared and 9 delivered the call throws. More rows
    // than declared are accepted.
    if (m_rowsRead < declaredRowCount())
        damaged(QStringLiteral("%1 of %2 rows could be read").arg(m_rowsRead).arg(declaredRowCount()));
    return false;
}

// Converts one slot of the current row; start and size refer to the page buffer. A type code
// without a case of its own reads as NULL.
JetValue MdbTableReader::readValue(int column, bool isNull, int start, int size)
{
    MdbHandle* mdb = m_table->entry->mdb;
    const JetColumn& jet = m_columns[static_cast<std::size_t>(column)];
    // A Boolean has no bytes of its own, its value is its bit in the row's null mask. "Null"
    // therefore means False, and this test must come before the general one.
    if (jet.type == JetBoolean)
        return std::int64_t(isNull ? 0 : -1);
    if (isNull)
        return {};
    const int pageSize = static_cast<int>(mdb->fmt->pg_size);
    // Checked before `data` is formed, since the numbers come from the file: on a 4096-byte page,
    // start 4090 with size 8 would end at 4098 and is refused.
    if (start < 0 || size < 0 || start + size > pageSize)
        damaged(QStringLiteral("a value of field \"%1\" lies outside its page").arg(jet.name));
    const unsigned char* data = mdb->pg_buf + start;
    // The fixed-width reads below do not look at size, so each calls this first.
    auto needs = [&](int width) {
        if (size < width)
            damaged(QStringLiteral("a value of field \"%1\" is cut short").arg(jet.name));
    };
    switch (jet.type) {
    case JetByte:
        needs(1);
        return std::int64_t(data[0]);
    case JetInteger:
        needs(2);
        // The 16-bit cast restores the sign: bytes FE FF give 65534, which becomes -2.
        return std::int64_t(static_cast<std::int16_t>(data[0] | data[1] << 8));
    case JetLong:
    case JetComplex:
        needs(4);
        return std::int64_t(static_cast<std::int32_t>(readUInt32(data)));
    case JetCurrency:
        needs(8);
        // Currency is an integer of ten-thousandths: 12345 stands for 1.2345.
        return static_cast<double>(readInt64(data)) / 10000.0;
    case JetSingle:
        needs(4);
        return singleAsShown(readFloat(data));
    case JetDouble:
        needs(8);
        return readDouble(data);
    case JetDate:
        needs(8);
        return jetDateText(readDouble(data));
    case JetGuid: {
        needs(16);
        char* text = mdb_uuid_to_string(mdb->pg_buf, start);
        QString guid = QString::fromLatin1(text);
        g_free(text);
        return guid;
    }
    case JetNumeric: {
        // mdb_numeric_to_string is given the start but not the size, so the width must be checked
        // before the call.
        needs(17);
        MdbColumn* col = static_cast<MdbColumn*>(g_ptr_array_index(m_table->columns, column));
        char* text = mdb_numeric_to_string(mdb, start, col->col_scale, col->col_prec);
        // g_ascii_strtod reads a decimal point whatever the locale; a null text counts as 0.
        const double value = text ? g_ascii_strtod(text, nullptr) : 0.0;
        g_free(text);
        return value;
    }
    case JetBinary:
        // Copies the bytes, because the page buffer is overwritten when the next page is read.
        return QByteArray(reinterpret_cast<const char*>(data), size);
    case JetText:
        return textOf(data, size, false, nullptr);
    case JetMemo: {
        const QByteArray bytes = readLongValue(start, size);
        QByteArray binary;
        QString text = textOf(reinterpret_cast<const unsigned char*>(bytes.constData()),
                              static_cast<int>(bytes.size()), true, &binary);
        // Still null unless textOf recognised the content as bytes; an empty memo therefore comes
        // back as text.
        if (!binary.isNull())
            return binary;
        return text;
    }
    case JetLongBinary:
        return readLongValue(start, size);
    default:
        return {};
    }
}

// Jet 3 text goes through libmdb's character conversion, later text through decodeJet4Text. With
// memo set, binary must not be null: it receives content that turns out to be bytes, and the
// returned text is then empty.
QString MdbTableReader::textOf(const unsigned char* data, int size, bool memo, QByteArray* binary)
{
    if (size == 0)
        return QStringLiteral("");
    if (m_database.version() != JetVersion::Jet3) {
        const std::u16string units = decodeJet4Text(data, static_cast<std::size_t>(size));
        if (memo) {
            // Judged after decoding, because such a memo holds one character for each original
            // byte.
            if (auto bytes = binaryMemoFromText(units)) {
                *binary = *bytes;
                return {};
            }
        }
        return QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
    }
    if (memo) {
        if (auto bytes = binaryMemoFromBytes(data, static_cast<std::size_t>(size))) {
            *binary = *bytes;
            return {};
        }
    }
    // One input byte can need up to three bytes of UTF-8; the rest is spare, so 10 bytes get a
    // buffer of 34.
    QByteArray utf8(size * 3 + 4, Qt::Uninitialized);
    const int length = mdb_unicode2ascii(m_table->entry->mdb, reinterpret_cast<const char*>(data),
                                         static_cast<size_t>(size), utf8.data(),
                                         static_cast<size_t>(utf8.size()));
    // Clamped at both ends: a negative result gives an empty text, and a large one cannot reach
    // past the buffer.
    return QString::fromUtf8(utf8.constData(), std::max(0, std::min<int>(length, utf8.size())));
}

// Fetches a memo or long binary value from one of three places: behind the header in the row
// itself, in one row elsewhere, or in a chain of rows. Content from elsewhere has exactly the
// recorded length or the call throws.
QByteArray MdbTableReader::readLongValue(int start, int size)
{
    MdbHandle* mdb = m_table->entry->mdb;
    if (size < kLongValueHeader)
        damaged(QStringLiteral("a long value has no header"));
    const unsigned char* header = mdb->pg_buf + start;
    const std::uint32_t lengthField = readUInt32(header);
    const std::uint32_t length = lengthField & kLengthMask;
    if (lengthField & kInlineValue) {
        // The smaller length keeps the copy inside the field: a size of 40 leaves 28 bytes, even
        // if the header records more.
        return QByteArray(reinterpret_cast<const char*>(header + kLongValueHeader),
                          std::min<int>(size - kLongValueHeader, static_cast<int>(length)));
    }
    QByteArray value;
    // libmdb packs the row number into the low byte and the page number above it; 0 means there is
    // no further row.
    std::uint32_t pageRow = readUInt32(header + 4);
    const bool singlePage = (lengthField & kSinglePageValue) != 0;
    if (!singlePage && (lengthField & ~kLengthMask) != 0)
        damaged(QStringLiteral("a long value has unknown flags"));
    // A chain cannot have more links than pages hold bytes: guards against loops.
    const std::uint32_t maxLinks = length / 64 + 2;
    // A recorded length of 6400 allows 102 links. The length alone would not end a loop, since a
    // link of just 4 bytes adds no content.
    for (std::uint32_t link = 0; link < maxLinks && value.size() < qsizetype(length); ++link) {
        void* buffer = nullptr;
        int offset = 0;
        size_t rowLength = 0;
        if (pageRow == 0 || mdb_find_pg_row(mdb, static_cast<int>(pageRow), &buffer, &offset, &rowLength) != 0)
            damaged(QStringLiteral("a long value points to a missing page"));
        const auto* row = static_cast<const unsigned char*>(buffer) + offset;
        if (singlePage) {
            value.append(reinterpret_cast<const char*>(row), static_cast<qsizetype>(rowLength));
            break;
        }
        if (rowLength < 4)
            damaged(QStringLiteral("a long value has a broken link"));
        // A chained row begins with the pointer to the next one; its content starts at the fifth
        // byte.
        pageRow = readUInt32(row);
        value.append(reinterpret_cast<const char*>(row + 4), static_cast<qsizetype>(rowLength - 4));
        if (pageRow == 0)
            break;
    }
    // A chain that ends early is an error, while surplus bytes of the last row are cut off below.
    if (value.size() < qsizetype(length))
        damaged(QStringLiteral("a long value is shorter than recorded"));
    value.truncate(static_cast<qsizetype>(length));
    return value;
}

} // namespace vty::jet
