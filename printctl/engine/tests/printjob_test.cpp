// Print runs against a recording printer: which pages are printed, in which
// jobs and with how many printer copies (page range, odd and even pages,
// collation, the printed page number), and how a run ends when pagination
// was stopped, when the user cancels, and when the printer fails.

#include "document/printdocument.h"
#include "printfakes.h"
#include "rendering/printjob.h"
#include "windows/progresswindows.h"

#include <QPushButton>
#include <gtest/gtest.h>

using namespace vty::printctl;
using namespace vty::printctl::test;

namespace {

struct RunCase {
    const char* name;
    qint32 pages;
    PrintSettings settings;
    bool deviceMakesCopies;
    // The whole log is compared, so a step too many or in the wrong place fails a case just as a
    // missing one does.
    const char* log; // device steps and printed page numbers, blank-separated
    PrintOutcome outcome = PrintOutcome::Printed;
};

// GoogleTest finds this overload by the argument type and prints the name of the case instead of
// its raw bytes.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

PrintSettings settings(qint32 from, qint32 to, qint32 range = 0, bool collate = false, qint32 copies = 1,
                       qint32 pageNumber = 0)
{
    PrintSettings s;
    s.FromPage = from;
    s.ToPage = to;
    s.Range = range;
    s.Collate = collate;
    s.Copies = copies;
    s.PageNumber = pageNumber;
    return s;
}

// Some logs worked out: odd pages of 2 to 9 are 3, 5, 7 and 9. Page number 5 belongs to page 1 of
// the document, so pages 2 and 3 print as P6 and P7. A device that refuses "copies 2" gets each
// page twice from the run itself. The copies are set before the range is checked, so a refused
// range still logs "copies 1".
const RunCase kRuns[] = {
    {"all pages", 3, settings(0, 0), true, "copies 1 begin P1 new P2 new P3 end finish"},
    {"a range past the end is cut down", 10, settings(2, 50), true,
     "copies 1 begin P2 new P3 new P4 new P5 new P6 new P7 new P8 new P9 new P10 end finish"},
    {"a range backwards prints nothing", 10, settings(7, 3), true, "copies 1", PrintOutcome::InvalidRange},
    {"a range beyond the last page prints nothing", 3, settings(5, 9), true, "copies 1",
     PrintOutcome::InvalidRange},
    {"odd pages", 10, settings(2, 9, 1), true, "copies 1 begin P3 new P5 new P7 new P9 end finish"},
    {"even pages", 10, settings(2, 9, 2), true, "copies 1 begin P2 new P4 new P6 new P8 end finish"},
    {"even pages of page 1 alone: no page, no job", 3, settings(1, 1, 2), true, "copies 1 finish"},
    {"collated copies are a job each", 2, settings(0, 0, 0, true, 3), true,
     "copies 1 begin P1 new P2 end begin P1 new P2 end begin P1 new P2 end finish"},
    {"uncollated copies are made by the printer", 2, settings(0, 0, 0, false, 3), true,
     "copies 3 begin P1 new P2 end finish"},
    {"a device without copies gets each page several times", 2, settings(0, 0, 0, false, 2), false,
     "copies 2 begin P1 new P1 new P2 new P2 end finish"},
    {"collated copies on such a device", 2, settings(0, 0, 0, true, 2), false,
     "copies 1 begin P1 new P2 end begin P1 new P2 end finish"},
    {"the first page bears the page number", 3, settings(2, 3, 0, false, 1, 5), true,
     "copies 1 begin P6 new P7 end finish"},
};

class PrintRun : public testing::TestWithParam<RunCase> {};

TEST_P(PrintRun, PrintsThePlannedPages)
{
    const RunCase& c = GetParam();
    RecordingPrintDevice device;
    device.makesCopies = c.deviceMakesCopies;
    clsPrint doc(device.printer);
    FillPages(doc, c.pages);
    // The settings go through the document, because RunPrintJob takes no settings of its own.
    doc.Collate = c.settings.Collate;
    doc.setCopies(c.settings.Copies);
    doc.setFromPage(c.settings.FromPage);
    doc.setToPage(c.settings.ToPage);
    doc.setRange(c.settings.Range);
    doc.setPageNumber(c.settings.PageNumber);
    RecordingJobEvents events;
    EXPECT_EQ(RunPrintJob(doc, device, events), c.outcome);
    EXPECT_EQ(device.log.join(QLatin1Char(' ')), QString::fromLatin1(c.log));
    if (c.outcome == PrintOutcome::InvalidRange)
        EXPECT_EQ(events.messages, QStringList(QStringLiteral("attention|Invalid print range.|2")));
    else
        EXPECT_TRUE(events.messages.isEmpty()) << events.messages.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(PrintJob, PrintRun, testing::ValuesIn(kRuns));

// The device stands before the document, which is built on the printer of the device and must not
// outlive it.
struct JobRun {
    RecordingPrintDevice device;
    clsPrint doc{device.printer};
    RecordingJobEvents events;
    explicit JobRun(qint32 pages) { FillPages(doc, pages); }
    PrintOutcome print() { return RunPrintJob(doc, device, events); }
    QString log() const { return device.log.join(QLatin1Char(' ')); }
};

TEST(PrintJob, TheCounterNamesPageAndPageCount)
{
    JobRun run(5);
    run.doc.setFromPage(1);
    run.doc.setToPage(2);
    ASSERT_EQ(run.print(), PrintOutcome::Printed);
    // The total is the 5 pages of the document, not the 2 that are printed.
    EXPECT_EQ(run.events.progress, (QStringList{QStringLiteral("1 / 5"), QStringLiteral("2 / 5")}));
    EXPECT_EQ(run.events.passes, 1);
}

TEST(PrintJob, AnAbortedPaginationPrintsNothingAndSaysSo)
{
    JobRun run(4);
    // The third poll during pagination reports the abort. The copies are already set by then, but
    // no job has begun, so there is none to abort.
    run.events.pagination.abortAtPoll = 3; // Escape while the pages are made
    EXPECT_EQ(run.print(), PrintOutcome::PaginationFailed);
    EXPECT_EQ(run.log(), QStringLiteral("copies 1"));
    EXPECT_EQ(run.events.messages, QStringList(QStringLiteral("plain|Cancel||0")));
    EXPECT_EQ(run.events.passes, 0);
}

TEST(PrintJob, AnEmptyDocumentPrintsNothing)
{
    RecordingPrintDevice device;
    clsPrint doc(device.printer);
    RecordingJobEvents events;
    // Without labels or page breaks there is no page to print, which ends the run like a failed
    // pagination.
    EXPECT_EQ(RunPrintJob(doc, device, events), PrintOutcome::PaginationFailed);
    EXPECT_FALSE(device.log.contains(QStringLiteral("begin")));
}

TEST(PrintJob, CancelEndsTheRemainingCopiesToo)
{
    JobRun run(2);
    run.doc.Collate = true;
    run.doc.setCopies(3);
    // Cancel while the first page of the second copy is printed.
    run.events.beforePage = [&](int page) {
        // The counter runs on across the copies: with 2 pages each, the third page printed is page
        // 1 of the second copy.
        if (page == 3)
            run.doc.KillDoc();
    };
    EXPECT_EQ(run.print(), PrintOutcome::Cancelled);
    // The page in progress is still drawn and followed by a new page before the cancel takes
    // effect. The first copy has ended as a job of its own and stays printed; the third never
    // begins.
    EXPECT_EQ(run.log(), QStringLiteral("copies 1 begin P1 new P2 end begin P1 new abort"));
    EXPECT_EQ(run.events.passes, 2);
}

TEST(PrintJob, CancelOnTheLastPageThrowsTheJobAway)
{
    JobRun run(2);
    run.events.beforePage = [&](int page) {
        if (page == 2)
            run.doc.KillDoc();
    };
    EXPECT_EQ(run.print(), PrintOutcome::Cancelled);
    // All pages are drawn, yet the job ends with "abort" in place of "end", so a cancel on the
    // last page still counts.
    EXPECT_EQ(run.log(), QStringLiteral("copies 1 begin P1 new P2 abort"));
}

TEST(PrintJob, AnEarlierCancelDoesNotStopTheNextRun)
{
    JobRun run(1);
    // The run has to clear this mark when it starts; otherwise it would end as cancelled.
    run.doc.KillDoc(); // the printing window of the last run closed
    EXPECT_EQ(run.print(), PrintOutcome::Printed);
    EXPECT_EQ(run.log(), QStringLiteral("copies 1 begin P1 end finish"));
}

TEST(PrintJob, APrinterThatCannotStartGivesThePrinterError)
{
    JobRun run(2);
    run.device.refuseBegin = true;
    EXPECT_EQ(run.print(), PrintOutcome::PrinterError);
    // No job was opened, so no "abort" follows.
    EXPECT_EQ(run.log(), QStringLiteral("copies 1 begin"));
    EXPECT_EQ(run.events.messages, QStringList(QStringLiteral("attention|Printer error.|0")));
}

TEST(PrintJob, AFailingPageKillsTheJob)
{
    JobRun run(3);
    run.device.failingNewPage = 2;
    EXPECT_EQ(run.print(), PrintOutcome::PrinterError);
    // The second new page comes after P2, so P3 is not drawn. The open job is aborted and "finish"
    // is left out.
    EXPECT_EQ(run.log(), QStringLiteral("copies 1 begin P1 new P2 new abort"));
    EXPECT_EQ(run.events.messages, QStringList(QStringLiteral("attention|Printer error.|0")));
}

TEST(PrintJob, OtherErrorsShowNumberAndDescriptionAndKillTheJob)
{
    JobRun run(3);
    run.device.throwingNewPage = 1;
    EXPECT_EQ(run.print(), PrintOutcome::PrinterError);
    EXPECT_EQ(run.log(), QStringLiteral("copies 1 begin P1 new abort"));
    // The thrown error does not leave the run: it becomes a critical message with number and
    // description, and the open job is aborted.
    EXPECT_EQ(run.events.messages, QStringList(QStringLiteral("plain|482  Printer error|Printer error|1")));
}

TEST(PrintJob, TheDocumentReturnsToItsPrinterAfterTheRun)
{
    // Here the document has a printer apart from that of the device, which makes the switch to the
    // device and back visible.
    FakePrinter own;
    clsPrint doc(own);
    FillPages(doc, 1);
    RecordingPrintDevice device;
    device.printer.unprintable = QSizeF(10, 12);
    device.printer.paperValue = 11; // the run puts the document's paper on it
    RecordingJobEvents events;
    ASSERT_EQ(RunPrintJob(doc, device, events), PrintOutcome::Printed);
    EXPECT_EQ(device.printer.paperValue, 9);
    // The addresses are compared, so it must be the very same printer object again.
    EXPECT_EQ(&doc.printer(), &own);
    EXPECT_FLOAT_EQ(doc.PrintableWidth(), doc.Width());
    // The pages were laid out on the device's printable area.
    EXPECT_EQ(doc.pageArray().count(), 1);
}

TEST(PrintPlan, CollationDecidesPassesAndPrinterCopies)
{
    // Three collated copies are 3 passes with 1 printer copy each; uncollated they are 1 pass with
    // 3 printer copies. Both ways the product is 3.
    const PrintPlan collated = MakePrintPlan(4, settings(0, 0, 0, true, 3));
    EXPECT_EQ(collated.passes, 3);
    EXPECT_EQ(collated.printerCopies, 1);
    const PrintPlan stacked = MakePrintPlan(4, settings(0, 0, 0, false, 3));
    EXPECT_EQ(stacked.passes, 1);
    EXPECT_EQ(stacked.printerCopies, 3);
    // The plan lists the 4 pages once, not once for each copy.
    EXPECT_EQ(stacked.pages.size(), 4u);
}

// The printing window speaks the dialog language as every engine window
// reads it: 1 English, any other code (the starting value 0 too) German.
TEST(PrintRun, ThePrintingWindowSpeaksTheDialogLanguage)
{
    const struct {
        qint32 code;
        const char* title;
        const char* stop;
    } cases[] = {{1, "Printing", "Cancel"}, {2, "Druckvorgang", "Abbrechen"}, {0, "Druckvorgang", "Abbrechen"}};
    for (const auto& c : cases) {
        // Set before the window is built, as the window gets no language argument.
        DialogLanguageScope language(c.code);
        clsPrint document;
        const PrinterStatusWindow window(document);
        EXPECT_EQ(window.windowTitle(), QString::fromLatin1(c.title)) << c.code;
        EXPECT_EQ(window.findChild<QPushButton*>(QStringLiteral("cmdStop"))->text(), QString::fromLatin1(c.stop)) << c.code;
    }
}

} // namespace
