// The main program's reading of a codebook's options table: the one reader
// of shared/codebookdb (tested there) with what it passes over named in
// words for the user.
#include "dboptions.h"

#include <gtest/gtest.h>

using namespace vty::services;

TEST(DatabaseOptions, WhatIsPassedOverIsNamedForTheUser)
{
    const auto result = readDatabaseOptions({{QStringLiteral("NumberOfFrmExplorers"), QStringLiteral("2")},
                                             {QStringLiteral("frmExplorer1Name"), QStringLiteral("A")},
                                             {QStringLiteral("frmExplorer1Table"), QStringLiteral("X; DROP TABLE tkey_Study")},
                                             {QStringLiteral("frmExplorer2Name"), QStringLiteral("B")},
                                             {QStringLiteral("frmExplorer2Table"), QStringLiteral("Kat_2")},
                                             {std::nullopt, QStringLiteral("x")}});
    ASSERT_EQ(result.views.count(), 1);
    EXPECT_EQ(result.views.at(1).table, QStringLiteral("Kat_2"));
    ASSERT_EQ(result.problems.size(), 2);
    EXPECT_TRUE(result.problems[0].contains(QStringLiteral("1"))); // one row without a name
    EXPECT_TRUE(result.problems[1].contains(QStringLiteral("X; DROP TABLE tkey_Study")));
    EXPECT_TRUE(result.problems[1].contains(QStringLiteral("A")));
    EXPECT_TRUE(defaultDatabaseOptions().problems.isEmpty());
    EXPECT_EQ(emptyDatabaseOptions().views.count(), 0);
}
