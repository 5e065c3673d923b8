// The options dialog without its window: filling the controls from the
// options record, applying them (normalising and clamping), the position
// captions, the pickers' rules, and the texts written to the registry.
#include "frmoptions.h"
#include "optionpickers.h"
#include "optionscommit.h"
#include "optionsform.h"

#include <QLocale>
#include <QWidget>
#include <gtest/gtest.h>

using namespace vty::options;
using vty::services::OptionsRecord;
using namespace Qt::Literals::StringLiterals;

namespace {

// A record with every option away from its zero value.
OptionsRecord sampleRecord()
{
    // Tests below pass this record both as the source of the fill and as the base of the apply.
    // Its values therefore also appear as results where a box cannot be read, such as the font
    // size of 11.
    OptionsRecord r;
    r.DatabaseName = u"studie.trvx"_s;
    r.DatabasePath = u"/data/codebooks"_s;
    r.DataPath = u"/data/survey"_s;
    r.MaxItems = 20;
    r.StartItem = 1;
    r.AssignListHeight = 850;
    r.ZoomFactor = 100;
    r.FontSize = 11;
    r.PrintMaxLevels = 3;
    r.ComparisonWeight = 2;
    r.PrintPageNumberPosition = u"botmiddle"_s;
    r.PrintDatePosition = u"topmiddle"_s;
    r.HeaderValFirst = true;
    r.HeaderValAddVar = true;
    return r;
}

} // namespace

// Filling shows what the record holds and does not clamp: a MaxItems of -4 arrives in its box as
// "-4". Limits are applied later, in applyFormState.
TEST(Fill, NumbersLevelsPositionsAndWeight)
{
    OptionsRecord r = sampleRecord();
    // The second argument alone decides chkbSys, whatever the record holds: 1 ticks it here and 0
    // leaves it unticked further down.
    OptionsFormState s = fillFormState(r, 1, vty::ui::Language::German);
    EXPECT_EQ(s.txtMaxItems, u"20"_s);
    EXPECT_EQ(s.maxlevel, u"3"_s);
    EXPECT_EQ(s.cmbPageNumber, u"unten, mitte"_s);
    EXPECT_EQ(s.cmbDate, u"oben, mitte"_s);
    EXPECT_EQ(s.optWeight, 2);
    EXPECT_TRUE(s.chkbSys);

    // A level count of 0 is shown as an empty box, and a weight of 5 matches no option button, so
    // optWeight stays without a value.
    r.PrintMaxLevels = 0;
    r.MaxItems = -4;
    r.ComparisonWeight = 5;
    r.PrintPageNumberPosition = u"BotMiddle"_s; // codes compare exactly
    s = fillFormState(r, 0, vty::ui::Language::English);
    EXPECT_EQ(s.maxlevel, QString());
    EXPECT_EQ(s.txtMaxItems, u"-4"_s);
    EXPECT_FALSE(s.optWeight.has_value());
    // The misspelt case makes the code unknown, and an unknown code shows the caption of "none" in
    // the form's language.
    EXPECT_EQ(s.cmbPageNumber, u"none"_s);
    EXPECT_EQ(s.cmbDate, u"top, middle"_s);
    EXPECT_FALSE(s.chkbSys);
}

TEST(Fill, NumbersHaveNoGroupSeparatorsInAnyLocale)
{
    // German would group 4500 as "4.500" and English as "4,500". The box must hold the bare digits
    // under both, or reading it back could give another number.
    for (const QLocale::Language language : {QLocale::German, QLocale::English}) {
        QLocale::setDefault(QLocale(language));
        OptionsRecord r = sampleRecord();
        r.PrintPageCount = 99999;
        r.AssignListHeight = 4500;
        const OptionsFormState s = fillFormState(r, 1, vty::ui::Language::German);
        EXPECT_EQ(s.txtAssignListHeight, u"4500"_s);
        // Read back, the same number arrives.
        EXPECT_EQ(applyFormState(s, r).record.AssignListHeight, 4500);
    }
    // The default locale is shared by the whole process, so it is put back to the C locale for the
    // tests that run afterwards.
    QLocale::setDefault(QLocale::c());
}

