// The browser windows read the view table, the options and the database
// options of the application services.
#include "dboptions.h"
#include "options.h"
#include "servicesenvironment.h"

#include <gtest/gtest.h>

using namespace vty;

TEST(ServicesEnvironment, ReadsViewTableAndOptions)
{
    auto& views = services::viewTable();
    views.clear();
    views.append({QStringLiteral("Studien"), QStringLiteral("Study"), QStringLiteral("1")});
    views.append({QStringLiteral("Themen"), QStringLiteral("Topic"), QString(), QStringLiteral("Topics"), QString(),
                  QStringLiteral("Topic Descriptions")});
    services::databaseOptions().ShowVarGroupInfo = true;
    services::databaseOptions().VarGroupInfoNameEnglish = QStringLiteral("Group");
    services::options().AssignListHeight = 900;
    services::options().EnglishLanguage = true;

    tree::ServicesBrowserEnvironment env;
    ASSERT_TRUE(env.treeType(1));
    EXPECT_TRUE(env.treeType(1)->isStudyTree());
    const auto topics = env.treeType(2);
    ASSERT_TRUE(topics);
    EXPECT_FALSE(topics->isStudyTree());
    EXPECT_EQ(topics->table, QStringLiteral("Topic"));
    EXPECT_EQ(topics->nameEnglish, QStringLiteral("Topics"));
    EXPECT_EQ(topics->descNameEnglish, QStringLiteral("Topic Descriptions"));
    EXPECT_FALSE(env.treeType(3));
    EXPECT_FALSE(env.treeType(0));
    const auto o = env.options();
    EXPECT_TRUE(o.showVarGroupInfo);
    EXPECT_EQ(o.varGroupInfoNameEnglish, QStringLiteral("Group"));
    EXPECT_EQ(o.assignListHeight, 900);
    EXPECT_TRUE(o.englishLanguage);
    EXPECT_EQ(env.database(), nullptr); // no database open
    views.clear();
}
