// The search passes on a small codebook: which rows each scope, connector
// and language finds, how a term's characters are taken (wildcards,
// apostrophes, "%" and "_", umlauts and letter case), the row texts, keys
// and icons, the summary, Stop, and a table that cannot be searched.
#include "searchfixture.h"

#include "dao.h"
#include "hitkey.h"
#include "searchpasses.h"
#include "searchrequest.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace vty::search;

namespace {

// A window stand-in: hands out the request, collects hits and summaries,
// stops after a number of hits, and answers failures from a script.
class FakeHost : public SearchHost {
public:
    SearchRequest current;
    std::vector<SearchHit> hits;
    QString summary;
    int stopAfterHits = -1;
    std::vector<FailureChoice> answers;
    std::vector<SearchFailure> failures;
    std::function<void(int)> afterHit; // runs after each hit, like an event handler

    SearchRequest request() const override { return current; }
    void addHit(const SearchHit& hit) override { hits.push_back(hit); }
    void showSummary(const QString& text) override { summary = text; }
    bool keepGoing() override
    {
        if (afterHit)
            afterHit(static_cast<int>(hits.size()));
        return stopAfterHits < 0 || static_cast<int>(hits.size()) < stopAfterHits;
    }
    FailureChoice failed(const SearchFailure& failure) override
    {
        failures.push_back(failure);
        if (answers.empty())
            return vty::services::ErrorChoice::Abort;
        const FailureChoice choice = answers.front();
        answers.erase(answers.begin());
        return choice;
    }

    QStringList keys() const
    {
        QStringList k;
        for (const SearchHit& h : hits)
            k << h.key;
        return k;
    }
    QStringList texts() const
    {
        QStringList t;
        for (const SearchHit& h : hits)
            t << h.text;
        return t;
    }
};

SearchScope only(std::initializer_list<int> boxes)
{
    SearchScope scope;
    for (int box : boxes) {
        if (box < 9)
            scope.names[static_cast<size_t>(box)] = true;
        else if (box < 18)
            scope.descriptions[static_cast<size_t>(box - 9)] = true;
        else if (box == 18)
            scope.variableNames = true;
        else if (box == 19)
            scope.variableLabels = true;
        else
            scope.questionTexts = true;
    }
    return scope;
}

SearchRequest ask(const QString& term1, const SearchScope& scope, ContentLanguage language = ContentLanguage::Original,
                  const QString& term2 = {}, Connector connector = Connector::None)
{
    SearchRequest r;
    r.term1 = term1;
    r.term2 = term2;
    r.connector = connector;
    r.language = language;
    r.scope = scope;
    return r;
}

SearchPasses::Texts texts(vty::ui::Language uiLanguage)
{
    return uiLanguage == vty::ui::Language::German ? SearchPasses::Texts{"Variablen", "(abgebrochen)"} : SearchPasses::Texts{"Variables", "(stopped)"};
}

class SearchPassesTest : public ::testing::Test {
protected:
    void SetUp() override { db = fixture::makeCodebook(fixture::testName()); }

    FakeHost search(const SearchRequest& request, vty::ui::Language uiLanguage = vty::ui::Language::German, vty::search::ViewRows views = fixture::views())
    {
        FakeHost host;
        host.current = request;
        SearchPasses passes(db, views, uiLanguage, texts(uiLanguage));
        outcome = passes.run(host);
        return host;
    }

    std::shared_ptr<vty::dao::Database> db;
    SearchPasses::Outcome outcome = SearchPasses::Outcome::Finished;
};

} // namespace

TEST(SearchRequestCheck, TermsAndConnector)
{
    const struct {
        const char* term1;
        const char* term2;
        Connector connector;
        RequestCheck expected;
    } cases[] = {
        {"", "", Connector::None, RequestCheck::NoTerm},
        {"", "b", Connector::And, RequestCheck::NoTerm},
        {"a", "b", Connector::None, RequestCheck::NoConnector},
        {"a", "", Connector::Or, RequestCheck::Ready}, // a connector without a second term is ignored
        {"a", "b", Connector::Or, RequestCheck::Ready},
        {"  ", "", Connector::None, RequestCheck::Ready}, // blanks are a term
    };
    for (const auto& c : cases) {
        SearchRequest r;
        r.term1 = c.term1;
        r.term2 = c.term2;
        r.connector = c.connector;
        EXPECT_EQ(checkRequest(r), c.expected) << c.term1 << "|" << c.term2;
    }
}

