/*
 * Checks the step from an engine's result grid to the strings kept in the codebook, and the
 * messages for results that cannot be written. The first test builds a small grid by hand, wraps
 * it in the table adapter and compares the content and layout strings character by character. The
 * second needs a session and the loaded text table first, then asks for the message of each listed
 * problem in German and English.
 */
#include <gtest/gtest.h>

#include "codebooksession.h"
#include "stores/resultgridtable.h"
#include "stores/storedresultmessages.h"
#include "texttable.h"

using namespace vty;
using resultstrings::WriteProblem;

namespace {

// A frequency table as the engine leaves it: a header row, two values.
engines::ResultGrid frequencyGrid()
{
    engines::ResultGrid grid(3, 3);
    grid.fixedRows = 1;
    grid.fixedCols = 1;
    grid.setText(0, 0, QStringLiteral("Wert"));
    grid.setText(0, 1, QStringLiteral("Label"));
    grid.setText(0, 2, QStringLiteral("Anzahl"));
    grid.setNumber(1, 0, 1, QStringLiteral("1"));
    grid.setText(1, 1, QStringLiteral("ja"));
    grid.setNumber(1, 2, 812, QStringLiteral("812"));
    grid.setNumber(2, 0, 2, QStringLiteral("2"));
    grid.setText(2, 1, QStringLiteral("nein; eher nicht"));
    grid.setNumber(2, 2, 688, QStringLiteral("688"));
    // One column and one row get sizes of their own; the others keep the defaults, which the
    // layout string gives as 1000 and 240.
    grid.setColWidth(1, 2400);
    grid.setRowHeight(0, 480);
    grid.setAlignment(1, 2, engines::align::RightCentre);
    grid.setColAlignment(0, engines::align::LeftCentre);
    grid.setColAlignment(2, engines::align::General);
    return grid;
}

} // namespace

TEST(ResultGridTable, WritesTheEnginesGridAsStoredStrings)
{
    const engines::ResultGrid grid = frequencyGrid();
    const analysis::ResultGridTable table(grid);
    const auto content = resultstrings::writeTableString(
        {QStringLiteral("Wahlabsicht"), resultstrings::TableKind::Frequency, {}, {}, QStringLiteral("wgt_re")}, table);
    ASSERT_TRUE(content.ok());
    // Cells are written column by column: "Wert", "1", "2", then "Label". The semicolon in "nein;
    // eher nicht" is kept, because the quotes mark where a cell ends.
    EXPECT_EQ(content.value, QStringLiteral("\"Wahlabsicht\";Freq;;;3;3;\"Wert\";\"1\";\"2\";\"Label\";\"ja\";"
                                            "\"nein; eher nicht\";\"Anzahl\";\"812\";\"688\";wgt_re;"));
    const auto layout = resultstrings::writeTableLayoutString(table);
    ASSERT_TRUE(layout.ok());
    // After the sizes come nine cell alignments, again by column: cell (1, 2) is at 2 * 3 + 1 = 7,
    // counted from 0, and holds 7. The last three are the column alignments 1, 0, 9.
    EXPECT_EQ(layout.value, QStringLiteral("3;3;1000;2400;1000;480;240;240;0;0;0;0;0;0;0;7;0;1;0;9;"));
}

TEST(StoredResultMessages, EveryProblemHasAMessageInBothLanguages)
{
    const WriteProblem problems[] = {WriteProblem::QuoteInTitle,         WriteProblem::CellEndsEarly,
                                     WriteProblem::SemicolonInWeight,    WriteProblem::SemicolonInExplanation,
                                     WriteProblem::MarkerInText,         WriteProblem::MarkerInPicture,
                                     WriteProblem::NumberOutOfRange,     WriteProblem::NoPicture,
                                     WriteProblem::NotReadable};
    vty::services::ScopedSession scoped;
    vty::services::LoadTextTable();
    for (const WriteProblem problem : problems) {
        scoped->setLanguage(vty::ui::Language::German);
        const QString german = analysis::storedResultMessage(problem, 2, 4);
        scoped->setLanguage(vty::ui::Language::English);
        const QString english = analysis::storedResultMessage(problem, 2, 4);
        scoped->setLanguage(vty::ui::Language::German);
        EXPECT_FALSE(german.isEmpty());
        EXPECT_NE(german, english) << german.toStdString();
    }
    EXPECT_TRUE(analysis::storedResultMessage(WriteProblem::None).isEmpty());
    // Row and column are passed counting from 0 and shown counting from 1, so 2 and 4 read as 3
    // and 5.
    EXPECT_TRUE(analysis::storedResultMessage(WriteProblem::CellEndsEarly, 2, 4).contains(QStringLiteral("Zeile 3, Spalte 5")));
}