TEST(Fill, HeaderRuleUnticksTheDependentBox)
{
    OptionsRecord r = sampleRecord();
    r.HeaderValFirst = false;
    r.HeaderValAddVar = true;
    // The record asks for HeaderValAddVar, but that option depends on HeaderValFirst. With the
    // latter off, filling clears box 5 and the form reports it as not enabled.
    const OptionsFormState s = fillFormState(r, 1, vty::ui::Language::German);
    EXPECT_FALSE(s.chkHeader[5]);
    EXPECT_FALSE(s.headerValAddVarEnabled());

    // The crosstab pairs keep their tick while not usable.
    r.IncludeNinXTabPercent = false;
    r.IncludeNinXTabPercentNFirst = true;
    const OptionsFormState t = fillFormState(r, 1, vty::ui::Language::German);
    EXPECT_TRUE(t.chkIncludeNinXTabPercentNFirst);
    EXPECT_FALSE(t.nFirstEnabled());
    // The tick of the unusable box also survives the apply, so switching the leading option back
    // on finds the earlier choice again.
    EXPECT_TRUE(applyFormState(t, r).record.IncludeNinXTabPercentNFirst);
}

// The text shown and the number stored are held apart because they may differ: "2.5" stays in the
// MaxItems box while 2 is stored, and a font size of 5 stays visible while the record keeps 11.
struct ClampCase {
    const char* box; // the option whose box is typed into
    const char* typed;
    const char* shown; // the box's text after apply
    qint32 stored;
};

// Each case runs as a test of its own, so one wrong limit does not hide the results of the others.
class ApplyClamps : public ::testing::TestWithParam<ClampCase> {};

TEST_P(ApplyClamps, BoxAndRecordFollowTheLimits)
{
    const ClampCase& c = GetParam();
    OptionsFormState s = fillFormState(sampleRecord(), 1, vty::ui::Language::German);
    const QString box = QLatin1String(c.box);
    // The box of the case and the record field it is stored in.
    auto boxOf = [&box](OptionsFormState& state) -> QString& {
        // The lambda returns a reference, so it serves both to type into the form and to read the
        // box of the applied state. A name without a branch ends at cmbFontSize, so a case for a
        // further option needs its own branch here.
        return box == "MaxItems"_L1 ? state.txtMaxItems
            : box == "StartItem"_L1 ? state.txtStartItem
            : box == "AssignListHeight"_L1 ? state.txtAssignListHeight
            : box == "ZoomFactor"_L1 ? state.zoomfactor
            : box == "PrintMaxLevels"_L1 ? state.maxlevel
                                         : state.cmbFontSize;
    };
    boxOf(s) = QString::fromUtf8(c.typed);
    AppliedOptions applied = applyFormState(s, sampleRecord());
    const QString after = boxOf(applied.shown);
    const vty::services::OptionDescriptor* option = vty::services::findOption(box); // named as the option
    // The descriptor is dereferenced in the next step, so an unknown name has to end the test here
    // rather than be merely recorded.
    ASSERT_NE(option, nullptr);
    const qint32 stored = vty::services::optionValue(applied.record, *option).toInt();
    EXPECT_EQ(after, QString::fromUtf8(c.shown)) << c.box << " " << c.typed;
    EXPECT_EQ(stored, c.stored) << c.box << " " << c.typed;
}

// The cases pin these rules. Text is read up to the first character that does not belong to a
// number, so "12abc" gives 12, while "abc" and an empty box count as 0 and rise to the minimum of
// 1. Halves round to the even neighbour: 2.5 is stored as 2 and 3.5 as 4. 1e30 fits no 32-bit
// integer and still ends at 250. PrintMaxLevels keeps the first five digits instead of falling to
// a largest value. Font sizes from 6 to 72 are taken; others leave the 11 of the base record.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyClamps,
    ::testing::Values(ClampCase{"MaxItems", "0", "1", 1}, ClampCase{"MaxItems", "abc", "1", 1},
                      ClampCase{"MaxItems", "", "1", 1}, ClampCase{"MaxItems", "75", "50", 50},
                      ClampCase{"MaxItems", "12abc", "12", 12}, ClampCase{"MaxItems", "2.5", "2.5", 2},
                      ClampCase{"MaxItems", " 3.5", "3.5", 4}, ClampCase{"StartItem", "-4", "0", 0},
                      ClampCase{"StartItem", "1000", "999", 999}, ClampCase{"AssignListHeight", "0", "850", 850},
                      ClampCase{"AssignListHeight", "-3", "850", 850},
                      ClampCase{"AssignListHeight", "6000", "5000", 5000}, ClampCase{"ZoomFactor", "10", "25", 25},
                      ClampCase{"ZoomFactor", "300", "250", 250}, ClampCase{"ZoomFactor", "1e30", "250", 250},
                      ClampCase{"PrintMaxLevels", "1234567", "12345", 12345},
                      ClampCase{"PrintMaxLevels", "0", "", 0}, ClampCase{"PrintMaxLevels", "", "", 0},
                      ClampCase{"FontSize", "5", "5", 11}, ClampCase{"FontSize", "73", "73", 11},
                      ClampCase{"FontSize", "", "", 11}, ClampCase{"FontSize", "72", "72", 72},
                      ClampCase{"FontSize", "6", "6", 6}));

