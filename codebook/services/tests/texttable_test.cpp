// The text lookup: German and English UI, missing rows, empty English texts,
// a failed load reported once, and the language module's error box.
#include "codebooksession.h"
#include "scriptedmessageservice.h"
#include "waitcursor.h"
#include "texttable.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace vty::services;

namespace {

// Stands in for the system database. The missing file is tested before the failure, so exists =
// false wins if both are set. A successful read copies the rows, which leaves them in place for a
// test to extend and load again.
struct ListSource : TextTableSource {
    std::vector<TextRow> rows;
    bool exists = true;
    bool fails = false;
    TextTableReading read(std::vector<TextRow>& out, QString& error) override
    {
        if (!exists)
            return TextTableReading::NoDatabaseFile;
        if (fails) {
            error = QStringLiteral("The TextTable\r\ncould not be opened!");
            return TextTableReading::Failed;
        }
        out = rows;
        return TextTableReading::Read;
    }
};

// Each test loads the text table of a fresh session as it needs it, so no
// test meets another's table, failed or not.
struct TextFixture : ::testing::Test {
    ScopedSession fresh;
    vty::ui::ScriptedMessageService presenter;
    // Must follow presenter: it is built from it, and members are destroyed in reverse order, so
    // the redirection ends before the presenter is gone.
    vty::ui::ScopedMessageService scopedPresenter{presenter};
    ListSource source;
    void SetUp() override
    {
        source.rows = {{QStringLiteral("Datenbank öffnen"), QStringLiteral("Open database")},
                       {QStringLiteral("Fehler"), QStringLiteral("Error")},
                       {QStringLiteral("Leer"), QString()},
                       {QStringLiteral("Übersicht"), QStringLiteral("Overview")}};
        // Loads into the table of the session created above. A test that changes source afterwards
        // must load again, since the table keeps its own copy of the rows.
        CTextObject().LoadTextTable(source);
    }
    // The pointer's state is not part of the fixture, so an hourglass left by one test would carry
    // over into the next.
    void TearDown() override { vty::ui::MousePointer::setDefault(); }
};

// The language is the numeric UI code that fromUiCode turns into a Language; key and expected text
// are UTF-8.
struct LookupCase {
    int language;
    const char* key;
    const char* expected;
};

} // namespace

class LookupCases : public TextFixture, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(LookupCases, GiveTheTextForTheUiLanguage)
{
    const LookupCase& c = GetParam();
    session().setLanguage(vty::ui::fromUiCode(c.language));
    EXPECT_EQ(GetText(QString::fromUtf8(c.key)), QString::fromUtf8(c.expected));
    // A key without a row is no failure of the table, so even "Nicht da" must not open a box.
    EXPECT_TRUE(presenter.boxes().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LookupCases,
    ::testing::Values(LookupCase{0, "Fehler", "Fehler"},               // German: unchanged
                      LookupCase{1, "Fehler", "Error"},                //
                      LookupCase{1, "  FEHLER  ", "Error"},            // trimmed, any letter case
                      LookupCase{1, "übersicht", "Overview"},          // Unicode upper-casing
                      LookupCase{1, "Leer", ""},                       // an empty English text
                      LookupCase{1, "Nicht da", "Nicht da"},           // no row: the key
                      LookupCase{1, "", ""},                           //
                      LookupCase{2, "Datenbank öffnen", "Open database"})); // any value but 0 is English

// A German lookup returns before it touches the pointer, while an English one sets it to the
// default after finding its text.
TEST_F(TextFixture, GermanLookupLeavesThePointerAndEnglishResetsIt)
{
    vty::ui::MousePointer::setHourglass();
    session().setLanguage(vty::ui::Language::German);
    GetText(QStringLiteral("Fehler"));
    EXPECT_TRUE(vty::ui::MousePointer::isHourglass());
    session().setLanguage(vty::ui::Language::English);
    GetText(QStringLiteral("Fehler"));
    EXPECT_FALSE(vty::ui::MousePointer::isHourglass());
}

TEST_F(TextFixture, FirstRowOfAKeyWins)
{
    // "fehler" and "Fehler" normalise to the same key. The new row stands last, so the index keeps
    // pointing at the earlier one and "Second" is never returned.
    source.rows.push_back({QStringLiteral("fehler"), QStringLiteral("Second")});
    CTextObject().LoadTextTable(source);
    session().setLanguage(vty::ui::Language::English);
    EXPECT_EQ(GetText(QStringLiteral("Fehler")), QStringLiteral("Error"));
}

TEST_F(TextFixture, FailedLoadIsReportedOnceThenGermanServes)
{
    source.exists = false;
    // The name serves only the message here; whether the file counts as missing is decided by
    // source.exists.
    CTextObject().setDatabaseName(QStringLiteral("/x/Vy.mdb"));
    CTextObject().LoadTextTable(source);
    EXPECT_EQ(CTextObject().Status(), -1);
    EXPECT_EQ(CTextObject().ErrorMessage(),
              QStringLiteral("Die Datenbankdatei /x/Vy.mdb\r\nkonnte nicht gefunden werden!"));
    session().setLanguage(vty::ui::Language::English);
    EXPECT_EQ(GetText(QStringLiteral("Fehler")), QStringLiteral("Fehler"));
    EXPECT_EQ(GetText(QStringLiteral("Fehler")), QStringLiteral("Fehler"));
    // Loading from a given source shows no box itself. The first English lookup takes the
    // unreported failure and shows it; the second finds it already taken and just returns the
    // German text.
    ASSERT_EQ(presenter.boxes().size(), 1);
    EXPECT_EQ(presenter.boxes()[0].title, QStringLiteral("CTextObject"));
}

TEST_F(TextFixture, UnreadableTableGivesItsMessage)
{
    source.fails = true;
    CTextObject().LoadTextTable(source);
    EXPECT_EQ(CTextObject().Status(), -1);
    EXPECT_EQ(CTextObject().ErrorMessage(), QStringLiteral("The TextTable\r\ncould not be opened!"));
}

TEST(RuntimeError, EnglishBoxHasFourLines)
{
    vty::ui::ScriptedMessageService presenter;
    vty::ui::ScopedMessageService scopedPresenter{presenter};
    ScopedSession english;
    english->setLanguage(vty::ui::Language::English);
    // Error 11 is not among the numbers the module words itself, so its description comes from the
    // run time's standard texts.
    ShowRuntimeError(11, QStringLiteral("GetText"));
    ASSERT_EQ(presenter.boxes().size(), 1);
    EXPECT_EQ(presenter.boxes()[0].text,
              QStringLiteral("Error at: GetText\r\nErrorNumber: 11\r\nErrorDescription:\r\nDivision by zero"));
    EXPECT_EQ(presenter.boxes()[0].title, QStringLiteral("Zuvo-RuntimeError"));
    // Number 0 means no error: the call returns before the box, and the count stays at 1.
    ShowRuntimeError(0, QStringLiteral("none"));
    EXPECT_EQ(presenter.boxes().size(), 1);
}

TEST_F(TextFixture, TableHasNoRowLimit)
{
    source.rows.clear();
    // The number is padded to five digits, so 7 gives the key "Text 00007". Looking up the last
    // row, 19999, shows that the index reaches the end of the table.
    for (int i = 0; i < 20000; ++i)
        source.rows.push_back({QStringLiteral("Text %1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("E%1").arg(i)});
    CTextObject().LoadTextTable(source);
    session().setLanguage(vty::ui::Language::English);
    EXPECT_EQ(GetText(QStringLiteral("Text 19999")), QStringLiteral("E19999"));
    EXPECT_EQ(CTextObject().Status(), 0);
}
