// The browser windows read the view table, the options and the database
// options of the application services; the tree edits get the database,
// view table, texts and language of a session.
#include "codebooksession.h"
#include "dboptions.h"
#include "options.h"
#include "programcontext.h"
#include "servicesenvironment.h"

#include <gtest/gtest.h>

using namespace vty;

namespace {

// Checks the two bridges between the application services and the tree code: the environment that
// browser windows read and the context that edits work with. The first test fills the session in
// force and expects the same values back from the environment. The second sets up a session of its
// own beside the one in force and checks that the context follows the session it was given. This
// struct supplies a text table with one German and English pair for that.
struct OneText : services::TextTableSource {
    services::TextTableReading read(std::vector<services::TextRow>& rows, QString&) override
    {
        rows = {{QStringLiteral("Themen"), QStringLiteral("Topics")}};
        return services::TextTableReading::Read;
    }
};

} // namespace

TEST(ServicesEnvironment, ReadsViewTableAndOptions)
{
    // The view table and the options written below belong to the session in force, so a session of
    // this test's own takes them.
    services::ScopedSession fresh;
    auto& views = services::viewTable();
    views.append({QStringLiteral("Studien"), QStringLiteral("Study"), QStringLiteral("1")});
    // The third field is left empty, and the row still answers to type number 2, as the second one
    // appended.
    views.append({QStringLiteral("Themen"), QStringLiteral("Topic"), QString(), QStringLiteral("Topics"), QString(),
                  QStringLiteral("Topic Descriptions")});
    services::databaseOptions().ShowVarGroupInfo = true;
    services::databaseOptions().VarGroupInfoNameEnglish = QStringLiteral("Group");
    services::options().AssignListHeight = 900;
    services::options().EnglishLanguage = true;
    services::options().SortByPosition = false;
    services::options().DatabasePath = QStringLiteral("/daten");
    services::options().DatabaseName = QStringLiteral("studie.trvx");
    services::options().QuestionnairePath = QStringLiteral("/fragebogen");
    services::options().SPSSPath = QStringLiteral("/spss");

    tree::ServicesBrowserEnvironment env;
    ASSERT_TRUE(env.treeType(1));
    EXPECT_TRUE(env.treeType(1)->isStudyTree());
    const auto topics = env.treeType(2);
    ASSERT_TRUE(topics);
    EXPECT_FALSE(topics->isStudyTree());
    EXPECT_EQ(topics->table, QStringLiteral("Topic"));
    EXPECT_EQ(topics->nameEnglish, QStringLiteral("Topics"));
    EXPECT_EQ(topics->descNameEnglish, QStringLiteral("Topic Descriptions"));
    // Two rows give the type numbers 1 and 2; 0 and 3 lie just outside and yield no type.
    EXPECT_FALSE(env.treeType(3));
    EXPECT_FALSE(env.treeType(0));
    const auto o = env.options();
    EXPECT_TRUE(o.showVarGroupInfo);
    EXPECT_EQ(o.varGroupInfoNameEnglish, QStringLiteral("Group"));
    EXPECT_EQ(o.assignListHeight, 900);
    EXPECT_TRUE(o.englishLanguage);
    EXPECT_FALSE(o.sortByPosition);
    EXPECT_EQ(o.databasePath, QStringLiteral("/daten"));
    EXPECT_EQ(o.databaseName, QStringLiteral("studie.trvx"));
    EXPECT_EQ(o.questionnairePath, QStringLiteral("/fragebogen"));
    EXPECT_EQ(o.spssPath, QStringLiteral("/spss"));
    EXPECT_EQ(env.database(), nullptr); // no database open
}

// The edit context reads the session it is given, not the one in force.
TEST(ProgramEditContext, TakesTheViewTableTextsAndLanguageOfItsSession)
{
    // A second session is in force during the whole test, so a context that read it instead of the
    // given one would return the wrong view table.
    services::ScopedSession inForce;
    services::CodebookSession given;
    given.codebook().views.append({QStringLiteral("Themen"), QStringLiteral("Topic")});
    given.setLanguage(ui::Language::English);
    OneText source;
    given.texts().LoadTextTable(source);

    const tree::ProgramEditContext program(given);
    const tree::EditContext& context = program.context();
    // Comparing addresses shows that the context points at the session's own view table and not at
    // a copy.
    EXPECT_EQ(context.views, &given.codebook().views);
    EXPECT_EQ(context.language, ui::Language::English);
    EXPECT_EQ(context.getText(QStringLiteral("Themen")), QStringLiteral("Topics"));
    EXPECT_EQ(context.database, nullptr); // the given session has none open

    // The context was made while the session was English. After the switch the same call returns
    // the German text, so getText goes by the session's language at the time of the call.
    given.setLanguage(ui::Language::German);
    EXPECT_EQ(context.getText(QStringLiteral("Themen")), QStringLiteral("Themen"));
    // Without an argument the context takes the session in force. The temporary lives until the
    // end of the full expression, long enough for the comparison.
    EXPECT_EQ(tree::ProgramEditContext().context().views, &inForce->codebook().views);
}