TEST(Apply, PositionCaptionsOfEitherLanguageAndTheirFallbacks)
{
    OptionsFormState s = fillFormState(sampleRecord(), 1, vty::ui::Language::German);
    // The form was filled in German, yet an English caption is understood too: reading a caption
    // does not depend on the form's language.
    s.cmbPageNumber = u"top, right"_s;
    s.cmbDate = u"keine"_s;
    OptionsRecord r = applyFormState(s, sampleRecord()).record;
    EXPECT_EQ(r.PrintPageNumberPosition, u"topright"_s);
    EXPECT_EQ(r.PrintDatePosition, u"none"_s);
    // Text that is no known caption falls back per box: the page number to "botright", the date to
    // "botleft". "Oben, Links" counts as unknown because captions, like codes, compare with their
    // letter case.
    s.cmbPageNumber.clear();
    s.cmbDate = u"Oben, Links"_s;
    r = applyFormState(s, sampleRecord()).record;
    EXPECT_EQ(r.PrintPageNumberPosition, u"botright"_s);
    EXPECT_EQ(r.PrintDatePosition, u"botleft"_s);
    // Turning a code into its caption and back must give the same code in both languages. Two
    // codes sharing one caption would break this.
    for (const vty::ui::Language language : {vty::ui::Language::German, vty::ui::Language::English})
        for (const char* code : kPositionCodes)
            EXPECT_EQ(positionCode(positionCaption(QLatin1String(code), language)), QLatin1String(code));
}

TEST(Apply, DatabaseNamesKeepTheirCodebookExtension)
{
    // An empty name stays empty, and .mdb or .trvx in either letter case is kept as typed.
    // Anything else gets .mdb appended, even after another extension, so "studie.txt" becomes
    // "studie.txt.mdb".
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"studie", "studie.mdb"}, {"STUDIE.MDB", "STUDIE.MDB"},
        {"x.trvx", "x.trvx"}, {"X.TRVX", "X.TRVX"}, {"studie.txt", "studie.txt.mdb"}};
    for (const auto& [typed, stored] : cases) {
        OptionsFormState s = fillFormState(sampleRecord(), 1, vty::ui::Language::German);
        s.txtDatabaseName = QString::fromUtf8(typed);
        const AppliedOptions applied = applyFormState(s, sampleRecord());
        EXPECT_EQ(applied.record.DatabaseName, QString::fromUtf8(stored)) << typed;
        EXPECT_EQ(applied.shown.txtDatabaseName, QString::fromUtf8(stored)) << typed;
    }
}

TEST(Apply, FoldersLoseTrailingSeparatorsButRootsStay)
{
    // All trailing separators go, so "/data//" becomes "/data". The roots "/" and "C:\" keep
    // theirs, since "C:" alone would mean the current folder of that drive.
    const std::pair<const char*, const char*> cases[] = {
        {"/data/", "/data"}, {"/data//", "/data"}, {"/", "/"}, {"C:\\Daten\\", "C:\\Daten"},
        {"C:\\", "C:\\"}, {"", ""}, {"relative/dir", "relative/dir"}};
    for (const auto& [typed, stored] : cases) {
        OptionsFormState s = fillFormState(sampleRecord(), 1, vty::ui::Language::German);
        // These three folders share one rule and so take the same text. DataPath is set separately
        // because it is expected back exactly as typed.
        s.txtDatabasePath = s.txtQuestionnairePath = s.txtSPSSPath = QString::fromUtf8(typed);
        s.txtDataPath = QString::fromUtf8(typed);
        AppliedOptions applied = applyFormState(s, sampleRecord());
        EXPECT_EQ(applied.record.DatabasePath, QString::fromUtf8(stored)) << typed;
        EXPECT_EQ(applied.record.QuestionnairePath, QString::fromUtf8(stored)) << typed;
        EXPECT_EQ(applied.record.SPSSPath, QString::fromUtf8(stored)) << typed;
        EXPECT_EQ(applied.record.DataPath, QString::fromUtf8(typed)) << typed; // not normalised
        // A second apply changes nothing more.
        applied = applyFormState(applied.shown, applied.record);
        EXPECT_EQ(applied.record.DatabasePath, QString::fromUtf8(stored)) << typed;
    }
}

