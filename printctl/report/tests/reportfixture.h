#pragma once
// A small codebook for the report tests, written field by field so that
// every expected value can be read off this file:
//
// tkey_Database  "Testkodebuch" / "Test codebook", descriptions DE/EN
// tsys_Options   Studien (Study, type 1), Themen (Topic, type 2);
//                group info on ("Fragengruppe" / "Question group")
// tkey_Study     1 "Gruppe" (fid 0) > S1 (2001), S2 (2002), S3 (2003);
//                S2 has no English title (Null)
// tkey_VarGroups 1 "Einstellungen" / "Attitudes"
// tkey_Variable  S1: a (card.png, card_en.png), b (card.png, card_en.png),
//                    c (a stored table and a stored graph)
//                S2: b, A (the "a" of S1 written in capitals), x
//                S3: x, y (English label Null)
// tkey_Topic     1 Politik/Politics (fid 0): 2 Wahlen/Elections and
//                3 Interesse/Interest, both order 1; 4 Leer/Empty (fid 0)
// trel_VariableTopic  1: S1 a; 2: S1 b, S2 b; 3: S1 c
// qry_TopicVariable   the variables of a node (as the program stores it)
// S1/card.png 600 x 400 pixels, S1/card_en.png 300 x 150 pixels
//
// Positions: S1 a 1, b 2, c 3; S2 b 1, A 2, x 3; S3 x 1, y 2.

#include <QByteArray>
#include <QString>

namespace vty::printctl::test {

struct ReportFixture {
    QString folder;   // the codebook's folder (show cards below it)
    QString codebook; // the codebook file
};

// Writes the fixture into a fresh folder below the test's user folder.
ReportFixture writeReportFixture(const QString& name);

// The stored table of S1 c, as stored (content "<TableEnd>" layout).
QString fixtureStoredTable();

// The stored graph of S1 c in a written fixture codebook, as the print
// control gets it (picture "<GraphEnd>" layout).
QByteArray fixtureStoredGraph(const QString& codebook);

} // namespace vty::printctl::test
