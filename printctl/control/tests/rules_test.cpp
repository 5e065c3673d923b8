// The report dialog's rules that need no window: what each report type
// enables, the database states, the action buttons, the governed fields,
// the corrections at commit, and the item list of the picker.

#include "itemlist.h"
#include "reportcaptions.h"
#include "reportdialogrules.h"

#include <gtest/gtest.h>
#include <utility>

namespace vty::printctl {
namespace {

// One row per report type: the groups enabled with a database chosen, and
// the list the table box is refilled with.
struct TypeRow {
    ReportKind kind;
    std::vector<TypeGroup> on; // every other group is off
    TableList refill;
};

TEST(ReportTypeRules, EachTypeEnablesItsGroupsWithADatabase)
{
    using G = TypeGroup;
    using K = ReportKind;
    // The seven study, node and description types share these groups. The raw string and structure
    // types lack the content, table, graph and show card options, so their rows are written out in
    // full.
    const std::vector<G> common = {G::Language, G::ContentOptions, G::TableOptions, G::GraphOptions,
                                   G::ShowCardOptions, G::WidthDefault, G::AlwaysOn, G::CustomFrames};
    // Works on a copy, so the shared list stays as it is from row to row; an empty argument gives
    // just the common groups.
    const auto with = [&common](std::initializer_list<G> extra) {
        std::vector<G> all = common;
        all.insert(all.end(), extra);
        return all;
    };
    const std::vector<TypeRow> rows = {
        {K::SingleStudy, with({G::PartialReport, G::ColumnLayout, G::Selection, G::VariableFilter}),
         TableList::StudyViews},
        {K::SeveralStudies, with({G::ColumnLayout, G::Selection}), TableList::StudyViews},
        {K::SingleNode, with({G::ColumnLayout, G::Selection}), TableList::CategoryTables},
        {K::SeveralNodes, with({G::ColumnLayout, G::Selection, G::NodeSorting}), TableList::CategoryTables},
        {K::DatabaseDescription, with({}), TableList::Unchanged},
        {K::StudyDescription, with({G::Selection}), TableList::StudyViews},
        {K::CategoryDescription, with({G::Selection}), TableList::CategoryTables},
        {K::TableRawString, {G::WidthDefault, G::AlwaysOn, G::CustomFrames, G::RawString}, TableList::Unchanged},
        {K::GraphRawString, {G::WidthDefault, G::AlwaysOn, G::CustomFrames, G::RawString}, TableList::Unchanged},
        {K::CategoryStructure,
         {G::Language, G::WidthDefault, G::AlwaysOn, G::CustomFrames, G::Selection, G::LevelLimit, G::CountDisplay},
         TableList::CategoryTables},
        {K::StudyStructure, {G::Language, G::WidthDefault, G::AlwaysOn, G::CustomFrames, G::Selection, G::LevelLimit},
         TableList::StudyViews},
    };
    // A report kind added without a row here stops the test. Only the counts are compared, so each
    // kind must have exactly one row.
    ASSERT_EQ(rows.size(), kReportKinds.size());
    for (const TypeRow& row : rows) {
        const ReportTypeStates states = reportTypeStates(row.kind, true);
        // Walks the groups by number, which needs enumerators that run from 0 without gaps.
        // Because groups missing from a row are expected to be off, a group switched on by mistake
        // fails just as one left off does.
        for (int g = 0; g < kTypeGroupCount; ++g) {
            const bool expected = std::find(row.on.begin(), row.on.end(), static_cast<G>(g)) != row.on.end();
            EXPECT_EQ(states.on(static_cast<G>(g)), expected) << "type " << reportKindCode(row.kind) << " group " << g;
        }
        EXPECT_EQ(states.refill, row.refill) << "type " << reportKindCode(row.kind);
    }
}

TEST(ReportTypeRules, WithoutADatabaseOnlyTheStructuresOfferASelection)
{
    for (const ReportKind kind : kReportKinds) {
        const int type = reportKindCode(kind);
        const ReportTypeStates states = reportTypeStates(kind, false);
        EXPECT_EQ(states.on(TypeGroup::Selection),
                  kind == ReportKind::CategoryStructure || kind == ReportKind::StudyStructure)
            << type;
        EXPECT_FALSE(states.on(TypeGroup::PartialReport)) << type;
        EXPECT_FALSE(states.on(TypeGroup::ColumnLayout)) << type;
        // With a database this group is on for every type, so its being off here comes from the
        // missing database alone.
        EXPECT_FALSE(states.on(TypeGroup::CustomFrames)) << type;
        EXPECT_FALSE(states.on(TypeGroup::VariableFilter)) << type;
        EXPECT_FALSE(states.on(TypeGroup::NodeSorting)) << type;
        // The table list follows the type whether or not a database is chosen.
        EXPECT_EQ(states.refill, reportTypeStates(kind, true).refill) << type;
    }
}

TEST(DatabaseRules, TheStatesFollowTheDatabaseAndTheType)
{
    using D = DatabaseGroup;
    const auto at = [](const std::array<bool, kDatabaseGroupCount>& s, D g) { return s[static_cast<int>(g)]; };
    // The dialog can have no type selected, so the empty optional is tested like a type of its own
    // and shows as -1 in the messages.
    std::vector<std::optional<ReportKind>> kinds{std::nullopt}; // none selected, then every type
    kinds.insert(kinds.end(), kReportKinds.begin(), kReportKinds.end());
    for (const std::optional<ReportKind> kind : kinds) {
        const int type = kind ? reportKindCode(*kind) : -1;
        // Without a database the type makes no difference: the language group alone is on.
        const auto none = databaseStates(false, kind);
        for (int g = 0; g < kDatabaseGroupCount; ++g)
            EXPECT_EQ(none[static_cast<std::size_t>(g)], static_cast<D>(g) == D::Language) << type << " " << g;
        const auto chosen = databaseStates(true, kind);
        EXPECT_TRUE(at(chosen, D::Core));
        EXPECT_TRUE(at(chosen, D::Layout));
        EXPECT_TRUE(at(chosen, D::Extras));
        // An empty optional is unequal to any kind, so with no type selected this expects the
        // options to be on, while the equality tests below expect columns and partial report to be
        // off.
        EXPECT_EQ(at(chosen, D::Options), kind != ReportKind::CategoryStructure && kind != ReportKind::StudyStructure)
            << type;
        EXPECT_EQ(at(chosen, D::Columns), kind == ReportKind::SingleStudy || kind == ReportKind::SeveralStudies
                                              || kind == ReportKind::SingleNode || kind == ReportKind::SeveralNodes)
            << type;
        EXPECT_EQ(at(chosen, D::Partial), kind == ReportKind::SingleStudy) << type;
        // Choosing a database never opens the width entry, whatever the type; governedStates ties
        // that field to the box for the default width.
        EXPECT_FALSE(at(chosen, D::WidthEntry));
        EXPECT_TRUE(at(chosen, D::Language));
    }
}

// The first five fields are the arguments of actionButtonsEnabled in the order it takes them, and
// the last is the answer expected. At least one of the two language flags must be set for the
// buttons to be on.
struct ButtonCase {
    bool original, english;
    const char* items;
    std::optional<ReportKind> kind; // nothing: no type selected
    const char* table;
    bool enabled;
};

TEST(ActionButtonRule, NeedsALanguageAndASelectionOrATypeWithoutOne)
{
    using K = ReportKind;
    // An empty list and a lone @ both count as no selection, which blocks the study and node types
    // but not the structures, the database description or the raw strings. A single node also
    // needs a table, as its row with an empty one shows, while several studies do without. With no
    // type selected, a filled list is enough.
    const std::vector<ButtonCase> cases = {
        {false, false, "@S1@", K::SingleStudy, "Study", false},
        {true, false, "@S1@", K::SingleStudy, "Study", true},
        {false, true, "@S1@", K::SeveralStudies, "", true},
        {true, true, "", K::SingleStudy, "Study", false},
        {true, true, "@", K::SeveralStudies, "Study", false},
        {true, true, "@2 Elections@", K::SingleNode, "", false},
        {true, true, "@2 Elections@", K::SeveralNodes, "Topic", true},
        {true, true, "", K::CategoryStructure, "", true},
        {true, true, "@", K::StudyStructure, "", true},
        {true, true, "", K::DatabaseDescription, "", true},
        {true, true, "", K::TableRawString, "", true},
        {true, true, "@", K::GraphRawString, "", true},
        {true, true, "", K::StudyDescription, "Study", false},
        {true, true, "", std::nullopt, "", false},
        {true, true, "@x@", std::nullopt, "", true},
    };
    for (const ButtonCase& c : cases)
        EXPECT_EQ(actionButtonsEnabled(c.original, c.english, QString::fromUtf8(c.items), c.kind,
                                       QString::fromUtf8(c.table)),
                  c.enabled)
            << c.items << " type " << (c.kind ? reportKindCode(*c.kind) : -1);
}

TEST(GovernedFields, TablesGovernTheAlternateColourOnlyWithItsOwnBox)
{
    // Gives the state set for a control, or nothing when the list does not name it. The two must
    // stay apart: an empty optional does not equal false, so a control missing from the list also
    // fails a comparison with false.
    const auto stateOf = [](const std::vector<std::pair<QString, bool>>& states, const char* control) {
        for (const auto& [name, on] : states) {
            if (name == QLatin1String(control))
                return std::optional<bool>(on);
        }
        return std::optional<bool>();
    };
    // The third argument is the state of the alternate colour box. The field is on only when both
    // flags are true, so switching the tables back on must not open a colour field whose own box
    // is clear.
    EXPECT_EQ(stateOf(governedStates(GoverningBox::Tables, true, false), "txtTableAlternateBodyColor"), false);
    EXPECT_EQ(stateOf(governedStates(GoverningBox::Tables, true, true), "txtTableAlternateBodyColor"), true);
    EXPECT_EQ(stateOf(governedStates(GoverningBox::Tables, false, true), "txtTableAlternateBodyColor"), false);
    EXPECT_EQ(stateOf(governedStates(GoverningBox::Tables, true), "cmbMinRows"), true);
    EXPECT_EQ(stateOf(governedStates(GoverningBox::AlternateRowColors, true), "txtTableAlternateBodyColor"), true);
    // This box works the other way round: ticking the default width turns the entry field off.
    EXPECT_EQ(stateOf(governedStates(GoverningBox::FirstColumnWidthDefault, true), "txtFirstColumnWidth"), false);
    EXPECT_EQ(stateOf(governedStates(GoverningBox::FirstColumnWidthDefault, false), "txtFirstColumnWidth"), true);
    EXPECT_EQ(stateOf(governedStates(GoverningBox::ShowCards, false), "optPicHandling(2)"), false);
    // Tests that the optional is empty, not that the state is false. ShowCards must leave this
    // control out of its list altogether, so a state of false would fail here too.
    EXPECT_FALSE(stateOf(governedStates(GoverningBox::ShowCards, true), "chkShowCardsAppendix"));
}

// Text as typed and the text left after the commit; equal strings mean that the input is kept as
// it stands.
struct TextCase {
    const char* typed;
    const char* committed;
};

TEST(CommitRules, PositionsOfEitherLanguageStayAndOthersBecomeTheDefault)
{
    // The flag picks the default, true for bottom left and false for bottom right, and the last
    // argument picks its language. A known position is kept even in the other language, so the
    // German text stays under language 1. Matching is exact: "Top, Left" with capitals is replaced
    // by the default.
    EXPECT_EQ(committedPosition(QStringLiteral("oben, mitte"), true, 1), QStringLiteral("oben, mitte"));
    EXPECT_EQ(committedPosition(QStringLiteral("none"), false, 2), QStringLiteral("none"));
    EXPECT_EQ(committedPosition(QStringLiteral("2"), true, 1), QStringLiteral("bottom, left"));
    EXPECT_EQ(committedPosition(QStringLiteral("Top, Left"), false, 1), QStringLiteral("bottom, right"));
    EXPECT_EQ(committedPosition(QString(), true, 2), QStringLiteral("unten, links"));
    // Any language other than 1 gets German here: 0 yields the same kind of text as 2.
    EXPECT_EQ(committedPosition(QStringLiteral("x"), false, 0), QStringLiteral("unten, rechts"));
    EXPECT_EQ(translatedPosition(QStringLiteral("top, middle"), 2), QStringLiteral("oben, mitte"));
    EXPECT_EQ(translatedPosition(QStringLiteral("oben, mitte"), 1), QStringLiteral("top, middle"));
    // Translation has no default to fall back on: unknown text gives an empty string, unlike the
    // commit above.
    EXPECT_EQ(translatedPosition(QStringLiteral("2"), 1), QString());
    EXPECT_EQ(locationName(7, 6), QStringLiteral("none"));
    // The second argument is the code used when the first names no position. Here 0 falls back to
    // 6, bottom right, and below 8 falls back to 4, bottom left, while 7 is a valid code and means
    // none.
    EXPECT_EQ(locationName(0, 6), QStringLiteral("bottom, right"));
    EXPECT_EQ(locationName(8, 4), QStringLiteral("bottom, left"));
}

TEST(CommitRules, ListBoxesKeepTheirValuesAndReplaceOthers)
{
    // Text must equal an entry to be kept; otherwise the list's default replaces it, which is 10,
    // 3 or A4. A beginning is not completed, so "L" becomes A4 and not Letter.
    const std::vector<std::tuple<ValueList, const char*, const char*>> cases = {
        {ValueList::FontSize, "12", "12"},   {ValueList::FontSize, "1", "10"},   {ValueList::FontSize, "13", "10"},
        {ValueList::FontSize, "", "10"},     {ValueList::MinRows, "45", "45"},   {ValueList::MinRows, "0", "0"},
        {ValueList::MinRows, "61", "3"},     {ValueList::MinRows, "03", "3"},    {ValueList::PaperSize, "Letter", "Letter"},
        {ValueList::PaperSize, "L", "A4"},   {ValueList::PaperSize, "a4", "A4"}, {ValueList::PaperSize, "EnvC65", "EnvC65"},
    };
    for (const auto& [list, typed, expected] : cases)
        EXPECT_EQ(committedValue(list, QLatin1String(typed)), QLatin1String(expected)) << typed;
    EXPECT_EQ(valueListEntries(ValueList::PaperSize).size(), 41);
    // The 61 entries fit the values 0 to 60, so 0 is kept above and 61 is replaced by 3.
    EXPECT_EQ(valueListEntries(ValueList::MinRows).size(), 61);
}

TEST(CommitRules, FontNamesCompleteWithoutRegardToCase)
{
    const QStringList fonts = {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Mono"),
                               QStringLiteral("Liberation Sans")};
    // The first entry that begins with the typed text wins. "liberation s" passes over Liberation
    // Mono at 1 and stops at 2, while "LIB" already fits at 1.
    EXPECT_EQ(completedFontIndex(QStringLiteral("liberation s"), fonts), 2);
    EXPECT_EQ(completedFontIndex(QStringLiteral("LIB"), fonts), 1);
    // Empty text begins every name and so gives the first entry; an empty font list gives -1,
    // which must be checked before it is used as an index.
    EXPECT_EQ(completedFontIndex(QString(), fonts), 0);
    EXPECT_EQ(completedFontIndex(QStringLiteral("x"), {}), -1);
}

TEST(CommitRules, FontNamesMissingHereChooseTheFontThatPrintsThem)
{
    // Arial, the reports' default table font, is printed in Liberation Sans;
    // the box must not fall back to whatever font the system lists first.
    const QStringList fonts = {QStringLiteral("C059 [UKWN]"), QStringLiteral("DejaVu Sans"),
                               QStringLiteral("Liberation Mono"), QStringLiteral("Liberation Sans Narrow"),
                               QStringLiteral("Liberation Sans [1ASC]"), QStringLiteral("Liberation Serif")};
    // Entries may carry a suffix in brackets, which must not hinder the match. Arial has to reach
    // entry 4, although Liberation Sans Narrow at 3 also begins with Liberation Sans, so a plain
    // search by beginning would choose the wrong font.
    const std::pair<const char*, int> cases[] = {
        {"Arial", 4}, {"arial", 4}, {"Times New Roman", 5}, {"Courier New", 2}, {"Arial Narrow", 3},
        {"Wingdings", 0}, // no stand-in: the first entry, as before
    };
    for (const auto& [typed, index] : cases)
        EXPECT_EQ(completedFontIndex(QString::fromLatin1(typed), fonts), index) << typed;
    // Without the stand-in in the list the first entry stays the answer.
    EXPECT_EQ(completedFontIndex(QStringLiteral("Arial"), {QStringLiteral("C059"), QStringLiteral("DejaVu Sans")}), 0);
}

TEST(CommitRules, TheFirstColumnWidthStaysInRange)
{
    // Empty text stays empty, text that is no number becomes 25, and -3 and 1000 move to the
    // limits 0 and 999. Accepted text is kept as typed, sign included. 999.4 and -0.4 also stay,
    // so a strict comparison with the limits would break these rows.
    const std::vector<TextCase> cases = {{"", ""},       {"abc", "25"}, {"-3", "0"},    {"1000", "999"},
                                         {"12.5", "12.5"}, {"+7", "+7"}, {"999.4", "999.4"}, {"-0.4", "-0.4"}};
    for (const TextCase& c : cases)
        EXPECT_EQ(committedFirstColumnWidth(QLatin1String(c.typed)), QLatin1String(c.committed)) << c.typed;
}

TEST(ItemList, EntriesAreFoundByTheirDelimiters)
{
    // An entry is sought together with its delimiters, so 1 is not found inside @10@. Case counts
    // as well.
    EXPECT_TRUE(itemListContains(QStringLiteral("@10@2@"), QStringLiteral("10")));
    EXPECT_FALSE(itemListContains(QStringLiteral("@10@"), QStringLiteral("1")));
    EXPECT_FALSE(itemListContains(QStringLiteral("@s1@"), QStringLiteral("S1")));
    EXPECT_FALSE(itemListContains(QString(), QStringLiteral("S1")));
    // An empty selection is written as a lone @, which is why the action button rule has to treat
    // that text as no selection.
    EXPECT_EQ(itemListOf({}), QStringLiteral("@"));
    EXPECT_EQ(itemListOf({QStringLiteral("S1"), QStringLiteral("2 Elections")}), QStringLiteral("@S1@2 Elections@"));
    EXPECT_EQ(nodeEntry(QStringLiteral("2"), QStringLiteral("Elections")), QStringLiteral("2 Elections"));
}

TEST(ItemList, ThePickerSplitsInTheReadersOrderAndMovesToTheEnd)
{
    const QStringList entries = {QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3"),
                                 QStringLiteral("S10")};
    // Both halves follow the order of the entries, not that of the stored list: @S10@S2@ gives S2
    // before S10.
    PickerLists lists = pickerLists(entries, QStringLiteral("@S10@S2@"));
    EXPECT_EQ(lists.available, (QStringList{QStringLiteral("S1"), QStringLiteral("S3")}));
    EXPECT_EQ(lists.chosen, (QStringList{QStringLiteral("S2"), QStringLiteral("S10")}));
    // The rows are given as 1, 0 but arrive as S1, S3: entries move in list order, whatever the
    // order of the indexes.
    moveEntries(lists.available, lists.chosen, {1, 0});
    EXPECT_TRUE(lists.available.isEmpty());
    EXPECT_EQ(lists.chosen, (QStringList{QStringLiteral("S2"), QStringLiteral("S10"), QStringLiteral("S1"),
                                         QStringLiteral("S3")}));
    // Indexes mean places before the move. From S2, S10, S1, S3, rows 0 and 3 take S2 and S3, and
    // 7 is ignored as past the end. Removing row 0 first without allowing for the shift would
    // leave row 3 out of reach.
    moveEntries(lists.chosen, lists.available, {3, 0, 7});
    EXPECT_EQ(lists.available, (QStringList{QStringLiteral("S2"), QStringLiteral("S3")}));
    // The written list keeps the order of the chosen box, so S10 stands before S1.
    EXPECT_EQ(itemListOf(lists.chosen), QStringLiteral("@S10@S1@"));
}

TEST(ReportCaptions, TabsAndTypesInBothLanguages)
{
    EXPECT_EQ(pageOfTabKey(QStringLiteral("C")), 0);
    EXPECT_EQ(pageOfTabKey(QStringLiteral("CU")), 5);
    // An unknown key gives -1, which is no page and must not be used as an index.
    EXPECT_EQ(pageOfTabKey(QStringLiteral("X")), -1);
    EXPECT_EQ(reportTypeCaption(ReportKind::SeveralNodes, 1), QStringLiteral("Several Nodes from ..."));
    EXPECT_EQ(reportTypeCaption(ReportKind::StudyStructure, 2), QStringLiteral("Studien Struktur"));
    EXPECT_EQ(reportCaption(QStringLiteral("cmdExit"), 2), QStringLiteral("Schließen"));
    // A control without a caption gives an empty string instead of its own name, so a caller can
    // tell that there is no text to set.
    EXPECT_EQ(reportCaption(QStringLiteral("chkTOCcomplete"), 2), QString());
    EXPECT_EQ(reportWindowTitle(2), QStringLiteral("Druckvorschau"));
}

} // namespace
} // namespace vty::printctl