TEST(Apply, WeightKeptWhenNoButtonIsSelectedAndOptionsWithoutControlsFromTheBase)
{
    OptionsRecord base = sampleRecord();
    // No button stands for 5, so the form has no weight to hand back and the apply has to take it
    // from the base record.
    base.ComparisonWeight = 5;
    // The form has no boxes for these options. If the apply started from an empty record instead
    // of the base, pressing OK would reset them.
    base.Descriptives = 6;
    base.DescriptivesDigits = u"1;1;"_s;
    base.PrintPageCount = 17;
    base.EditStudiesMode = true;
    base.EnglishLanguage = true;
    const OptionsFormState s = fillFormState(base, 1, vty::ui::Language::German);
    const OptionsRecord r = applyFormState(s, base).record;
    EXPECT_EQ(r.ComparisonWeight, 5);
    EXPECT_EQ(r.Descriptives, 6);
    EXPECT_EQ(r.DescriptivesDigits, u"1;1;"_s);
    EXPECT_EQ(r.PrintPageCount, 17);
    EXPECT_TRUE(r.EditStudiesMode);
    EXPECT_TRUE(r.EnglishLanguage);
}

TEST(Registry, SixtyThreeValuesInWriteOrderAndTheirTexts)
{
    OptionsRecord r = sampleRecord();
    // A negative start item shows that writing does not clamp: the value goes out as "-2",
    // although the apply would have raised it to 0.
    r.StartItem = -2;
    r.ShowCards = true;
    r.DataPath.clear();
    const auto texts = registryTexts(r);
    // The positions read next exist only in a full list, so a wrong length stops the test here.
    ASSERT_EQ(texts.size(), 63);
    EXPECT_EQ(texts.first().first, u"DatabaseName"_s);
    // The first, the last and one middle position are checked, so a value inserted or moved
    // between them shows up as a shift.
    EXPECT_EQ(texts.at(34).first, u"MaxItems"_s);
    EXPECT_EQ(texts.last().first, u"DescriptivesDigits"_s);
    QMap<QString, QString> byName;
    for (const auto& [name, text] : texts)
        byName.insert(name, text);
    EXPECT_EQ(byName.size(), 63); // no value twice
    // MaxItems is written with a blank before its digits and ZoomFactor without one, so the number
    // format belongs to the single option and cannot be made uniform.
    EXPECT_EQ(byName.value(u"MaxItems"_s), u" 20"_s);
    EXPECT_EQ(byName.value(u"StartItem"_s), u"-2"_s);
    EXPECT_EQ(byName.value(u"ZoomFactor"_s), u"100"_s);
    EXPECT_EQ(byName.value(u"ShowCards"_s), u"1"_s);
    EXPECT_EQ(byName.value(u"Skin"_s), u"0"_s);
    EXPECT_EQ(byName.value(u"DataPath"_s), QString()); // stored as one blank
    // The interface language is an option of the record but not one of the values written here.
    EXPECT_FALSE(byName.contains(u"EnglishLanguage"_s));
}

