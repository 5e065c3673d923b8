// The document: the property rules as one table, the page setup against a
// printer that follows or refuses, the one document of the process, and the
// device metrics.

#include "document/printdocument.h"
#include "enginefakes.h"
#include "runtimeerror.h"

#include <QLocale>
#include <functional>
#include <gtest/gtest.h>

using namespace vty::printctl;
using vty::printctl::test::FakePrinter;

namespace {

// One row of the rule table. Values travel as double so that whole-number and float properties fit
// one table; a double holds every qint32 and float exactly, so nothing is lost on the way.
struct PropertyCase {
    const char* name;
    std::function<void(clsPrint&, double)> set;
    std::function<double(const clsPrint&)> get;
    double value;
    const char* error; // nullptr: accepted
};

// Googletest finds this by the argument's type and shows a failing row as "Copies = 1000" instead
// of the bytes of the struct.
void PrintTo(const PropertyCase& c, std::ostream* os) { *os << c.name << " = " << c.value; }

// The setter's parameter type picks this overload or the float one below. The cast drops a
// fraction, so rows of whole-number properties must hold whole numbers.
std::function<void(clsPrint&, double)> setter(void (clsPrint::*f)(qint32))
{
    return [f](clsPrint& doc, double v) { (doc.*f)(static_cast<qint32>(v)); };
}
// Keeps the fraction, which the margin rows need: 84.5 and -0.5 must reach the setter as they are
// to be refused.
std::function<void(clsPrint&, double)> setter(void (clsPrint::*f)(float))
{
    return [f](clsPrint& doc, double v) { (doc.*f)(static_cast<float>(v)); };
}
// One template serves both kinds, as the getter's return type gives T.
template <class T>
std::function<double(const clsPrint&)> getter(T (clsPrint::*f)() const)
{
    return [f](const clsPrint& doc) { return static_cast<double>((doc.*f)()); };
}

// Expands to two initializers, the set and get fields of a row: PROPERTY(Copies) gives
// setter(&clsPrint::setCopies), getter(&clsPrint::Copies).
#define PROPERTY(P) setter(&clsPrint::set##P), getter(&clsPrint::P)

// Rows sit on both sides of a limit where there is one: Copies refuses 0 and 1000 but takes 1 and
// 999. The margin rows hold only for the A4 page that the test sets up. PageSize has no refused
// row, because a paper the printer does not take raises no error; the page setup tests cover that.
const PropertyCase kPropertyCases[] = {
    {"Copies", PROPERTY(Copies), 0, "Valid range is from 1 to 999"},
    {"Copies", PROPERTY(Copies), 1000, "Valid range is from 1 to 999"},
    {"Copies", PROPERTY(Copies), 1, nullptr},
    {"Copies", PROPERTY(Copies), 999, nullptr},
    {"FromPage", PROPERTY(FromPage), -1, "Valid range is from 0 to 99999"},
    {"FromPage", PROPERTY(FromPage), 0, nullptr},
    {"FromPage", PROPERTY(FromPage), 99999, nullptr},
    {"FromPage", PROPERTY(FromPage), 100000, "Valid range is from 0 to 99999"},
    {"ToPage", PROPERTY(ToPage), -1, "Valid range is from 0 to 99999"},
    {"ToPage", PROPERTY(ToPage), 40000, nullptr},
    {"Range", PROPERTY(Range), 3, "Valid range is from 0 to 2"},
    {"Range", PROPERTY(Range), -1, "Valid range is from 0 to 2"},
    {"Range", PROPERTY(Range), 2, nullptr},
    {"Orientation", PROPERTY(Orientation), 0, "Valid value is 1 or 2"},
    {"Orientation", PROPERTY(Orientation), 3, "Valid value is 1 or 2"},
    {"Orientation", PROPERTY(Orientation), 2, nullptr},
    {"PicHandling", PROPERTY(PicHandling), 4, "Valid value is 1, 2 or 3"},
    {"PicHandling", PROPERTY(PicHandling), 0, "Valid value is 1, 2 or 3"},
    {"PicHandling", PROPERTY(PicHandling), 3, nullptr},
    {"PageSize", PROPERTY(PageSize), 11, nullptr},
    {"LeftMargin", PROPERTY(LeftMargin), 84, nullptr},
    {"LeftMargin", PROPERTY(LeftMargin), 84.5, "Valid range is from 0 to 84"},
    {"LeftMargin", PROPERTY(LeftMargin), -0.5, "Valid range is from 0 to 84"},
    {"TopMargin", PROPERTY(TopMargin), 0, nullptr},
    {"TopMargin", PROPERTY(TopMargin), 85, "Valid range is from 0 to 84"},
    {"RightMargin", PROPERTY(RightMargin), 12.5, nullptr},
    {"RightMargin", PROPERTY(RightMargin), -1, "Valid range is from 0 to 84"},
    {"BottomMargin", PROPERTY(BottomMargin), 84, nullptr},
    {"BottomMargin", PROPERTY(BottomMargin), 100, "Valid range is from 0 to 84"},
};

// The default locale belongs to the whole process and decides how a margin limit is written in a
// message, so each row runs under the C locale and puts the system's back afterwards.
class PropertyRules : public testing::TestWithParam<PropertyCase> {
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

// An accepted value must read back. A refused one must raise error 9 with the exact message and
// leave the property as it was.
TEST_P(PropertyRules, AcceptsOrRejectsKeepingTheOldValue)
{
    const PropertyCase& c = GetParam();
    FakePrinter printer; // A4 portrait: the largest margin is 84 mm
    clsPrint doc(printer);
    // Read before the set call, as the starting value comes from the document and the table does
    // not state it.
    const double before = c.get(doc);
    if (!c.error) {
        c.set(doc, c.value);
        EXPECT_FLOAT_EQ(c.get(doc), c.value);
        return;
    }
    try {
        c.set(doc, c.value);
        // FAIL also leaves the test, so the check of the old value below runs only after an error
        // was caught.
        FAIL() << "no error";
    } catch (const vty::ui::RuntimeError& e) {
        EXPECT_EQ(e.number(), 9);
        EXPECT_EQ(e.description(), QString::fromLatin1(c.error));
    }
    // Compared exactly, unlike the accepted value: a refused call must not touch the property at
    // all.
    EXPECT_EQ(c.get(doc), before);
}

INSTANTIATE_TEST_SUITE_P(Document, PropertyRules, testing::ValuesIn(kPropertyCases));

// The largest margin is 0.4 of the shorter page side: 0.4 x 148 = 59.2 mm for A5, so 60 is refused
// and the limit appears with a German decimal comma.
TEST(Document, MarginMessageUsesTheLocalesNumberFormat)
{
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    FakePrinter printer;
    clsPrint doc(printer);
    doc.setPageSize(11); // A5: 148 x 210 mm
    try {
        doc.setTopMargin(60);
        FAIL() << "no error";
    } catch (const vty::ui::RuntimeError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("Valid range is from 0 to 59,2"));
    }
    QLocale::setDefault(QLocale::system());
}

// The printer's fields are set before the document is built, since the document takes its first
// values from them.
TEST(Document, StartsFromThePrintersSettings)
{
    FakePrinter printer;
    printer.orientationValue = 2;
    printer.paperValue = 8; // A3
    printer.copiesValue = 3;
    clsPrint doc(printer);
    EXPECT_EQ(doc.Orientation(), 2);
    EXPECT_EQ(doc.PageSize(), 8);
    EXPECT_EQ(doc.Copies(), 3);
    EXPECT_EQ(doc.PicHandling(), 1);
    // A3 is 297 x 420 mm upright; orientation 2 swaps the sides.
    EXPECT_FLOAT_EQ(doc.Width(), 420);
    EXPECT_FLOAT_EQ(doc.Height(), 297);
    // The shorter side counts, here the height: 0.4 x 297 = 118.8 mm, not 0.4 x 420.
    EXPECT_FLOAT_EQ(doc.MaxMargin(), 0.4f * 297);
    EXPECT_EQ(doc.FromPage(), 0);
    EXPECT_EQ(doc.ToPage(), 0);
    EXPECT_EQ(doc.Range(), 0);
    EXPECT_FALSE(doc.Collate);
    EXPECT_EQ(doc.PrintQueue().count(), 0);
    EXPECT_FLOAT_EQ(doc.LinebreakFactor(), 1); // unset, texts still wrap
}

// The printable area is the paper less 8 mm of width and 10 mm of height: 210 - 8 = 202 and 297 -
// 10 = 287.
TEST(PageSetup, FollowsPaperAndOrientation)
{
    FakePrinter printer;
    printer.unprintable = QSizeF(8, 10);
    clsPrint doc(printer);
    EXPECT_FLOAT_EQ(doc.Width(), 210);
    EXPECT_FLOAT_EQ(doc.Height(), 297);
    EXPECT_FLOAT_EQ(doc.PrintableWidth(), 202);
    EXPECT_FLOAT_EQ(doc.PrintableHeight(), 287);
    EXPECT_FLOAT_EQ(doc.MaxMargin(), 84);

    doc.setOrientation(2);
    EXPECT_EQ(doc.Orientation(), 2);
    EXPECT_FLOAT_EQ(doc.Width(), 297);
    EXPECT_FLOAT_EQ(doc.Height(), 210);
    // The fake printer does not turn its unprintable strip with the paper, so 8 mm still come off
    // the width: 297 - 8 = 289.
    EXPECT_FLOAT_EQ(doc.PrintableWidth(), 289);
    // Turning the page leaves the shorter side at 210 mm, and with it the largest margin.
    EXPECT_FLOAT_EQ(doc.MaxMargin(), 84);
}

TEST(PageSetup, CutsMarginsDownToTheNewLargestMargin)
{
    FakePrinter printer;
    clsPrint doc(printer);
    doc.setLeftMargin(80);
    doc.setTopMargin(20);
    doc.setPageSize(11); // A5
    EXPECT_EQ(doc.PageSize(), 11);
    EXPECT_FLOAT_EQ(doc.MaxMargin(), 59.2f);
    EXPECT_FLOAT_EQ(doc.LeftMargin(), 59.2f);
    EXPECT_FLOAT_EQ(doc.TopMargin(), 20);
}

// A refusal by the printer differs from a value out of range: the setter returns quietly and the
// getter shows the old value.
TEST(PageSetup, ARefusedSettingKeepsTheOldValueButMeasuresAgain)
{
    FakePrinter printer;
    printer.refusedOrientations = {2};
    clsPrint doc(printer);
    // Changed after the document was built, so a printable width of 200 can only come from
    // measuring again during the refused call.
    printer.unprintable = QSizeF(10, 10); // the printer now reports less room
    doc.setOrientation(2);                // no error reaches the caller
    EXPECT_EQ(doc.Orientation(), 1);
    EXPECT_FLOAT_EQ(doc.Width(), 210);
    EXPECT_FLOAT_EQ(doc.PrintableWidth(), 200);

    doc.setPageSize(9999); // no such paper
    EXPECT_EQ(doc.PageSize(), 9);

    printer.refuseEverything = true;
    // 2 is within the valid range of 1 to 3, so it is the printer's refusal that keeps the 1.
    doc.setPicHandling(2);
    EXPECT_EQ(doc.PicHandling(), 1);
    // Even the paper and orientation already in force count as refused when the printer takes
    // nothing.
    EXPECT_FALSE(doc.ApplyPageSetup(9, 1));
}

// Fills the document with values that differ from a new one's, starts another job and expects none
// of them to remain.
TEST(PrintDocument, NewPrintJobStartsAnEmptyDocument)
{
    FakePrinter printer;
    setCurrentPrinter(&printer);
    NewPrintJob();
    clsPrint& first = PrintDocument();
    first.Labels.Add(QStringLiteral("a"));
    first.Tables.Add(CellArray(1, 1));
    first.PageMarks.Add(QStringLiteral("M"));
    first.Repeats.AddLine(0, 0, 10, 0);
    first.setPageNumber(5);
    first.setFromPage(2);
    first.setToPage(3);
    first.setRange(1);
    first.Collate = true;
    PageArray pages;
    // Two empty pages are enough to make the count differ from 0.
    pages.pages.resize(2);
    first.setPageArray(std::move(pages));

    NewPrintJob();
    // Asked for again, because a reference taken before NewPrintJob must not be relied on after
    // it.
    const clsPrint& doc = PrintDocument();
    EXPECT_EQ(doc.Labels.count(), 0);
    EXPECT_EQ(doc.Tables.count(), 0);
    EXPECT_EQ(doc.PageMarks.count(), 0);
    EXPECT_EQ(doc.Repeats.count(), 0);
    EXPECT_EQ(doc.PrintQueue().count(), 0);
    EXPECT_EQ(doc.pageArray().count(), 0);
    EXPECT_EQ(doc.PageNumber(), 0);
    EXPECT_EQ(doc.FromPage(), 0);
    EXPECT_EQ(doc.ToPage(), 0);
    EXPECT_EQ(doc.Range(), 0);
    EXPECT_FALSE(doc.Collate);
    // The printer lives only as long as this test, so the process has to let go of it before the
    // end.
    setCurrentPrinter(nullptr);
    NewPrintJob(); // leave a document on the platform's printer behind
}

TEST(PrintDocument, KillDocSetsTheCancelFlag)
{
    FakePrinter printer;
    clsPrint doc(printer);
    EXPECT_FALSE(doc.cancelRequested());
    doc.KillDoc();
    EXPECT_TRUE(doc.cancelRequested());
}

// Millimetres follow the first resolution and points the second: 96 / 25.4 = 3.7795 and 96 / 72 =
// 1.3333. The unequal 600 and 300 would show the two being swapped.
TEST(DeviceMetrics, FollowTheResolution)
{
    const DeviceMetrics screen = GetDeviceMetrics(96, 96);
    EXPECT_NEAR(screen.PixelsPerMm, 3.7795, 1e-4);
    EXPECT_NEAR(screen.PixelsPerPoint, 1.3333, 1e-4);
    const DeviceMetrics printer = GetDeviceMetrics(600, 300);
    EXPECT_NEAR(printer.PixelsPerMm, 600 / 25.4, 1e-4);
    EXPECT_NEAR(printer.PixelsPerPoint, 300 / 72.0, 1e-4);
}

TEST(PaperPrinter, KnowsThePaperCodes)
{
    // The size is optional. Comparing it directly makes an unknown code fail the check, where
    // reading the value of an empty one would be undefined.
    EXPECT_EQ(paperCodeSizeMm(9), QSizeF(210, 297));
    EXPECT_EQ(paperCodeSizeMm(11), QSizeF(148, 210));
    EXPECT_FALSE(paperCodeSizeMm(0));
    // Code 9 in orientation 2 gives A4 on its side, and the whole sheet counts as printable.
    PaperPrinter paper(9, 2);
    EXPECT_EQ(paper.paperSizeMm(), QSizeF(297, 210));
    EXPECT_EQ(paper.printableSizeMm(), QSizeF(297, 210));
    EXPECT_FALSE(paper.setPaperSize(12345));
}

} // namespace