TEST(SearchStatements, TermsAreBoundNeverWrittenIntoTheSql)
{
    const SearchRequest r = ask("x' OR 1=1 --", only({0, 18, 19, 20}), ContentLanguage::English, "50%_", Connector::Or);
    const auto names = treeStatement(fixture::views()[0], false, r);
    ASSERT_TRUE(names);
    EXPECT_FALSE(names->sql.contains("OR 1=1"));
    EXPECT_FALSE(names->sql.contains("50%"));
    EXPECT_EQ(names->parameters, QVariantList({"*x' OR 1=1 --*", "*50%_*"}));
    EXPECT_TRUE(names->sql.contains("dt_EnStudyTitle LIKE ? OR dt_EnStudyTitle LIKE ?"));
    const SearchStatement variables = variableStatement(r);
    EXPECT_EQ(variables.parameters.size(), 6);
    EXPECT_FALSE(variables.sql.contains("1=1"));
    // A table suffix that cannot be part of a table name gives no statement.
    EXPECT_FALSE(treeStatement(vty::services::ViewRow{"X", "Study; DROP TABLE tkey_Variable", "1", "X", "", ""}, false, r));
}

TEST_F(SearchPassesTest, NamePassesFindTitlesAndCategoriesInTheChosenLanguage)
{
    FakeHost german = search(ask("welle", only({0, 1, 2})));
    // Rows in the order of the id (study numbers without regard to case).
    EXPECT_EQ(german.keys(), QStringList({"SAS1", "SAS2", "SAS4", "SCs1", "SCS3"}));
    EXPECT_EQ(german.texts(), QStringList({"Welle Eins", "Welle Zwei", "Welle Vier", "Welle Eins im Archiv", "Archivwelle"}));
    EXPECT_EQ(german.hits.front().icon, nameHitIcon(1));
    EXPECT_EQ(german.hits.back().icon, nameHitIcon(3));
    EXPECT_EQ(german.summary, "3 in Studien , 0 in Themen , 2 in Archiv ");

    FakeHost english = search(ask("WAVE", only({0, 2}), ContentLanguage::English), vty::ui::Language::English);
    EXPECT_EQ(english.keys(), QStringList({"SAS1", "SAS2", "SCS3"}));
    EXPECT_EQ(english.summary, "2 in Studies , 1 in Archive ");
}

TEST_F(SearchPassesTest, UmlautsAndLetterCaseAreFoundEitherWay)
{
    for (const QString& term : {QString("ärger"), QString("ÄRGER"), QString("Ärger")}) {
        FakeHost host = search(ask(term, only({1, 10, 19, 20})));
        EXPECT_EQ(host.keys(), QStringList({"SB3", "BB3", "VAärger@@S1"})) << term.toStdString();
    }
}

TEST_F(SearchPassesTest, TermCharactersAreTakenAsTheUserMeansThem)
{
    const struct {
        const char* term;
        QStringList keys;
    } cases[] = {
        {"Don't", {"VAv_1@@S2"}},              // an apostrophe just searches
        {"O'Brien", {"SB5"}},
        {"50%", {"BB4", "VAv_1@@S2"}},          // "%" is a character, not a wildcard
        {"5%", {}},
        {"v_1", {"VAv_1@@S2"}},                // "_" is a character: vx1 is not found
        {"W*lle E", {"SAS1", "SCs1"}},         // "*" is any run of characters
        {"Alt?r", {"VAv1@@S1", "VAv1@@S2"}},   // "?" is one character
        {"[", {}},                             // an open bracket searches for itself
        {"x' OR '1'='1", {}},
    };
    for (const auto& c : cases) {
        FakeHost host = search(ask(QString::fromUtf8(c.term), only({0, 1, 2, 10, 18, 19, 20})));
        EXPECT_EQ(host.keys(), c.keys) << c.term;
        EXPECT_TRUE(host.failures.empty()) << c.term;
        EXPECT_EQ(outcome, SearchPasses::Outcome::Finished) << c.term;
    }
}

