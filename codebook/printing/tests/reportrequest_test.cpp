// The report request: the print control's properties per report kind and
// source window, and the option mappings.
#include "printoffer.h"
#include "reportrequest.h"
#include "views.h"

#include <gtest/gtest.h>

using namespace vty::printing;

namespace {

// Baseline record for the tests below. Tests that vary one option take a fresh copy and change
// that field, while the other expectations rest on these values: 3 levels is read back as
// MaxLevels "3", "botmiddle" as page number location 5 and "topmiddle" as date location 2.
vty::services::OptionsRecord printOptions()
{
    vty::services::OptionsRecord options;
    options.FontSize = 10;
    options.ZoomFactor = 100;
    options.PrintPageNumberPosition = QStringLiteral("botmiddle");
    options.PrintDatePosition = QStringLiteral("topmiddle");
    options.PropFont = QStringLiteral("Arial");
    options.FixedFont = QStringLiteral("Courier New");
    options.PrintMaxLevels = 3;
    return options;
}

// Scans the whole request without stopping, so if a name occurred twice the last value would win.
// A name that is not there gives an invalid QVariant, which converts to 0 or to empty text. An
// expected 0 or empty text therefore matches an absent property too, and only isValid tells the
// two apart.
QVariant valueOf(const ReportRequest& request, const char* name)
{
    QVariant found;
    for (const auto& [key, value] : request)
        if (key == QLatin1String(name))
            found = value;
    return found;
}

// One row of the table test: the input choice and source window, then the expected properties. A
// text member left as {} expects the property to read as empty.
struct RequestCase {
    const char* name;
    PrintChoice choice;
    RequestSource source;
    int reportType;
    QString studies, variable, table, maxLevels;
};

// Fills PrintChoice by position, so the argument order must follow its member order. Four
// neighbouring members are strings, and the compiler would not notice if two of them were swapped.
// The two closing flags are the same for every choice made here.
PrintChoice chosen(int kind, QString stno = {}, QString varno = {}, QString catId = {}, QString kategorie = {})
{
    return {kind, std::move(stno), std::move(varno), std::move(catId), std::move(kategorie), true, false};
}

} // namespace

