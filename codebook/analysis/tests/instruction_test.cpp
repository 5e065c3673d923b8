// Analysis instructions: the text built from a selection, the strict reading
// of stored texts (malformed ones refused whole), and whether a read
// instruction can be applied to a variable's study.
#include "dao.h"
#include "stores/analysisinstruction.h"
#include "stores/instructionstore.h"
#include "testenv.h"

#include <gtest/gtest.h>

using namespace vty::analysis;
using Sel = InstructionSelection;
using In = AnalysisInstruction;

namespace {

// The literals in this file are UTF-8, so every expected text and input goes through this one
// conversion before it is compared as a QString.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// Starting point of the build cases: a selection that can be built as it stands, because the
// variable has data and everything else keeps its default. The first row of the table below pins
// those defaults to noFilter, noWeight, A and an unflipped orientation, so a changed default in
// InstructionSelection shows up there first.
Sel frequency()
{
    Sel s;
    s.variableHasData = true;
    return s;
}

} // namespace

TEST(InstructionBuild, TextsOfSelections)
{
    // A row gives only what differs from frequency(). With withOrientation the text gets an eighth
    // field, FlipXtab, and without it the text stops after the percentage letter.
    struct Case {
        const char* name;
        std::function<void(Sel&)> change;
        bool withOrientation;
        const char* text; // "" = refused as incomplete
    };
    // The fields run: kind, second variable, filter keyword, filter argument, weight keyword,
    // weight argument, percentage letter, and optionally the orientation. An unused argument stays
    // as an empty field, so the positions never shift. The letter comes from variant: untouched
    // gives A, 1 gives S, 2 gives Z and 3 gives G.
    const Case cases[] = {
        {"plain frequency", [](Sel&) {}, true, "Freq;;noFilter;;noWeight;;A;FlipXtab=False;"},
        {"for all variables: seven fields", [](Sel&) {}, false, "Freq;;noFilter;;noWeight;;A;"},
        {"crosstab, column percentages, flipped",
         [](Sel& s) {
             // A crosstab needs both secondHasData and a name for its second field; the next row
             // sets neither and is refused.
             s.kind = Sel::Kind::Crosstab;
             s.secondHasData = true;
             s.secondVariable = S("v2");
             s.variant = 1;
             s.flipped = true;
         },
         true, "Xtab;v2;noFilter;;noWeight;;S;FlipXtab=True;"},
        {"crosstab without second variable",
         [](Sel& s) { s.kind = Sel::Kind::Crosstab; }, true, ""},
        {"descriptives with mask, ungrouped",
         [](Sel& s) {
             // The digits of statistics are joined to the keyword, giving Desc37. The second
             // variable is set but grouped is not, so the name "ignored" must not reach the text
             // and field two stays empty.
             s.kind = Sel::Kind::Descriptives;
             s.statistics = S("37");
             s.secondHasData = true;
             s.secondVariable = S("ignored");
         },
         false, "Desc37;;noFilter;;noWeight;;A;"},
        {"descriptives without mask, grouped",
         [](Sel& s) {
             // Only grouped brings the second variable into a descriptives text. Empty statistics
             // leave the bare keyword Desc, which is still a complete instruction.
             s.kind = Sel::Kind::Descriptives;
             s.grouped = true;
             s.secondHasData = true;
             s.secondVariable = S("sex");
         },
         false, "Desc;sex;noFilter;;noWeight;;A;"},
        {"grouped without grouping variable",
         [](Sel& s) {
             s.kind = Sel::Kind::Descriptives;
             s.grouped = true;
         },
         false, ""},
        {"comparison is refused", [](Sel& s) { s.kind = Sel::Kind::Comparative; }, true, ""},
        {"no variable data", [](Sel& s) { s.variableHasData = false; }, true, ""},
        {"dataset part, household weight, total percentages",
         [](Sel& s) {
             // For a dataset part the text carries the part's name, Ost, and not its criteria. The
             // criteria must still be there: the next row has the name without filterText and is
             // refused.
             s.filterOption = 1;
             s.filterText = S("region = 1");
             s.partName = S("Ost");
             s.weightOption = 2;
             s.weightHH = S("w_hh");
             s.variant = 3;
         },
         false, "Freq;;FilterParts;Ost;WeightHH;w_hh;G;"},
        {"part without criteria", [](Sel& s) { s.filterOption = 1; s.partName = S("Ost"); }, false, ""},
        {"user filter, representative weight, row percentages",
         [](Sel& s) {
             // Here the criteria themselves become the filter argument. Each weightOption reads
             // its own member: 1 takes weightRE, 2 takes weightHH and 3 takes userWeightText, so a
             // name left in another member has no effect.
             s.filterOption = 2;
             s.filterText = S("alter > 30");
             s.weightOption = 1;
             s.weightRE = S("w_re");
             s.variant = 2;
         },
         false, "Freq;;FilterUser;alter > 30;WeightRE;w_re;Z;"},
        {"empty user filter", [](Sel& s) { s.filterOption = 2; }, false, ""},
        {"no filter option chosen", [](Sel& s) { s.filterOption = -1; }, false, ""},
        {"representative weight the study lacks", [](Sel& s) { s.weightOption = 1; }, false, ""},
        {"user weight: the name before the colon",
         [](Sel& s) {
             // The cut is at the first colon, not the last: "gew: Gewicht: neu" gives gew, and the
             // label with its own colon is dropped.
             s.weightOption = 3;
             s.userWeightText = S("gew: Gewicht: neu");
         },
         false, "Freq;;noFilter;;WeightUser;gew;A;"},
        // A text that names no variable weighs nothing in a run
        // (resultstrings::weightFromPicker), so no instruction names it.
        {"user weight text without colon names no variable",
         [](Sel& s) {
             s.weightOption = 3;
             s.userWeightText = S("gew");
         },
         false, ""},
        {"user weight text starting with the colon names no variable",
         [](Sel& s) {
             s.weightOption = 3;
             s.userWeightText = S(": Gewicht");
         },
         false, ""},
        {"user weight without variable", [](Sel& s) { s.weightOption = 3; }, false, ""},
    };
    for (const Case& c : cases) {
        // A fresh selection for every row, so that what one row changes cannot leak into the next.
        Sel s = frequency();
        c.change(s);
        const BuiltInstruction built = buildInstruction(s, c.withOrientation);
        EXPECT_EQ(built.text, S(c.text)) << c.name;
        // An empty expected text stands for a refusal, so the first character of c.text decides
        // which problem is expected. Text and problem are checked together: a refusal must not
        // leave a half-built text behind.
        EXPECT_EQ(built.problem, *c.text ? InstructionProblem::None : InstructionProblem::Incomplete) << c.name;
    }
}

