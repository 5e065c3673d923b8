// The data control and the list of a data-bound combo box.
#include "fixture.h"

#include <gtest/gtest.h>

using namespace vty::dao;
using fixture::errorOf;

TEST(DataControlTest, BindsToTheOpenDatabaseAndRunsItsSource)
{
    auto db = fixture::codebook(QStringLiteral("datacontrol"));
    DataControl control;
    // Naming a database that is already open must give the control that same Database object, not
    // a second one; the shared pointers are compared. There is no recordset before refresh().
    control.setDatabaseName(db->name());
    EXPECT_EQ(control.database(), db);
    EXPECT_EQ(control.recordset(), nullptr);

    const QString source = QStringLiteral("select * from [tkey_Variable] where [fi_StudyNo] = 'QK1919' order by dt_Position;");
    control.setRecordSource(source);
    control.setRecordsetType(DataControl::Dynaset);
    control.refresh();
    EXPECT_EQ(control.recordSource(), source);
    ASSERT_NE(control.recordset(), nullptr);
    EXPECT_EQ(control.recordset()->recordCount(), 2);

    // Writes through the control are seen by other readers at once.
    control.recordset()->edit();
    // The control stands on the first row by dt_Position, which is V5; the query below reads that
    // variable through a recordset of its own.
    control.recordset()->setValue(QStringLiteral("dt_VarLabel"), QStringLiteral("Sex"));
    control.recordset()->update();
    EXPECT_EQ(db->openRecordset(QStringLiteral("SELECT dt_VarLabel FROM tkey_Variable WHERE id_VarName = 'V5'"))->value(0).toString(),
              QStringLiteral("Sex"));

    // A rejected source is reported; the old recordset stays.
    Recordset* before = control.recordset();
    // Setting the source does nothing yet; refresh() raises the error. The pointer is the same
    // afterwards, so the old recordset may be dropped only once the new one has opened.
    control.setRecordSource(QStringLiteral("SELECT * FROM nowhere"));
    EXPECT_EQ(errorOf([&] { control.refresh(); }), err::InputTableNotFound);
    EXPECT_EQ(control.recordset(), before);

    // An empty source is no error: refresh() then clears the recordset.
    control.setRecordSource(QString());
    control.refresh();
    EXPECT_EQ(control.recordset(), nullptr);
}

TEST(DataControlTest, ComboListFollowsTheControlWithoutMovingIt)
{
    auto db = fixture::codebook(QStringLiteral("boundlist"));
    DataControl control;
    control.setDatabase(db);
    control.setRecordSource(QStringLiteral("SELECT * FROM tkey_Study WHERE dt_IsGroup = 0 ORDER BY id_StudyNo"));
    control.refresh();

    BoundListModel list;
    list.setRowSource(&control);
    list.setListField(QStringLiteral("dt_StudyTitle"));
    list.setBoundColumn(QStringLiteral("id_StudyNo"));
    // QK1919 and QK2000; the ROOT study is a group and is filtered out.
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.data(list.index(1)).toString(), QStringLiteral("Wahlstudie"));

    int changes = 0;
    QString seenInHandler;
    QObject::connect(&list, &BoundListModel::changed, [&] {
        ++changes;
        seenInHandler = list.text();
    });
    // Puts the control on row 1, so that a list which moved it to its own row 0 would be noticed
    // below.
    control.recordset()->moveLast();
    list.setBoundText(QStringLiteral("QK1919"));
    EXPECT_EQ(changes, 1); // the change handler ran inside the assignment
    EXPECT_EQ(seenInHandler, QStringLiteral("Bärenstudie"));
    EXPECT_EQ(list.currentRow(), 0);
    EXPECT_EQ(control.recordset()->absolutePosition(), 1); // the control did not move

    // Jet's SQL would find this key in any spelling, but the list does not: no row is current.
    list.setBoundText(QStringLiteral("qk1919")); // matched exactly
    EXPECT_EQ(list.currentRow(), -1);
    // The other direction: the shown text selects the row, and the bound value follows from it.
    list.setText(QStringLiteral("Wahlstudie"));
    EXPECT_EQ(list.boundText(), QStringLiteral("QK2000"));

    // The new row appears in the list only through requery(). QK3000 sorts last, so the bound
    // QK2000 stays at row 1.
    db->execute(QStringLiteral("INSERT INTO tkey_Study(id_StudyNo, dt_StudyTitle, dt_IsGroup) VALUES('QK3000', 'Neu', 0)"));
    control.requery();
    EXPECT_EQ(list.rowCount(), 3);
    EXPECT_EQ(list.currentRow(), 1); // the bound value is found again

    // A recordset set directly replaces the one from the source, and the list follows at once;
    // nullptr empties it.
    control.setRecordset(db->openRecordset(QStringLiteral("SELECT * FROM tkey_Study WHERE id_StudyNo = 'ROOT'"), dbOpenSnapshot));
    EXPECT_EQ(list.rowCount(), 1);
    control.setRecordset(nullptr);
    EXPECT_EQ(list.rowCount(), 0);
}
