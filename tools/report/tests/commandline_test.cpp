// The arguments of vty-report: what each becomes in the report's parameter
// record, and what is refused.

#include "reportrun.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace vty;
using namespace vty::reporttool;

namespace {

// Gives a test the run that an argument list parses to. parseArguments returns a variant holding
// either the run or a QString with the reason for refusal. ADD_FAILURE records that reason without
// ending the test, and it can be used here because, unlike the ASSERT macros, it does not need a
// function returning void. After an unexpected refusal the caller goes on with a default
// ReportRun, so its own checks may fail too; the first failure in the log is the one that tells
// why.
ReportRun parsed(const QStringList& arguments)
{
    auto result = parseArguments(arguments);
    if (const QString* problem = std::get_if<QString>(&result)) {
        ADD_FAILURE() << problem->toStdString();
        return {};
    }
    // Reached only when the variant holds no QString, so std::get does not throw here.
    return std::get<ReportRun>(result);
}

// The counterpart of parsed: gives the refusal text, or an empty string when the arguments were
// accepted. Callers therefore test for a non-empty result, which also requires that a refusal
// carries some text.
QString refused(const QStringList& arguments)
{
    auto result = parseArguments(arguments);
    const QString* problem = std::get_if<QString>(&result);
    return problem ? *problem : QString();
}

// Runs whole argument lists through parsed and checks the fields each one sets. The lists also
// vary where the database name stands: before the options in most of them, after --type in the
// second.
TEST(ReportArguments, TypesItemsTablesAndLanguages)
{
    const ReportRun single = parsed({QStringLiteral("book.trvx"), QStringLiteral("--type"), QStringLiteral("0"),
                                     QStringLiteral("--items"), QStringLiteral("S2014"), QStringLiteral("--out"),
                                     QStringLiteral("r.pdf")});
    EXPECT_EQ(single.parameters.kind, printctl::ReportKind::SingleStudy);
    // The item list is stored with an @ before, between and after the items, so one item gives
    // @S2014@ and the list 1,7 gives @1@7@.
    EXPECT_EQ(single.parameters.studies, QStringLiteral("@S2014@"));
    // Only the end of the path is compared. The name was given without a directory, yet a slash
    // must stand before it, so the stored path has one added; which one depends on where the test
    // runs.
    EXPECT_TRUE(single.parameters.databaseFile.endsWith(QStringLiteral("/book.trvx")));
    // Tells a table named with --table from one that was not asked for; the next run names one and
    // expects true.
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
    // With --lang de the content stays in the original language, the same value as without --lang,
    // and it is the heading language that changes, from 1 to 2.
    EXPECT_EQ(nodes.parameters.contentLanguage, vty::printctl::ContentLanguage::Original);
    EXPECT_EQ(nodes.parameters.dialogLanguage, 2);

    const ReportRun studyStructure = parsed({QStringLiteral("b"), QStringLiteral("--type"), QStringLiteral("10"),
                                             QStringLiteral("--lang"), QStringLiteral("both"), QStringLiteral("--out"),
                                             QStringLiteral("o.pdf")});
    EXPECT_EQ(studyStructure.parameters.kind, printctl::ReportKind::StudyStructure);
    EXPECT_EQ(studyStructure.parameters.contentLanguage, vty::printctl::ContentLanguage::Both);
    // Type 10 is accepted without --items, and the list is then empty rather than a lone @.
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
    // For type 7 the study and the variable stay as separate entries in items, in the order given,
    // and the @ list in the parameters stays empty.
    EXPECT_EQ(raw.items, (QStringList{QStringLiteral("S2014"), QStringLiteral("fam_1")}));
    EXPECT_EQ(raw.parameters.studies, QString());
}

// The lists down to the bare --out each depart in one point from the form: one database, a type,
// an output. For these any refusal text will do. The loops at the end compare the full text,
// because there the message has to explain what types 7 and 8 expect.
TEST(ReportArguments, WhatIsRefused)
{
    const QString out = QStringLiteral("--out");
    // No database name is given.
    EXPECT_FALSE(refused({QStringLiteral("--type"), QStringLiteral("0"), out, QStringLiteral("x.pdf")}).isEmpty());
    EXPECT_FALSE(refused({QStringLiteral("b"), out, QStringLiteral("x.pdf")}).isEmpty());
    EXPECT_FALSE(refused({QStringLiteral("b"), QStringLiteral("--type"), QStringLiteral("0")}).isEmpty());
    // One past type 10, which the test above accepts.
    EXPECT_FALSE(refused({QStringLiteral("b"), QStringLiteral("--type"), QStringLiteral("11"), out, QStringLiteral("x")}).isEmpty());
    EXPECT_FALSE(refused({QStringLiteral("b"), QStringLiteral("--type"), QStringLiteral("x"), out, QStringLiteral("x")}).isEmpty());
    EXPECT_FALSE(refused({QStringLiteral("b"), QStringLiteral("--type"), QStringLiteral("0"), QStringLiteral("--lang"),
                          QStringLiteral("fr"), out, QStringLiteral("x")})
                     .isEmpty());
    // A second name without an option is refused rather than ignored or taken in place of the
    // first.
    EXPECT_FALSE(refused({QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("--type"), QStringLiteral("0"), out,
                          QStringLiteral("x")})
                     .isEmpty());
    EXPECT_FALSE(refused({QStringLiteral("b"), QStringLiteral("--type"), QStringLiteral("0"), QStringLiteral("--paper"),
                          QStringLiteral("B5"), out, QStringLiteral("x")})
                     .isEmpty());
    // An option the tool does not know, as opposed to the line before it, where a known option has
    // an unknown value.
    EXPECT_FALSE(refused({QStringLiteral("b"), QStringLiteral("--type"), QStringLiteral("0"), QStringLiteral("--pages"),
                          QStringLiteral("A3"), out, QStringLiteral("x")})
                     .isEmpty());
    // Here --out is the last argument, so no value follows it.
    EXPECT_FALSE(refused({QStringLiteral("b"), QStringLiteral("--type"), QStringLiteral("0"), out}).isEmpty());
    // The raw-string types take one study and one variable.
    for (const QStringList& items : {QStringList{}, QStringList{QStringLiteral("--items"), QStringLiteral("GSS1978")},
                                     QStringList{QStringLiteral("--items"), QStringLiteral("S1,a,b")}})
        for (const char* type : {"7", "8"})
            EXPECT_EQ(refused(QStringList{QStringLiteral("b"), QStringLiteral("--type"), QString::fromLatin1(type), out,
                                          QStringLiteral("x")}
                              << items),
                      QStringLiteral("--items must be STUDY,VARIABLE for report types 7 and 8: the variable whose stored "
                                     "table or graph is printed"))
                << type << " " << items.join(QLatin1Char(' ')).toStdString();
}

// Items are read alike whatever blanks stand around them; an empty item is
// refused.
TEST(ReportArguments, ItemsAreReadWithoutTheBlanksAroundThem)
{
    // One accepted list: items is the split and trimmed result, studies the @ list built from it.
    // The type matters because type 7 fills items but leaves studies empty.
    struct Case {
        const char* type;
        QString list;
        QStringList items;
        QString studies;
    };
    const Case cases[] = {
        {"0", QStringLiteral("S2014, S2016"), {QStringLiteral("S2014"), QStringLiteral("S2016")}, QStringLiteral("@S2014@S2016@")},
        {"3", QStringLiteral(" 1 ,\t2 "), {QStringLiteral("1"), QStringLiteral("2")}, QStringLiteral("@1@2@")},
        {"7", QStringLiteral("S2014 , fam_1"), {QStringLiteral("S2014"), QStringLiteral("fam_1")}, QString()},
    };
    for (const Case& c : cases) {
        const ReportRun run = parsed({QStringLiteral("b"), QStringLiteral("--type"), QString::fromLatin1(c.type),
                                      QStringLiteral("--items"), c.list, QStringLiteral("--out"), QStringLiteral("o.pdf")});
        EXPECT_EQ(run.items, c.items) << c.list.toStdString();
        EXPECT_EQ(run.parameters.studies, c.studies) << c.list.toStdString();
    }
    // An empty item, between two commas, of blanks alone or after a last
    // comma, in the report's language.
    const struct {
        // Types 7 and 8 are not in this table, since an empty item there gets another message: the
        // check after the loop gives type 8 the list "S2014, " and expects the STUDY,VARIABLE
        // text.
        const char* type;
        QString list;
        const char* language;
        // The whole message, which quotes the list as it was typed, blanks included, and not the
        // trimmed items.
        QString said;
    } empty[] = {
        {"3", QStringLiteral("1,,7"), "en", QStringLiteral("--items \"1,,7\" has an empty item")},
        {"1", QStringLiteral("S2014, ,S2016"), "en", QStringLiteral("--items \"S2014, ,S2016\" has an empty item")},
        {"0", QStringLiteral("S2014,"), "de", QStringLiteral("--items \"S2014,\" hat einen leeren Eintrag")},
        {"9", QString(), "de", QStringLiteral("--items \"\" hat einen leeren Eintrag")},
    };
    // --lang stands after --items in these arguments, yet the message must come in that language.
    // An empty item can therefore not be reported in the right language until the later options
    // have been read.
    for (const auto& c : empty)
        EXPECT_EQ(refused({QStringLiteral("b"), QStringLiteral("--type"), QString::fromLatin1(c.type), QStringLiteral("--items"),
                           c.list, QStringLiteral("--lang"), QString::fromLatin1(c.language), QStringLiteral("--out"),
                           QStringLiteral("x")}),
                  c.said)
            << c.list.toStdString();
    // A raw-string report's items in the report's language.
    EXPECT_EQ(refused({QStringLiteral("b"), QStringLiteral("--type"), QStringLiteral("8"), QStringLiteral("--items"),
                       QStringLiteral("S2014, "), QStringLiteral("--lang"), QStringLiteral("de"), QStringLiteral("--out"),
                       QStringLiteral("x")}),
              QStringLiteral("--items muss für die Berichtstypen 7 und 8 STUDY,VARIABLE sein: die Variable, deren "
                             "gespeicherte Tabelle oder Grafik gedruckt wird"));
}

// The report dialog's layout options: each with the dialog's default when
// not given, and every value it may take.
TEST(ReportArguments, LayoutOptionsOfTheReportDialog)
{
    // The least that is accepted without --help: database, type and output. The checks below
    // append their options to a copy of it, so whatever differs from the plain run comes from
    // those options.
    const QStringList base{QStringLiteral("b"), QStringLiteral("--type"), QStringLiteral("0"), QStringLiteral("--out"),
                           QStringLiteral("o.pdf")};
    const ReportRun plain = parsed(base);
    EXPECT_TRUE(plain.parameters.pageBreaksForVars);
    EXPECT_TRUE(plain.parameters.tableOfContents);
    // 9 is the number that --paper A4 gives in the table below.
    EXPECT_EQ(plain.parameters.paperSize, 9);
    EXPECT_EQ(plain.parameters.orientation, 0);
    // Margins are in millimetres. On upright A4, 210 × 297, these defaults leave a text area of
    // 190 across and 252 down.
    EXPECT_EQ(plain.parameters.marginTop, 30);
    EXPECT_EQ(plain.parameters.marginBottom, 15);
    EXPECT_EQ(plain.parameters.marginLeft, 10);
    EXPECT_EQ(plain.parameters.marginRight, 10);
    EXPECT_FALSE(plain.helpAsked);

    struct Case {
        QStringList options;
        // Sees only the report parameters, so a case can check several of them at once but nothing
        // else in the run, such as the output name.
        std::function<bool(const printctl::ReportParameters&)> holds;
    };
    // --margins takes top, bottom, left, right, in that order; 25,37,12,8 has four different
    // numbers so that a swap would show. The largest margins match two fifths of the paper's
    // shorter side: 84 of 210 on A4, and 59 on A5, where 148 gives 59.2. On A5, 34 left and 34
    // right leave 148 - 68 = 80 across, just the least allowed. The cases that repeat a default,
    // such as --contents on, show that the value is accepted, not that it changes anything.
    const std::vector<Case> cases{
        {{QStringLiteral("--page-breaks"), QStringLiteral("off")}, [](const auto& p) { return !p.pageBreaksForVars; }},
        {{QStringLiteral("--page-breaks"), QStringLiteral("on")}, [](const auto& p) { return p.pageBreaksForVars; }},
        {{QStringLiteral("--contents"), QStringLiteral("off")}, [](const auto& p) { return !p.tableOfContents; }},
        {{QStringLiteral("--contents"), QStringLiteral("on")}, [](const auto& p) { return p.tableOfContents; }},
        {{QStringLiteral("--paper"), QStringLiteral("A4")}, [](const auto& p) { return p.paperSize == 9; }},
        {{QStringLiteral("--paper"), QStringLiteral("A5")}, [](const auto& p) { return p.paperSize == 11; }},
        {{QStringLiteral("--paper"), QStringLiteral("A3")}, [](const auto& p) { return p.paperSize == 8; }},
        {{QStringLiteral("--paper"), QStringLiteral("Letter")}, [](const auto& p) { return p.paperSize == 1; }},
        {{QStringLiteral("--orientation"), QStringLiteral("landscape")}, [](const auto& p) { return p.landscape(); }},
        {{QStringLiteral("--orientation"), QStringLiteral("portrait")}, [](const auto& p) { return !p.landscape(); }},
        {{QStringLiteral("--margins"), QStringLiteral("25,37,12,8")},
         [](const auto& p) { return p.marginTop == 25 && p.marginBottom == 37 && p.marginLeft == 12 && p.marginRight == 8; }},
        // The largest margins the page setup takes on the paper.
        {{QStringLiteral("--margins"), QStringLiteral("0,84,0,84")},
         [](const auto& p) { return p.marginTop == 0 && p.marginBottom == 84 && p.marginRight == 84; }},
        {{QStringLiteral("--paper"), QStringLiteral("A5"), QStringLiteral("--margins"), QStringLiteral("59,0,59,0")},
         [](const auto& p) { return p.paperSize == 11 && p.marginTop == 59 && p.marginLeft == 59; }},
        // The least text area, 80 × 80 mm, on A5 (148 × 210 mm).
        {{QStringLiteral("--paper"), QStringLiteral("A5"), QStringLiteral("--margins"), QStringLiteral("59,59,34,34")},
         [](const auto& p) { return p.marginLeft == 34 && p.marginRight == 34; }},
    };
    for (const Case& c : cases) {
        // The operator << appends in place, so the options go onto a temporary copy and base stays
        // as it was for the next case.
        const ReportRun run = parsed(QStringList(base) << c.options);
        EXPECT_TRUE(c.holds(run.parameters)) << c.options.join(QLatin1Char(' ')).toStdString();
        // The other options keep what they were.
        EXPECT_EQ(run.parameters.kind, printctl::ReportKind::SingleStudy);
        EXPECT_EQ(run.output, QStringLiteral("o.pdf"));
    }

    // Values the options do not take, and options without their value.
    const std::vector<QStringList> wrong{
        {QStringLiteral("--page-breaks"), QStringLiteral("yes")}, {QStringLiteral("--page-breaks")},
        {QStringLiteral("--contents"), QStringLiteral("ON")},     {QStringLiteral("--contents"), QStringLiteral("1")},
        {QStringLiteral("--paper"), QStringLiteral("a4")},        {QStringLiteral("--paper"), QStringLiteral("Legal")},
        {QStringLiteral("--orientation"), QStringLiteral("upright")},
        {QStringLiteral("--margins"), QStringLiteral("10,10,10")},
        {QStringLiteral("--margins"), QStringLiteral("10,10,10,10,10")},
        {QStringLiteral("--margins"), QStringLiteral("10,-1,10,10")},
        {QStringLiteral("--margins"), QStringLiteral("10,1000,10,10")},
        {QStringLiteral("--margins"), QStringLiteral("10,85,10,10")},
        {QStringLiteral("--paper"), QStringLiteral("A5"), QStringLiteral("--margins"), QStringLiteral("10,15,60,10")},
        {QStringLiteral("--margins"), QStringLiteral("10,15,60,10"), QStringLiteral("--paper"), QStringLiteral("A5")},
        // Less than the least text area: 79 mm across, 79 mm down.
        {QStringLiteral("--paper"), QStringLiteral("A5"), QStringLiteral("--margins"), QStringLiteral("10,15,35,34")},
        {QStringLiteral("--paper"), QStringLiteral("A5"), QStringLiteral("--orientation"), QStringLiteral("landscape"),
         QStringLiteral("--margins"), QStringLiteral("35,34,10,10")},
        {QStringLiteral("--margins"), QStringLiteral("10,1.5,10,10")},
        {QStringLiteral("--margins"), QStringLiteral("10,,10,10")},
        {QStringLiteral("--margins")},
    };
    // Several of these lists depend on options read together. A left margin of 60 is within the
    // limit on A4 but too large on A5, and it is refused whether --paper comes before or after
    // --margins, so the margins have to be judged once the paper is known. On A5 lying across, the
    // height is 148, and 35 + 34 leave 79; standing upright the same top and bottom margins would
    // leave 141. Values are also matched by case: ON and a4 are refused.
    for (const QStringList& options : wrong)
        EXPECT_FALSE(refused(QStringList(base) << options).isEmpty()) << options.join(QLatin1Char(' ')).toStdString();

    // --help asks for nothing else.
    EXPECT_TRUE(parsed({QStringLiteral("--help")}).helpAsked);
    // --help sets the flag in a complete command line too. Alone, just above, it is accepted
    // although the database, type and output are missing, so their absence must not be reported
    // when help is asked for.
    EXPECT_TRUE(parsed(QStringList(base) << QStringLiteral("--help")).helpAsked);
}

} // namespace