TEST(InstructionBuild, ArgumentsWithTheSeparatorAreRefused)
{
    // The three arguments that hold free text are the filter text, the part name and the weight
    // name. A semicolon let through would add a field: "a = 1; b = 2" turns the seven fields into
    // eight, with " b = 2" where the weight keyword belongs.
    Sel filter = frequency();
    filter.filterOption = 2;
    filter.filterText = S("a = 1; b = 2");
    Sel part = frequency();
    part.filterOption = 1;
    // The criteria are needed here, or the part would be refused as incomplete before its name
    // could be tested for the separator.
    part.filterText = S("x = 1");
    part.partName = S("Ost;West");
    Sel weight = frequency();
    weight.weightOption = 3;
    // The semicolon stands before the colon, so it belongs to the name "w;1" that would be
    // written, not to the label that is cut off.
    weight.userWeightText = S("w;1: label");
    for (const Sel& s : {filter, part, weight}) {
        const BuiltInstruction built = buildInstruction(s, true);
        EXPECT_EQ(built.problem, InstructionProblem::Separator);
        EXPECT_TRUE(built.text.isEmpty());
    }
}

TEST(InstructionParse, WellFormedTextsRoundTrip)
{
    // Between them the texts use all three kinds, every filter and weight keyword, the four
    // percentage letters, and both lengths, seven and eight fields.
    const char* texts[] = {
        "Freq;;noFilter;;noWeight;;A;FlipXtab=False;",
        "Freq;;noFilter;;noWeight;;A;",
        "Xtab;v2;FilterParts;Ost;WeightHH;w_hh;G;FlipXtab=True;",
        "Desc;;FilterUser;alter > 30;WeightUser;gew;Z;",
        "Desc1023;sex;noFilter;;WeightRE;w_re;S;",
    };
    for (const char* text : texts) {
        const auto in = parseInstruction(S(text));
        // Must be an ASSERT: the next line dereferences the optional, which is undefined when it
        // is empty.
        ASSERT_TRUE(in) << text;
        EXPECT_EQ(instructionText(*in), S(text));
    }
    // The round trip alone would still pass if reading and writing confused two fields in the same
    // way, so one full text is also checked member by member.
    const auto xtab = parseInstruction(S("Xtab;v2;FilterParts;Ost;WeightHH;w_hh;G;FlipXtab=True;"));
    EXPECT_EQ(xtab->kind, In::Kind::Crosstab);
    EXPECT_EQ(xtab->secondVariable, S("v2"));
    EXPECT_EQ(xtab->filter, In::Filter::Part);
    EXPECT_EQ(xtab->filterArgument, S("Ost"));
    EXPECT_EQ(xtab->weight, In::Weight::Household);
    // G reads back as 3, the same number from which the build test got its G.
    EXPECT_EQ(xtab->variant, 3);
    EXPECT_EQ(xtab->flipped, std::optional<bool>(true));
    const auto forAll = parseInstruction(S("Desc;;noFilter;;noWeight;;A;"));
    EXPECT_EQ(forAll->kind, In::Kind::Descriptives);
    EXPECT_TRUE(forAll->statistics.isEmpty());
    // Tests that the optional holds no value, which is different from holding false. Reading a
    // missing eighth field as false would make an instruction for all variables reset the
    // orientation.
    EXPECT_FALSE(forAll->flipped) << "seven fields leave the orientation alone";
}