TEST(ReportRequest, ReportKindsPerSourceAndPosition)
{
    // The row position is the tree type the sources below refer to: 1 is "Study", 2 is "Topic" and
    // 3 is "Waves". Rows 1 and 3 are both study trees.
    const auto views = viewsWithTwoStudyTrees();
    const auto options = printOptions();
    const RequestContext context{options, views, vty::ui::Language::German, QStringLiteral("/data/a.trvx"), 9};
    // The first number selects the view row and thereby the expected Table. The last flag decides
    // the table font, which FontSizeZoomAndFont checks.
    const RequestSource studyBrowser{1, true, false};
    const RequestSource topicBrowser{2, false, false};
    const RequestSource wavesBrowser{3, true, false};
    // Report types follow the kind of tree, not its number: source 3 expects 10 for the structure
    // and 5 for a description, just as source 1 does, while category source 2 expects 9 and 6.
    // Studies wraps the entry in "@" marks. A category joins id and text with a blank, so "17" and
    // "Arbeit" give "@17 Arbeit@". A study in a structure report has no text but keeps the blank,
    // giving "@1001 @". A root choice leaves Studies empty.
    const std::vector<RequestCase> cases{
        {"single variable", chosen(kSingleVariable, QStringLiteral("1001"), QStringLiteral("v12")), studyBrowser, 0,
         QStringLiteral("@1001@"), QStringLiteral("v12"), QStringLiteral("Study"), {}},
        // From a category browser the single variable still reads the study view.
        {"single variable, category tree", chosen(kSingleVariable, QStringLiteral("1002"), QStringLiteral("v3")),
         topicBrowser, 0, QStringLiteral("@1002@"), QStringLiteral("v3"), QStringLiteral("Study"), {}},
        {"variables of a study", chosen(kEntryVariables, QStringLiteral("1001")), studyBrowser, 0,
         QStringLiteral("@1001@"), {}, QStringLiteral("Study"), {}},
        {"variables of a category", chosen(kEntryVariables, {}, {}, QStringLiteral("17"), QStringLiteral("Arbeit")),
         topicBrowser, 2, QStringLiteral("@17 Arbeit@"), {}, QStringLiteral("Topic"), {}},
        {"database description", chosen(kDescription), RequestSource{0, false, false}, 4, {}, {},
         QStringLiteral("Study"), {}},
        {"study description", chosen(kDescription, QStringLiteral("1001")), RequestSource{1, false, false}, 5,
         QStringLiteral("@1001@"), {}, QStringLiteral("Study"), {}},
        {"category description", chosen(kDescription, QStringLiteral("17"), {}, QStringLiteral("17"), QStringLiteral("Arbeit")),
         RequestSource{2, false, false}, 6, QStringLiteral("@17 Arbeit@"), {}, QStringLiteral("Topic"), {}},
        {"study structure, root", chosen(kEntryNames), studyBrowser, 10, {}, {}, QStringLiteral("Study"),
         QStringLiteral("3")},
        {"study structure, study", chosen(kEntryNames, QStringLiteral("1001")), studyBrowser, 10,
         QStringLiteral("@1001 @"), {}, QStringLiteral("Study"), QStringLiteral("3")},
        {"category structure, root", chosen(kEntryNames), topicBrowser, 9, {}, {}, QStringLiteral("Topic"),
         QStringLiteral("3")},
        {"category structure, node", chosen(kEntryNames, {}, {}, QStringLiteral("17"), QStringLiteral("Arbeit")),
         topicBrowser, 9, QStringLiteral("@17 Arbeit@"), {}, QStringLiteral("Topic"), QStringLiteral("3")},
        // Every report of a second study tree reads that tree.
        {"second study tree: structure, root", chosen(kEntryNames), wavesBrowser, 10, {}, {}, QStringLiteral("Waves"),
         QStringLiteral("3")},
        {"second study tree: structure, a group", chosen(kEntryNames, QStringLiteral("G001")), wavesBrowser, 10,
         QStringLiteral("@G001 @"), {}, QStringLiteral("Waves"), QStringLiteral("3")},
        {"second study tree: description", chosen(kDescription, QStringLiteral("W1")), RequestSource{3, false, false}, 5,
         QStringLiteral("@W1@"), {}, QStringLiteral("Waves"), {}},
        {"second study tree: single variable", chosen(kSingleVariable, QStringLiteral("W1"), QStringLiteral("v1")),
         wavesBrowser, 0, QStringLiteral("@W1@"), QStringLiteral("v1"), QStringLiteral("Waves"), {}},
        {"second study tree: variables of a study", chosen(kEntryVariables, QStringLiteral("W1")), wavesBrowser, 0,
         QStringLiteral("@W1@"), {}, QStringLiteral("Waves"), {}},
        // An "@" in a node's text cannot end its entry early.
        {"node text with @", chosen(kEntryVariables, {}, {}, QStringLiteral("5"), QStringLiteral("a@b")),
         topicBrowser, 2, QStringLiteral("@5 a b@"), {}, QStringLiteral("Topic"), {}},
    };
    for (const RequestCase& c : cases) {
        // The EXPECT checks do not stop the loop, so the trace is what ties a failure to its row
        // in the table.
        SCOPED_TRACE(c.name);
        const ReportRequest request = buildReportRequest(c.choice, c.source, context);
        EXPECT_EQ(valueOf(request, "ReportType").toInt(), c.reportType);
        // Every request sets every property of the report kind.
        EXPECT_EQ(valueOf(request, "Studies").toString(), c.studies);
        // Many cases expect an empty variable, which an absent property would match as well. This
        // check makes sure the property is really set.
        EXPECT_TRUE(valueOf(request, "Variable").isValid());
        EXPECT_EQ(valueOf(request, "Variable").toString(), c.variable);
        EXPECT_EQ(valueOf(request, "Table").toString(), c.table);
        EXPECT_EQ(valueOf(request, "MaxLevels").toString(), c.maxLevels);
        EXPECT_EQ(valueOf(request, "DatabaseFile").toString(), QStringLiteral("/data/a.trvx"));
        // German is 2 here; the next test expects 1 for English.
        EXPECT_EQ(valueOf(request, "Language").toInt(), 2);
    }
}

// Pins the complete property list for one single-variable request, together with the values that
// do not come from the choice.
TEST(ReportRequest, FixedPropertiesAndTheirOrder)
{
    const auto views = twoViews();
    const auto options = printOptions();
    const RequestContext context{options, views, vty::ui::Language::English, {}, 11};
    const ReportRequest request = buildReportRequest(chosen(kSingleVariable, QStringLiteral("1"), QStringLiteral("v")),
                                                     RequestSource{1, true, false}, context);
    QStringList names;
    for (const auto& entry : request)
        names << entry.first;
    // Comparing one joined string checks the spelling, number and order of the properties at once.
    // Adding, dropping or moving a property in the request means changing this list too.
    EXPECT_EQ(names.join(QLatin1Char(',')),
              QStringLiteral("MarginTop,MarginBottom,MarginLeft,MarginRight,Language,DatabaseFile,ReportType,Studies,"
                             "Variable,MaxLevels,CompleteQuestionText,AnalysisTable,AnalysisGraph,ReportFontSize,"
                             "PageNumberLocation,DateLocation,Table,ReportLanguage,TableFontName,NoEmpty,NoEmptyEn,"
                             "Orientation,PicHandling,PicZoom,PictureSequence,PaperSize,ShowCards,TableZoom,GraphZoom"));
    EXPECT_EQ(valueOf(request, "MarginTop").toInt(), 30);
    EXPECT_EQ(valueOf(request, "MarginBottom").toInt(), 15);
    EXPECT_EQ(valueOf(request, "Language").toInt(), 1);
    // The paper size is the last member of the context and must come through unchanged; 11 differs
    // from the 9 used in the other tests.
    EXPECT_EQ(valueOf(request, "PaperSize").toInt(), 11);
    // These are the codes for "botmiddle" and "topmiddle" from printOptions.
    EXPECT_EQ(valueOf(request, "PageNumberLocation").toInt(), 5);
    EXPECT_EQ(valueOf(request, "DateLocation").toInt(), 2);
}

