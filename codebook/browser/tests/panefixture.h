#pragma once
// Test texts are plain literals.
#undef QT_NO_CAST_FROM_ASCII
// The small codebook of the tree tests with the optional attachment columns
// of tkey_Variable: show cards (one good, one missing, one broken), a stored
// frequency table, a malformed table, stored graphs in both forms, and a
// doubled assignment row.
#include "../../tree/tests/codebookfixture.h"
#include "graphstring.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

namespace vty::browser::panefixture {

inline QByteArray pictureBytes(const char* format, QColor colour, QSize size = {60, 40})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline const char* kTable = R"("Einkommen";Freq;;;3;3;"Wert";"1";"2";"Label";"niedrig";"hoch";"Anzahl";"12";"30";wgt_re;)";
inline const char* kLayout = "3;3;600;2000;900;240;240;240;4;0;0;4;0;0;4;0;0;7;1;7;";
inline const char* kCrosstab = R"("Beruf nach Geschlecht";Xtab;S;;3;3;"";"";"1";"";"";"Arbeiter";"m";"Männer";"40,0";wgt_re;)";
inline const char* kGraphLayout = "\"Einkommen\";6900;4200;\"1 = niedrig\r\n2 = hoch\";";

// The codebook of the tree tests, its tkey_Variable made anew with the
// attachment columns, and the show-card files beside it.
inline std::shared_ptr<vty::dao::Database> makeCodebook(const QString& name)
{
    auto db = vty::tree::fixture::makeCodebook(name);
    const QString folder = QFileInfo(db->name()).absolutePath();
    db->execute("DROP TABLE tkey_Variable");
    db->execute("CREATE TABLE tkey_Variable(fi_StudyNo TEXT COLLATE NOCASE, id_VarName TEXT COLLATE NOCASE,"
                " dt_VarLabel TEXT, dt_EnVarLabel TEXT, dt_QuestionText TEXT, dt_EnQuestionText TEXT, dt_Position INTEGER,"
                " dt_VarGroup INTEGER, dt_FileNameShowCard TEXT, dt_FileNameEnShowCard TEXT, dt_Table TEXT,"
                " dt_TableLayout TEXT, dt_Graph BLOB, dt_GraphLayout TEXT)");
    const QByteArray graph = pictureBytes("JPEG", QColor(200, 30, 30), {90, 60});
    const QString insert = "INSERT INTO tkey_Variable VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
    db->execute(insert, {"S1", "v2", "Einkommen", "Income", "Wie hoch?", "How much?", 2, 1, "card1.png", "card1_en.png",
                         kTable, kLayout, graph, kGraphLayout});
    db->execute(insert, {"S1", "v1", "Alter", "Age", "Wie alt?", QVariant(), 1, 2, "missing.png", QVariant(), QVariant(),
                         QVariant(), QVariant(), QVariant()});
    db->execute(insert, {"S2", "v1", "Alter 2", QVariant(), QVariant(), QVariant(), 1, QVariant(), "broken.png", QVariant(),
                         kCrosstab, QVariant(), QVariant(), QVariant()});
    db->execute(insert, {"S2", "beruf", "Beruf", "Occupation", "Was arbeiten Sie?", "What is your job?", 2, 1, QVariant(),
                         QVariant(), "Fehler", "1;1;", vty::resultstrings::legacyGraphText(graph), QVariant()});
    // A doubled assignment row lists the category once.
    db->execute("INSERT INTO trel_VariableTopic VALUES(2,'S1','v2',NULL,NULL)");
    db->execute("INSERT INTO trel_VariableTopic VALUES(4,'S1','v2',NULL,NULL)");
    db->tableDefs().refresh();
    vty::test::writeFile(folder + "/S1/card1.png", pictureBytes("PNG", QColor(20, 160, 60)));
    vty::test::writeFile(folder + "/S1/CARD1_EN.PNG", pictureBytes("PNG", QColor(20, 60, 200)));
    vty::test::writeFile(folder + "/S2/broken.png", "this is no picture");
    return db;
}

} // namespace vty::browser::panefixture