TEST_F(SearchPassesTest, ConnectorsJoinTwoTermsInEachField)
{
    EXPECT_EQ(search(ask("Welle", only({0}), ContentLanguage::Original, "eins", Connector::And)).keys(),
              QStringList({"SAS1"}));
    EXPECT_EQ(search(ask("Eins", only({0}), ContentLanguage::Original, "Zwei", Connector::Or)).keys(),
              QStringList({"SAS1", "SAS2"}));
    // Groups of the variable pass: label OR name OR question, each with both terms.
    EXPECT_EQ(search(ask("Wie", only({19, 20}), ContentLanguage::Original, "alt", Connector::And)).keys(),
              QStringList({"VAv1@@S1", "VAv1@@S2"}));
}

TEST_F(SearchPassesTest, VariableRowsNameTheirStudyTreeAndShowTheTickedFields)
{
    FakeHost host = search(ask("*", only({18, 19})));
    // Rows by study and position; the tree letter is the first study tree
    // holding the study (S3 only in Archiv, tree 3), "A" for none.
    EXPECT_EQ(host.keys(), QStringList({"VAv1@@S1", "VAv2@@S1", "VAärger@@S1", "VAv1@@S2", "VAv_1@@S2", "VAvx1@@S2",
                                        "VCv9@@S3", "VAx1@@S9"}));
    EXPECT_EQ(host.texts()[0], "v1, S1, Alter, v1");
    EXPECT_EQ(host.hits[0].icon, kVariableHitIcon);
    EXPECT_EQ(host.summary, "8 in Variablen ");

    FakeHost question = search(ask("Einkommen", only({20})));
    ASSERT_EQ(question.texts().size(), 1);
    // Line breaks and runs of blanks are cleaned.
    EXPECT_EQ(question.texts()[0], "v2, S1, Wie hoch ist Ihr Einkommen? Bitte schätzen.");

    FakeHost english = search(ask("Alter", only({18, 19, 20}), ContentLanguage::English));
    // Null English label and question show as empty texts between the commas.
    EXPECT_TRUE(english.texts().isEmpty());
    FakeHost nulls = search(ask("v1", only({18, 19, 20}), ContentLanguage::English));
    EXPECT_EQ(nulls.texts(), QStringList({"v1, S1, Age, v1, How old are you?", "v1, S2, , v1, "}));
}

TEST_F(SearchPassesTest, DescriptionsOnlyOfTreeTypesThatHaveThem)
{
    FakeHost host = search(ask("Welle", SearchScope::all()));
    // Archiv has no description name: it is searched for names only.
    EXPECT_EQ(host.summary, "3 in Studien , 0 in Themen , 2 in Archiv , 2 in Studienbeschreibungen , "
                            "0 in Themenbeschreibungen , 0 in Variablen ");
    ASSERT_EQ(host.hits.size(), 7u);
    EXPECT_EQ(host.keys().mid(5), QStringList({"BAS1", "BAS4"}));
    EXPECT_EQ(host.hits[5].text, "Erste Welle über Ärger");
    EXPECT_EQ(host.hits[5].icon, descriptionHitIcon(1));
}

TEST_F(SearchPassesTest, NoBoxNoStatementAndEmptyResults)
{
    FakeHost none = search(ask("Welle", SearchScope{}));
    EXPECT_TRUE(none.hits.empty());
    EXPECT_TRUE(none.summary.isEmpty());
    FakeHost nothing = search(ask("zzz", only({0, 18})));
    EXPECT_TRUE(nothing.hits.empty());
    EXPECT_EQ(nothing.summary, "0 in Studien , 0 in Variablen ");
}