TEST(ReportRequest, FontSizeZoomAndFont)
{
    const auto views = twoViews();
    struct Case {
        qint32 fontSize;
        int expected;
    };
    // The values sit on both sides of each limit: 6 and 12 are kept, while 5 and 13 fall back to
    // 10. Every pass overwrites the copied size, so the 10 comes from the fallback and not from
    // printOptions.
    for (const Case c : {Case{5, 10}, Case{6, 6}, Case{12, 12}, Case{13, 10}}) {
        auto options = printOptions();
        options.FontSize = c.fontSize;
        const ReportRequest request =
            buildReportRequest(chosen(kDescription), {}, RequestContext{options, views, vty::ui::Language::German, {}, 9});
        EXPECT_EQ(valueOf(request, "ReportFontSize").toInt(), c.expected) << c.fontSize;
    }
    struct ZoomCase {
        qint32 zoom;
        double pic, table;
    };
    // Tables and graphs use the zoom as a fraction of 100, and pictures use 0.6 of that: 150 gives
    // 1.5 for tables and 1.5 * 0.6 = 0.9 for pictures. The comparison allows for rounding, since
    // 0.6 and 0.9 have no exact binary form.
    for (const ZoomCase c : {ZoomCase{100, 0.6, 1.0}, ZoomCase{150, 0.9, 1.5}}) {
        auto options = printOptions();
        options.ZoomFactor = c.zoom;
        const ReportRequest request =
            buildReportRequest(chosen(kDescription), {}, RequestContext{options, views, vty::ui::Language::German, {}, 9});
        EXPECT_DOUBLE_EQ(valueOf(request, "PicZoom").toDouble(), c.pic);
        EXPECT_DOUBLE_EQ(valueOf(request, "TableZoom").toDouble(), c.table);
        EXPECT_DOUBLE_EQ(valueOf(request, "GraphZoom").toDouble(), c.table);
    }
    const auto options = printOptions();
    const RequestContext context{options, views, vty::ui::Language::German, {}, 9};
    // The two requests differ only in the last flag of the source: true takes FixedFont and false
    // takes PropFont.
    EXPECT_EQ(valueOf(buildReportRequest(chosen(kDescription), RequestSource{1, false, true}, context), "TableFontName")
                  .toString(),
              QStringLiteral("Courier New"));
    EXPECT_EQ(valueOf(buildReportRequest(chosen(kDescription), RequestSource{1, false, false}, context), "TableFontName")
                  .toString(),
              QStringLiteral("Arial"));
}

TEST(ReportRequest, LocationCodesAndReportLanguage)
{
    const std::vector<std::pair<const char*, int>> positions{{"topleft", 1}, {"topmiddle", 2}, {"topright", 3},
                                                             {"botleft", 4}, {"botmiddle", 5}, {"botright", 6},
                                                             {"none", 7}};
    // Each word is tried with two different defaults, so a match cannot be the default by chance.
    // "botright" equals the default 6 in the first check but must still give 6 when the default is
    // 4.
    for (const auto& [text, code] : positions) {
        EXPECT_EQ(locationCode(QString::fromLatin1(text), 6), code) << text;
        EXPECT_EQ(locationCode(QString::fromLatin1(text), 4), code) << text;
    }
    // Matching respects case: "BotMiddle" is not recognised and gives the default 6 instead of 5.
    // A null string gives its default as well.
    EXPECT_EQ(locationCode(QStringLiteral("BotMiddle"), 6), 6);
    EXPECT_EQ(locationCode(QString(), 4), 4);
    // With the first argument true, the second chooses between 1 and 2. With it false, the result
    // is 3 whatever the second says.
    EXPECT_EQ(reportLanguage(true, true), 1);
    EXPECT_EQ(reportLanguage(true, false), 2);
    EXPECT_EQ(reportLanguage(false, true), 3);
    EXPECT_EQ(reportLanguage(false, false), 3);
}

TEST(ReportRequest, StudyTableIsTheFirstStudyTreeElseStudy)
{
    vty::services::CViewTable views;
    // An empty view table has no study tree to take the name from, so the fixed name is expected.
    EXPECT_EQ(studyTable(views), QStringLiteral("Study"));
    // The category tree is added first on purpose. Its third column is "2", so the lookup has to
    // pass over it and return "Waves" from the row marked "1", not simply the first row.
    views.append({QStringLiteral("T"), QStringLiteral("Topic"), QStringLiteral("2"), {}, {}, {}, {}, {}, {}});
    views.append({QStringLiteral("S"), QStringLiteral("Waves"), QStringLiteral("1"), {}, {}, {}, {}, {}, {}});
    EXPECT_EQ(studyTable(views), QStringLiteral("Waves"));
}