TEST(InstructionParse, MalformedTextsAreUnreadable)
{
    // Every field ends with a semicolon, the last one included, so a text cut off at the end is
    // told from a complete one. Keywords must match the whole field: a known keyword inside a
    // longer word, as in FehlerFreq, does not count.
    const char* texts[] = {
        "",
        "Fehler",
        "FehlerFreq;;noFilter;;noWeight;;A;",
        "Freq;;noFilter;;noWeight;;",                          // six fields
        "Freq;;noFilter;;noWeight;;A;FlipXtab=False;x;",       // nine fields
        "Freq;;noFilter;;noWeight;;A",                         // no closing separator
        "Freq;;noFilter;;noWeight;;A;FlipXtab=False",          // no closing separator
        "freq;;noFilter;;noWeight;;A;",                        // keywords are case-sensitive
        "Tabl;;noFilter;;noWeight;;A;",                        // unknown kind
        "Freq;v2;noFilter;;noWeight;;A;",                      // frequency with an argument
        "Xtab;;noFilter;;noWeight;;A;",                        // crosstab without second variable
        "Desc3x;;noFilter;;noWeight;;A;",                      // mask not digits
        "Freq;;Filter;;noWeight;;A;",                          // unknown filter kind
        "Freq;;noFilter;Ost;noWeight;;A;",                     // no filter with an argument
        "Freq;;FilterUser;;noWeight;;A;",                      // filter text missing
        "Freq;;FilterUser;a = 1; b = 2;noWeight;;A;",          // a filter text that held ";"
        "Freq;;noFilter;;Weight;;A;",                          // unknown weight kind
        "Freq;;noFilter;;WeightUser;;A;",                      // weight name missing
        "Freq;;noFilter;;noWeight;w;A;",                       // no weight with a name
        "Freq;;noFilter;;noWeight;;X;",                        // unknown variant
        "Freq;;noFilter;;noWeight;;A;FlipXtab=Yes;",           // unknown orientation
    };
    for (const char* text : texts)
        EXPECT_FALSE(parseInstruction(S(text))) << text;
}

TEST(InstructionApply, WhatTheStudyMustOffer)
{
    // The lists are chosen for near misses: "Sex" is asked for as sex and must be found whatever
    // its case, while gew is also the beginning of gewx, so weights have to be compared by their
    // whole name.
    InstructionContext context;
    context.variableHasData = true;
    context.variables = {S("v1"), S("Sex")};
    context.partNames = {S("Ost"), S("West")};
    context.userWeightEntries = {S("gew: Gewicht"), S("gewx: anderes Gewicht")};
    struct Case {
        const char* text;
        bool hasData;
        ApplyProblem expected;
    };
    // What is not looked up matters as well. An empty second field, as in "Desc;;", is no unknown
    // variable; a user's filter text is accepted unchecked; and w_re passes although it is in none
    // of the lists filled above.
    const Case cases[] = {
        {"Freq;;noFilter;;noWeight;;A;", true, ApplyProblem::None},
        {"Freq;;noFilter;;noWeight;;A;", false, ApplyProblem::NoData},
        {"Xtab;sex;noFilter;;noWeight;;A;", true, ApplyProblem::None},
        {"Xtab;v9;noFilter;;noWeight;;A;", true, ApplyProblem::UnknownVariable},
        {"Desc;v9;noFilter;;noWeight;;A;", true, ApplyProblem::UnknownVariable},
        {"Desc;;noFilter;;noWeight;;A;", true, ApplyProblem::None},
        {"Freq;;FilterParts;Nord;noWeight;;A;", true, ApplyProblem::UnknownPart},
        {"Freq;;FilterParts;West;noWeight;;A;", true, ApplyProblem::None},
        {"Freq;;FilterUser;x = 1;noWeight;;A;", true, ApplyProblem::None},
        {"Freq;;noFilter;;WeightUser;gew;A;", true, ApplyProblem::None},
        {"Freq;;noFilter;;WeightUser;ge;A;", true, ApplyProblem::UnknownWeight},
        {"Freq;;noFilter;;WeightRE;w_re;A;", true, ApplyProblem::None},
    };
    for (const Case& c : cases) {
        // The context is shared by all rows, so the flag is set each time; otherwise the NoData
        // row would spoil the ones after it.
        context.variableHasData = c.hasData;
        const auto in = parseInstruction(S(c.text));
        ASSERT_TRUE(in) << c.text;
        EXPECT_EQ(checkApplicable(*in, context), c.expected) << c.text;
    }
}

