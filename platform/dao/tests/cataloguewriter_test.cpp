// The catalogue rows as the layer reads them back: a table made through
// TableDefs and the same table written by a file writer without the layer
// (CatalogueWriter on a connection of its own) record every field alike,
// with Jet's type, size, attribute bits and rules, and the creation order of
// tables, links and queries.
#include "fixture.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace vty::dao;
using fixture::errorOf;

namespace {

// One field as it is handed to a FieldDef, followed by what it must read back as. The rows of
// kFields are initialised by position, and neighbouring members share a type, so a member moved or
// inserted here shifts values between columns without a compiler error.
struct FieldCase {
    const char* name;
    int type;
    int size;
    // A Long given 0 reads back as dbFixedField | dbUpdatableField. ID, given dbAutoIncrField,
    // gains dbFixedField but not dbUpdatableField, unlike the other rows.
    int givenAttributes;
    bool required;
    bool allowZeroLength;
    // read back through the layer
    int attributes;
    bool readRequired;
    // Differs from the given flag for dt_Flag: true is asked for, but a Boolean field reads back
    // false. For the text and memo rows the given value survives.
    bool readAllowZeroLength;
};

// What Jet reports for these fields of a table.
const FieldCase kFields[] = {
    {"ID", dbLong, 0, dbAutoIncrField, false, false, dbFixedField | dbAutoIncrField, false, false},
    {"fid", dbLong, 0, 0, true, false, dbFixedField | dbUpdatableField, true, false},
    {"dt_Name", dbText, 50, 0, false, false, dbVariableField | dbUpdatableField, false, false},
    {"dt_Label", dbText, 255, 0, false, true, dbVariableField | dbUpdatableField, false, true},
    {"dt_Code", dbText, 8, dbFixedField, false, false, dbFixedField | dbUpdatableField, false, false},
    {"dt_Desc", dbMemo, 0, 0, false, true, dbVariableField | dbUpdatableField, false, true},
    {"dt_Link", dbMemo, 0, dbHyperlinkField, false, false, dbVariableField | dbUpdatableField | dbHyperlinkField, false, false},
    {"dt_Flag", dbBoolean, 0, 0, false, true, dbFixedField | dbUpdatableField, false, false},
    {"dt_Weight", dbDouble, 0, 0, false, false, dbFixedField | dbUpdatableField, false, false},
    {"dt_Graph", dbLongBinary, 0, 0, false, false, dbVariableField | dbUpdatableField, false, false},
};

// Uses the given half of kFields, so both ways of making tsys_Made start from the same
// definitions. The order is that of the array, which expectJetFields relies on when it pairs
// fields by index.
std::vector<FieldDef> fieldDefs()
{
    std::vector<FieldDef> fields;
    for (const FieldCase& c : kFields) {
        FieldDef field(QString::fromLatin1(c.name), c.type, c.size);
        field.setAttributes(c.givenAttributes);
        field.setRequired(c.required);
        field.setAllowZeroLength(c.allowZeroLength);
        fields.push_back(field);
    }
    return fields;
}

// A file written as the Jet reader and the sample generator write theirs.
class DirectFile {
public:
    // A file left by an earlier run is removed first; otherwise its tables would still be there
    // when the catalogue tables are created. The checks are EXPECT because ASSERT returns from the
    // function and cannot be used in a constructor.
    explicit DirectFile(const QString& path)
    {
        QFile::remove(path);
        EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &m_db), SQLITE_OK);
        registerJetSql(m_db);
        EXPECT_EQ(createCatalogueTables(m_db), SQLITE_OK);
    }
    ~DirectFile() { sqlite3_close(m_db); }
    DirectFile(const DirectFile&) = delete;
    DirectFile& operator=(const DirectFile&) = delete;
    // Each call gives a new writer on the one connection, so a writer must not be used after its
    // DirectFile has closed it.
    CatalogueWriter writer() const { return CatalogueWriter(m_db); }

private:
    sqlite3* m_db = nullptr;
};

// Compares a table with the read-back half of kFields, position by position. The ASSERT leaves
// this function only, so a calling test goes on after a wrong field count.
void expectJetFields(TableDef& table)
{
    // Guards the loop below, which uses the table's own count to index kFields and would run past
    // the array if the table had more fields.
    ASSERT_EQ(table.fields().count(), static_cast<int>(std::size(kFields)));
    for (int i = 0; i < table.fields().count(); ++i) {
        const FieldCase& c = kFields[i];
        SCOPED_TRACE(c.name);
        const auto field = table.fields().item(i);
        EXPECT_EQ(field->name(), QString::fromLatin1(c.name));
        EXPECT_EQ(field->type(), c.type);
        // A size is kept for text alone: 50 for dt_Name and 8 for dt_Code, but 0 for dt_Weight.
        EXPECT_EQ(field->size(), c.type == dbText ? c.size : 0);
        EXPECT_EQ(field->attributes(), c.attributes);
        EXPECT_EQ(field->required(), c.readRequired);
        EXPECT_EQ(field->allowZeroLength(), c.readAllowZeroLength);
    }
}

} // namespace