TEST(Pickers, ExtensionsInAnyLetterCase)
{
    struct Case {
        Picker picker;
        const char* chosen;
        bool taken;
    };
    // The table shows which extensions belong to which picker: Questionnaire takes a PDF and
    // refuses the .mdb that Database and Data accept, while Spss takes both .sav and .por.
    const Case cases[] = {{Picker::Database, "/d/STUDIE.MDB", true}, {Picker::Database, "/d/s.trvx", true},
                          {Picker::Database, "/d/s.txt", false},     {Picker::Data, "/d/x.Mdb", true},
                          {Picker::Questionnaire, "/q/Q.PDF", true}, {Picker::Questionnaire, "/q/q.mdb", false},
                          {Picker::Spss, "/s/a.SAV", true},          {Picker::Spss, "/s/a.por", true},
                          {Picker::Spss, "/s/a.csv", false},         {Picker::Skin, "/k/x.URF", true}};
    for (const Case& c : cases)
        EXPECT_EQ(pickerTakes(c.picker, QString::fromUtf8(c.chosen)), c.taken) << c.chosen;
}

TEST(Pickers, WhatEachPickerWrites)
{
    auto db = pickedText(Picker::Database, u"/data/studie.mdb"_s);
    ASSERT_TRUE(db);
    EXPECT_EQ(db->databaseName, u"studie.mdb"_s);
    EXPECT_EQ(db->folder, u"/data"_s);
    // For a file directly in the root the folder keeps its separator, in the Windows form below as
    // well. Cutting at the last separator would leave an empty text or "C:".
    db = pickedText(Picker::Database, u"/studie.mdb"_s);
    ASSERT_TRUE(db);
    EXPECT_EQ(db->folder, u"/"_s);
    db = pickedText(Picker::Database, u"C:\\studie.MDB"_s);
    ASSERT_TRUE(db);
    EXPECT_EQ(db->folder, u"C:\\"_s);
    const auto spss = pickedText(Picker::Spss, u"/s/sub/a.sav"_s);
    ASSERT_TRUE(spss);
    // An unset databaseName means that the picker has no name to write, which differs from writing
    // an empty one.
    EXPECT_FALSE(spss->databaseName);
    EXPECT_EQ(spss->folder, u"/s/sub"_s);
    const auto skin = pickedText(Picker::Skin, u"/k/x.urf"_s);
    ASSERT_TRUE(skin);
    // Skin is the exception: its folder field carries the whole path with the file name.
    EXPECT_EQ(skin->folder, u"/k/x.urf"_s);
    EXPECT_FALSE(pickedText(Picker::Data, QString()));
    EXPECT_FALSE(pickedText(Picker::Data, u"x.mdb"_s)); // no folder
    // The picker for SPSS files starts from the DataPath option, not from SPSSPath.
    EXPECT_EQ(QLatin1String(pickerSetup(Picker::Spss).startOption), "DataPath"_L1);
}

TEST(SmallRules, FontCompletionTabsAndOpeners)
{
    const QStringList fonts{u"Arial"_s, u"Courier New"_s, u"Courier"_s, u"DejaVu Sans"_s};
    // The first font in list order that begins with the typed text wins, regardless of case.
    // "COURIER" therefore gives 1, Courier New, although the exact name stands at 2. No match and
    // empty text both give 0.
    EXPECT_EQ(completedFont(fonts, u"cour"_s), 1);
    EXPECT_EQ(completedFont(fonts, u"COURIER"_s), 1);
    EXPECT_EQ(completedFont(fonts, u"dej"_s), 3);
    EXPECT_EQ(completedFont(fonts, u"zzz"_s), 0);
    EXPECT_EQ(completedFont(fonts, QString()), 0);
    // With no fonts there is no index 0 to fall back to, so the result is empty.
    EXPECT_FALSE(completedFont({}, u"a"_s));

    // Tabs wrap at both ends: forward from the last of three, index 2, leads to 0, and backward
    // from 0 leads to 2.
    EXPECT_EQ(nextTab(2, 3, false), 0);
    EXPECT_EQ(nextTab(0, 3, false), 1);
    EXPECT_EQ(nextTab(0, 3, true), 2);

    // Plain widgets suffice because the opener is recognised by its object name. An unknown name
    // or no opener gives the first tab.
    QWidget analysis, print, main;
    analysis.setObjectName(u"frmAuswertung"_s);
    print.setObjectName(u"frmPrint"_s);
    main.setObjectName(u"frmMain"_s);
    EXPECT_EQ(firstTabFor(&analysis), 1);
    EXPECT_EQ(firstTabFor(&print), 2);
    EXPECT_EQ(firstTabFor(&main), 0);
    EXPECT_EQ(firstTabFor(nullptr), 0);
}