TEST(InstructionApply, TheLastMatchingWeightEntryWins)
{
    // The result is an index into the list, or -1. "gew" matches entries 0 and 2 and gives 2;
    // "gewicht" gives 1 and is not taken for gew; "ge" is only a beginning and gives -1.
    const QStringList entries{S("gew: eins"), S("gewicht: zwei"), S("gew: drei")};
    EXPECT_EQ(userWeightEntry(entries, S("gew")), 2);
    EXPECT_EQ(userWeightEntry(entries, S("gewicht")), 1);
    EXPECT_EQ(userWeightEntry(entries, S("ge")), -1);
}

// ------------------------------------------------------------------ the store

TEST(InstructionStore, OneVariableAndAllVariablesOfAStudy)
{
    const QString dir = vty::test::scratchDir(S("instructions"));
    auto db = vty::dao::DBEngine::instance().createDatabase(dir + S("/codebook.trvx"));
    // NOCASE on both key columns is what lets the calls below find S1 as s1 and O'x as o'X.
    db->execute(S("CREATE TABLE tkey_Variable(fi_StudyNo TEXT COLLATE NOCASE, id_Varname TEXT COLLATE NOCASE, "
                  "dt_Position INTEGER, dt_Instruction TEXT)"));
    // The doubled quote is SQL's escape, so the stored name is O'x; it checks that the store copes
    // with a quote in a name. No row gets an instruction, so all three begin as Null.
    for (const char* row : {"('S1','v1',1)", "('S1','O''x',2)", "('S2','v1',1)"})
        db->execute(S("INSERT INTO tkey_Variable(fi_StudyNo, id_Varname, dt_Position) VALUES") + S(row));
    InstructionStore store(*db);
    // Two kinds of nothing: a variable without an instruction yields an empty string, a variable
    // that does not exist yields no value.
    EXPECT_EQ(store.instruction(S("S1"), S("v1")), std::optional<QString>(QString()));
    EXPECT_FALSE(store.instruction(S("S1"), S("v9")));
    EXPECT_TRUE(store.write(S("S1"), S("o'X"), S("Freq;;noFilter;;noWeight;;A;FlipXtab=False;")));
    EXPECT_EQ(store.instruction(S("s1"), S("O'x")), S("Freq;;noFilter;;noWeight;;A;FlipXtab=False;"));
    // Writing only updates; without a matching row it reports false.
    EXPECT_FALSE(store.write(S("S1"), S("v9"), S("x")));
    EXPECT_EQ(store.writeForStudy(S("S1"), S("Freq;;noFilter;;noWeight;;A;")), 2);
    EXPECT_EQ(store.instruction(S("S2"), S("v1")), std::optional<QString>(QString())) << "another study is untouched";
    EXPECT_TRUE(store.clear(S("S1"), S("v1")));
    // Read straight from the table, because instruction() gives an empty string for a Null field
    // and would not tell Null from a stored empty text.
    EXPECT_TRUE(db->openRecordset(S("SELECT dt_Instruction FROM tkey_Variable WHERE id_Varname = 'v1' AND fi_StudyNo = 'S1'"))
                    ->value(0)
                    .isNull())
        << "a deleted instruction is Null";
    // The count is of the study's rows, not of instructions removed: v1 was already cleared above
    // and still counts, giving 2.
    EXPECT_EQ(store.clearForStudy(S("S1")), 2);
    // Three Nulls: the two rows of S1 just cleared and the row of S2, which was never written.
    EXPECT_EQ(db->openRecordset(S("SELECT Count(*) FROM tkey_Variable WHERE dt_Instruction IS NULL"))->value(0).toInt(), 3);
}