TEST(CatalogueWriter, ATableMadeThroughTheLayerRecordsJetsFieldAttributesAndRules)
{
    const QString folder = fixture::folder(QStringLiteral("writer_layer"));
    auto db = DBEngine::instance().createDatabase(folder + QStringLiteral("/made.trvx"));
    auto def = db->createTableDef(QStringLiteral("tsys_Made"));
    for (const FieldDef& field : fieldDefs())
        def->fields().append(std::make_shared<FieldDef>(field));
    db->tableDefs().append(def);
    // Closed and opened again so that the attributes compared below come from the file and not
    // from the FieldDef objects just appended.
    db->close();

    auto reopened = DBEngine::instance().openDatabase(folder + QStringLiteral("/made.trvx"));
    auto table = reopened->tableDefs().item(QStringLiteral("tsys_Made"));
    expectJetFields(*table);
    // A recordset's fields carry the same bits.
    auto rs = reopened->openRecordset(QStringLiteral("tsys_Made"));
    EXPECT_EQ(rs->field(QStringLiteral("dt_Name")).attributes(), dbVariableField | dbUpdatableField);
    EXPECT_EQ(rs->field(QStringLiteral("ID")).attributes(), dbFixedField | dbAutoIncrField);
    reopened->close();
}

TEST(CatalogueWriter, AFileWrittenWithoutTheLayerReadsBackAsTheLayerMadeIt)
{
    const QString path = fixture::folder(QStringLiteral("writer_direct")) + QStringLiteral("/direct.trvx");
    {
        // The block ends the writer's connection before the layer opens the same file.
        DirectFile file(path);
        file.writer().createTable(QStringLiteral("tsys_Made"), fieldDefs());
        // This test makes no S1.mdb: what counts is the record of the link, its attributes and its
        // place between the two tables.
        file.writer().addLink(QStringLiteral("S1_1"), dbAttachedTable, QStringLiteral(";DATABASE=S1.mdb"), QStringLiteral("S1_1"));
        file.writer().createTable(QStringLiteral("tkey_Keyed"), {FieldDef(QStringLiteral("id_Key"), dbText, 50)},
                                  {QStringLiteral("PRIMARY KEY(id_Key)"), RequiredFields::NotNull});
        file.writer().addQuery(QStringLiteral("qry_One"), QStringLiteral("SELECT * FROM tsys_Made;"));
        file.writer().addQuery(QStringLiteral("qry_Two"), QStringLiteral("SELECT * FROM tkey_Keyed;"));
    }
    auto db = DBEngine::instance().openDatabase(path);
    expectJetFields(*db->tableDefs().item(QStringLiteral("tsys_Made")));

    QStringList order;
    // Jet's own MSys tables are skipped. Sorted by name the rest would be S1_1, tkey_Keyed,
    // tsys_Made, so the expected list can come only from the order of creation, with the link
    // counted among the tables.
    for (int i = 0; i < db->tableDefs().count(); ++i)
        if (!db->tableDefs().item(i)->name().startsWith(QLatin1String("MSys")))
            order << db->tableDefs().item(i)->name();
    EXPECT_EQ(order, (QStringList{QStringLiteral("tsys_Made"), QStringLiteral("S1_1"), QStringLiteral("tkey_Keyed")}));
    EXPECT_EQ(db->tableDefs().item(QStringLiteral("S1_1"))->attributes(), dbAttachedTable);
    EXPECT_EQ(db->queryDefs().item(1)->name(), QStringLiteral("qry_Two"));
    EXPECT_EQ(db->queryDefs().item(QStringLiteral("qry_One"))->sql(), QStringLiteral("SELECT * FROM tsys_Made;"));

    // The table constraint holds.
    auto keyed = db->openRecordset(QStringLiteral("tkey_Keyed"));
    // The first pass stores "A" and must give 0; the second repeats the key and must be refused,
    // which shows that PRIMARY KEY(id_Key) reached the file.
    for (int i = 0; i < 2; ++i) {
        keyed->addNew();
        keyed->setValue(QStringLiteral("id_Key"), QStringLiteral("A"));
        EXPECT_EQ(errorOf([&] { keyed->update(); }), i == 0 ? 0 : err::DuplicateKey);
    }
    db->close();
}

TEST(CatalogueWriter, RequiredFieldsRefuseNullUnlessOnlyRecorded)
{
    const QString path = fixture::folder(QStringLiteral("writer_required")) + QStringLiteral("/required.trvx");
    FieldDef key(QStringLiteral("fi_StudyNo"), dbText, 50);
    key.setRequired(true);
    const FieldDef label(QStringLiteral("dt_Label"), dbText, 50);
    {
        DirectFile file(path);
        file.writer().createTable(QStringLiteral("tkey_Declared"), {key, label});
        // Same fields as tkey_Declared, but the required flag is only noted in the catalogue: the
        // field still reports required() while the table takes a Null.
        file.writer().createTable(QStringLiteral("tkey_Copied"), {key, label}, {{}, RequiredFields::RecordedOnly});
    }
    auto db = DBEngine::instance().openDatabase(path);
    for (const char* table : {"tkey_Declared", "tkey_Copied"}) {
        SCOPED_TRACE(table);
        EXPECT_TRUE(db->tableDefs().item(QString::fromLatin1(table))->fields().item(0)->required());
        auto rs = db->openRecordset(QString::fromLatin1(table));
        rs->addNew();
        rs->setValue(QStringLiteral("dt_Label"), QStringLiteral("ohne Studie"));
        // fi_StudyNo was not set in the new record. tkey_Declared refuses that with FieldRequired;
        // tkey_Copied stores the row.
        EXPECT_EQ(errorOf([&] { rs->update(); }), QLatin1String(table) == QLatin1String("tkey_Declared") ? err::FieldRequired : 0);
    }
    db->close();
}