TEST_F(SearchPassesTest, StopEndsTheSearchAfterTheCurrentRow)
{
    FakeHost stoppedEarly;
    stoppedEarly.current = ask("Welle", only({0, 2, 18}));
    stoppedEarly.stopAfterHits = 2;
    SearchPasses passes(db, fixture::views(), vty::ui::Language::German, texts(vty::ui::Language::German));
    EXPECT_EQ(passes.run(stoppedEarly), SearchPasses::Outcome::Stopped);
    EXPECT_EQ(stoppedEarly.hits.size(), 2u);
    EXPECT_EQ(stoppedEarly.summary, "(abgebrochen)");

    FakeHost stoppedLater;
    stoppedLater.current = ask("Welle", only({0, 2, 18}));
    stoppedLater.stopAfterHits = 4; // the first table has three hits
    EXPECT_EQ(passes.run(stoppedLater), SearchPasses::Outcome::Stopped);
    EXPECT_EQ(stoppedLater.summary, "3 in Studien (abgebrochen)");

    FakeHost english;
    english.current = ask("Welle", only({0}));
    english.stopAfterHits = 1;
    SearchPasses inEnglish(db, fixture::views(), vty::ui::Language::English, texts(vty::ui::Language::English));
    inEnglish.run(english);
    EXPECT_EQ(english.summary, "(stopped)");
}

TEST_F(SearchPassesTest, InputsChangedDuringASearchApplyToTheNextTables)
{
    FakeHost host;
    host.current = ask("Welle", only({0, 2}));
    host.afterHit = [&host](int) { host.current.term1 = "Archiv"; };
    SearchPasses passes(db, fixture::views(), vty::ui::Language::German, texts(vty::ui::Language::German));
    passes.run(host);
    // Tree 1 was searched for "Welle" to its end; tree 3 for "Archiv".
    EXPECT_EQ(host.keys(), QStringList({"SAS1", "SAS2", "SAS4", "SCs1", "SCS3"}));
}

TEST_F(SearchPassesTest, ATableThatCannotBeSearchedIsNamedAndTheUserChooses)
{
    auto views = fixture::views();
    views.insert(views.begin() + 1, vty::services::ViewRow{"Fehlt", "Missing", "2", "Missing", "", ""});
    // Ignore: the other tables are searched and counted.
    FakeHost ignored;
    ignored.current = ask("Welle", only({0, 1, 2, 3}));
    ignored.answers = {vty::services::ErrorChoice::Ignore};
    SearchPasses passes(db, views, vty::ui::Language::German, texts(vty::ui::Language::German));
    EXPECT_EQ(passes.run(ignored), SearchPasses::Outcome::Finished);
    ASSERT_EQ(ignored.failures.size(), 1u);
    EXPECT_EQ(ignored.failures[0].number, vty::dao::err::InputTableNotFound);
    EXPECT_TRUE(ignored.failures[0].description.contains("tkey_Missing"));
    EXPECT_FALSE(isUnreachableDatabase(ignored.failures[0].number));
    EXPECT_EQ(ignored.summary, "3 in Studien , 0 in Themen , 2 in Archiv ");

    // Abort: the search ends there, with what it found so far.
    FakeHost aborted;
    aborted.current = ignored.current;
    EXPECT_EQ(passes.run(aborted), SearchPasses::Outcome::Aborted);
    EXPECT_EQ(aborted.summary, "3 in Studien ");

    // Retry: the table is searched again (here it is still missing).
    FakeHost retried;
    retried.current = ignored.current;
    retried.answers = {vty::services::ErrorChoice::Retry, vty::services::ErrorChoice::Ignore};
    passes.run(retried);
    EXPECT_EQ(retried.failures.size(), 2u);
}

TEST_F(SearchPassesTest, WithoutADatabaseTheSearchSaysSo)
{
    FakeHost host;
    host.current = ask("Welle", only({0}));
    SearchPasses passes(nullptr, fixture::views(), vty::ui::Language::German, texts(vty::ui::Language::German));
    EXPECT_EQ(passes.run(host), SearchPasses::Outcome::Aborted);
    ASSERT_EQ(host.failures.size(), 1u);
    EXPECT_TRUE(isUnreachableDatabase(host.failures[0].number));
}
