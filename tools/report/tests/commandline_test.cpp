// The arguments of vty-report: what each becomes in the report's parameter
// record, and what is refused.

#include "reportrun.h"

#include <gtest/gtest.h>

using namespace vty;
using namespace vty::reporttool;

namespace {

ReportRun parsed(const QStringList& arguments)
{
    auto result = parseArguments(arguments);
    if (const QString* problem = std::get_if<QString>(&result)) {
        ADD_FAILURE() << problem->toStdString();
        return {};
    }
    return std::get<ReportRun>(result);
}

QString refused(const QStringList& arguments)
{
    auto result = parseArguments(arguments);
    const QString* problem = std::get_if<QString>(&result);
    return problem ? *problem : QString();
}

TEST(ReportArguments, TypesItemsTablesAndLanguages)
{
    const ReportRun single = parsed({QStringLiteral("book.trvx"), QStringLiteral("--type"), QStringLiteral("0"),
                                     QStringLiteral("--items"), QStringLiteral("S2014"), QStringLiteral("--out"),
                                     QStringLiteral("r.pdf")});
    EXPECT_EQ(single.parameters.kind, printctl::ReportKind::SingleStudy);
    EXPECT_EQ(single.parameters.studies, QStringLiteral("@S2014@"));
    EXPECT_TRUE(single.parameters.databaseFile.endsWith(QStringLiteral("/book.trvx")));
    EXPECT_FALSE(single.tableGiven);
    // The dialog's defaults: original language, English headings.
    EXPECT_EQ(single.parameters.contentLanguage, vty::printctl::ContentLanguage::Original);
    EXPECT_EQ(single.parameters.dialogLanguage, 1);
    EXPECT_TRUE(single.parameters.tableOfContents);
    EXPECT_EQ(single.output, QStringLiteral("r.pdf"));

    const ReportRun nodes = parsed({QStringLiteral("--type"), QStringLiteral("3"), QStringLiteral("book.trvx"),
                                    QStringLiteral("--items"), QStringLiteral("1,7"), QStringLiteral("--table"),
                                    QStringLiteral("Topic"), QStringLiteral("--lang"), QStringLiteral("de"),
                                    QStringLiteral("--out"), QStringLiteral("r.pdf")});
    EXPECT_EQ(nodes.parameters.kind, printctl::ReportKind::SeveralNodes);
    EXPECT_EQ(nodes.parameters.studies, QStringLiteral("@1@7@"));
    EXPECT_EQ(nodes.parameters.table, QStringLiteral("Topic"));
    EXPECT_TRUE(nodes.tableGiven);
    EXPECT_EQ(nodes.parameters.contentLanguage, vty::printctl::ContentLanguage::Original);
    EXPECT_EQ(nodes.parameters.dialogLanguage, 2);

    const ReportRun studyStructure = parsed({QStringLiteral("b"), QStringLiteral("--type"), QStringLiteral("10"),
                                             QStringLiteral("--lang"), QStringLiteral("both"), QStringLiteral("--out"),
                                             QStringLiteral("o.pdf")});
    EXPECT_EQ(studyStructure.parameters.kind, printctl::ReportKind::StudyStructure);
    EXPECT_EQ(studyStructure.parameters.contentLanguage, vty::printctl::ContentLanguage::Both);
    EXPECT_EQ(studyStructure.parameters.studies, QString());

    const ReportRun english = parsed({QStringLiteral("b"), QStringLiteral("--type"), QStringLiteral("9"),
                                      QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--out"),
                                      QStringLiteral("o.pdf")});
    EXPECT_EQ(english.parameters.kind, printctl::ReportKind::CategoryStructure);
    EXPECT_EQ(english.parameters.contentLanguage, vty::printctl::ContentLanguage::English);

    // The raw-string types take the variable whose stored result they print.
    const ReportRun raw = parsed({QStringLiteral("b"), QStringLiteral("--type"), QStringLiteral("7"),
                                  QStringLiteral("--items"), QStringLiteral("S2014,fam_1"), QStringLiteral("--out"),
                                  QStringLiteral("o.pdf")});
    EXPECT_EQ(raw.parameters.kind, printctl::ReportKind::TableRawString);
    EXPECT_EQ(raw.items, (QStringList{QStringLiteral("S2014"), QStringLiteral("fam_1")}));
    EXPECT_EQ(raw.parameters.studies, QString());
}

TEST(ReportArguments, WhatIsRefused)
{
    const QString out = QStringLiteral("--out");
    EXPECT_FALSE(refused({QStringLiteral("--type"), QStringLiteral("0"), out, QStringLiteral("x.pdf")}).isEmpty());
    EXPECT_FALSE(refused({QStringLiteral("b"), out, QStringLiteral("x.pdf")}).isEmpty());
    EXPECT_FALSE(refused({QStringLiteral("b"), QStringLiteral("--type"), QStringLiteral("0")}).isEmpty());
    EXPECT_FALSE(refused({QStringLiteral("b"), QStringLiteral("--type"), QStringLiteral("11"), out, QStringLiteral("x")}).isEmpty());
    EXPECT_FALSE(refused({QStringLiteral("b"), QStringLiteral("--type"), QStringLiteral("x"), out, QStringLiteral("x")}).isEmpty());
    EXPECT_FALSE(refused({QStringLiteral("b"), QStringLiteral("--type"), QStringLiteral("0"), QStringLiteral("--lang"),
                          QStringLiteral("fr"), out, QStringLiteral("x")})
                     .isEmpty());
    EXPECT_FALSE(refused({QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("--type"), QStringLiteral("0"), out,
                          QStringLiteral("x")})
                     .isEmpty());
    EXPECT_FALSE(refused({QStringLiteral("b"), QStringLiteral("--type"), QStringLiteral("0"), QStringLiteral("--paper"),
                          QStringLiteral("A3"), out, QStringLiteral("x")})
                     .isEmpty());
    EXPECT_FALSE(refused({QStringLiteral("b"), QStringLiteral("--type"), QStringLiteral("0"), out}).isEmpty());
}

} // namespace
