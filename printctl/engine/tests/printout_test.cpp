// Real print runs read back with pdftotext (poppler-utils): into a PDF file
// (copies, collation, a page range, the printed page number), and through a
// CUPS queue of cups-pdf, whose PDF output is read back the same way; a
// cancelled job never reaches CUPS. The CUPS tests skip where no CUPS
// scheduler runs (CI starts one: scripts/cups-test-queue.sh).

#include "document/printdocument.h"
#include "failingdisk.h"
#include "hangguard.h"
#include "heldfiles.h"
#include "pdfreading.h"
#include "printfakes.h"
#include "rendering/pdfexport.h"
#include "rendering/printdevices.h"
#include "testenv.h"
#include "windows/printjobs.h"

#include <QDateTime>
#include <QDir>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vty::printctl;
using namespace vty::printctl::test;

namespace {

// "body n" and "Pm" of every page, as "n/m".
QStringList pagesOf(const QString& pdf)
{
    QStringList pages;
    for (int page = 1; page <= vty::test::pdfPageCount(pdf); ++page) {
        const QString number = QString::number(page);
        const QString text = vty::test::programOutput(QStringLiteral("pdftotext"), {QStringLiteral("-f"), number, QStringLiteral("-l"),
                                                               number, pdf, QStringLiteral("-")});
        const QRegularExpressionMatch body = QRegularExpression(QStringLiteral("body (\\d+)")).match(text);
        const QRegularExpressionMatch shown = QRegularExpression(QStringLiteral("P(\\d+)")).match(text);
        pages << body.captured(1) + QLatin1Char('/') + shown.captured(1);
    }
    return pages;
}

struct PdfCase {
    const char* name;
    bool collate;
    qint32 copies;
    qint32 from;
    qint32 to;
    qint32 pageNumber;
    QStringList pages;
};

TEST(PrintToPdfFile, PagesCopiesAndNumbersAsTheSettingsSay)
{
    const QStringList ones{QStringLiteral("1/1"), QStringLiteral("2/2"), QStringLiteral("3/3")};
    const PdfCase cases[] = {
        {"all pages", false, 1, 0, 0, 0, ones},
        {"uncollated copies", false, 2, 0, 0, 0,
         {QStringLiteral("1/1"), QStringLiteral("1/1"), QStringLiteral("2/2"), QStringLiteral("2/2"), QStringLiteral("3/3"), QStringLiteral("3/3")}},
        {"collated copies", true, 2, 0, 0, 0, {QStringLiteral("1/1"), QStringLiteral("2/2"), QStringLiteral("3/3"), QStringLiteral("1/1"), QStringLiteral("2/2"), QStringLiteral("3/3")}},
        {"a range with page numbers from 5", false, 1, 2, 3, 5, {QStringLiteral("2/6"), QStringLiteral("3/7")}},
    };
    RecordingMessageBoxes boxes;
    const QString folder = vty::test::scratchDir(QStringLiteral("printout"));
    for (const PdfCase& c : cases) {
        FakePrinter printer;
        clsPrint doc(printer);
        FillPages(doc, 3);
        doc.Collate = c.collate;
        doc.setCopies(c.copies);
        doc.setFromPage(c.from);
        doc.setToPage(c.to);
        doc.setPageNumber(c.pageNumber);
        const QString pdf = folder + QStringLiteral("/case.pdf");
        QFile::remove(pdf);
        ASSERT_EQ(PrintDocTo(doc, nullptr, {PrintDestination::PdfFile, pdf}), PrintOutcome::Printed) << c.name;
        EXPECT_EQ(pagesOf(pdf), c.pages) << c.name;
        EXPECT_EQ(&doc.printer(), static_cast<PrinterBackend*>(&printer)) << c.name;
    }
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

// The print dialog's print to a file: the file takes the old one's place
// only when the run is complete; a full disk leaves the old file whole and
// no new file beside it.
TEST(PrintToPdfFile, AFullDiskLeavesTheOldFileWholeAndNoPartialFile)
{
    const QString folder = vty::test::scratchDir(QStringLiteral("printout-fulldisk"));
    const QString pdf = folder + QStringLiteral("/old.pdf");
    const DialogLanguageScope english(1);
    RecordingMessageBoxes boxes;
    FakePrinter printer;
    clsPrint doc(printer);
    FillPages(doc, 3);
    ASSERT_EQ(PrintDocTo(doc, nullptr, {PrintDestination::PdfFile, pdf}), PrintOutcome::Printed);
    const QByteArray old = vty::test::readFile(pdf);
    ASSERT_GT(old.size(), 2048);
    for (const long long bytesLeft : {0LL, 1024LL, static_cast<long long>(old.size()) - 10}) {
        {
            vty::test::FullDiskForFiles full(bytesLeft);
            EXPECT_EQ(PrintDocTo(doc, nullptr, {PrintDestination::PdfFile, pdf}), PrintOutcome::PrinterError) << bytesLeft;
        }
        EXPECT_EQ(vty::test::readFile(pdf), old) << bytesLeft;
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("old.pdf")}) << bytesLeft;
    }
    // Each failure said so, naming the file and the reason (the printer
    // writes by the file name and tells no failed write itself).
    ASSERT_EQ(boxes.texts().size(), 3);
    for (const QString& text : boxes.texts()) {
        EXPECT_TRUE(text.contains(pdf)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral(": the file would be too large."))) << text.toStdString();
    }
    // With room again the file is replaced by the new pages.
    FillPages(doc, 4);
    ASSERT_EQ(PrintDocTo(doc, nullptr, {PrintDestination::PdfFile, pdf}), PrintOutcome::Printed);
    EXPECT_NE(vty::test::readFile(pdf), old);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("old.pdf")});
}

TEST(PrintToPdfFile, AFileThatCannotBeWrittenIsAPrinterErrorNamingTheFileAndTheReason)
{
    const QString folder = vty::test::scratchDir(QStringLiteral("printout"));
    // A file this process reads (the report's codebook), reached through a link.
    const QString source = folder + QStringLiteral("/codebook.trvx");
    vty::test::writeFile(source, "SQLite format 3");
    const QString link = folder + QStringLiteral("/link.pdf");
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(source, link));
    const vty::files::FileHold held(source);
    const DialogLanguageScope english(1);
    const QString pipe = folder + QStringLiteral("/pipe.pdf");
    QFile::remove(pipe);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    struct Case {
        QString path;
        QString reason;
    };
    const Case cases[] = {
        {folder + QStringLiteral("/no/such/folder/x.pdf"), QStringLiteral("its folder does not exist")},
        {folder, QStringLiteral("it is a folder")},
        {link, QStringLiteral("it is %1, which this program is reading").arg(source)},
        {pipe, QStringLiteral("it is a pipe, not a file")},
    };
    for (const Case& c : cases) {
        RecordingMessageBoxes boxes;
        FakePrinter printer;
        clsPrint doc(printer);
        FillPages(doc, 1);
        EXPECT_EQ(PrintDocTo(doc, nullptr, {PrintDestination::PdfFile, c.path}), PrintOutcome::PrinterError);
        ASSERT_EQ(boxes.texts().size(), 1) << c.path.toStdString();
        const QStringList lines = boxes.texts().front().split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 2) << boxes.texts().front().toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("Printer error."));
        EXPECT_EQ(lines[1], QStringLiteral("The file %1 cannot be written: %2.").arg(c.path, c.reason));
    }
    EXPECT_EQ(vty::test::readFile(source), QByteArray("SQLite format 3"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // In the dialog's two languages.
    using vty::files::WriteError;
    EXPECT_EQ(cannotWriteFileText(QStringLiteral("/a/b.pdf"), WriteError::system(ENOSPC), 1),
              QStringLiteral("The file /a/b.pdf cannot be written: the disk is full."));
    EXPECT_EQ(cannotWriteFileText(QStringLiteral("/a/b.pdf"), WriteError::system(ENOSPC), 2),
              QStringLiteral("Die Datei /a/b.pdf kann nicht geschrieben werden: der Datenträger ist voll."));
    EXPECT_EQ(cannotWriteFileText(QStringLiteral("/a/b.pdf"), WriteError{}, 2),
              QStringLiteral("Die Datei /a/b.pdf kann nicht geschrieben werden."));
    // A file that can be written is no problem, and the check leaves nothing behind.
    EXPECT_FALSE(vty::files::writeTargetProblem(folder + QStringLiteral("/new.pdf")));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/new.pdf")));
}

// ----------------------------------------------------------------- CUPS

// The queue of cups-pdf that scripts/cups-test-queue.sh adds (it keeps the
// text of the pages as text).
constexpr const char* kQueue = "VantryPDF";

// The queue of cups-pdf, or why there is none to test with.
struct CupsPdfQueue {
    QString name;
    QString outputFolder;
    QString skipReason;
    QString failure;
};

QString cupsPdfOutputFolder()
{
    QString folder = QStringLiteral("${HOME}/PDF");
    QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
    if (conf.open(QIODevice::ReadOnly)) {
        for (const QString& line : QString::fromUtf8(conf.readAll()).split(QLatin1Char('\n'))) {
            if (line.startsWith(QStringLiteral("Out ")))
                folder = line.mid(4).trimmed();
        }
    }
    const passwd* user = getpwuid(getuid());
    return folder.replace(QStringLiteral("${HOME}"), QString::fromLocal8Bit(user ? user->pw_dir : ""));
}

CupsPdfQueue findCupsPdfQueue()
{
    CupsPdfQueue queue;
    http_t* server = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 3000, nullptr);
    if (!server) {
        queue.skipReason = QStringLiteral("CUPS is not running (no scheduler at %1)")
                               .arg(QString::fromLocal8Bit(cupsServer()));
        return queue;
    }
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(server, &dests);
    if (const cups_dest_t* dest = cupsGetDest(kQueue, nullptr, count, dests)) {
        const char* uri = cupsGetOption("device-uri", dest->num_options, dest->options);
        if (uri && QByteArray(uri).startsWith("cups-pdf:"))
            queue.name = QString::fromLatin1(kQueue);
    }
    cupsFreeDests(count, dests);
    httpClose(server);
    if (queue.name.isEmpty())
        queue.failure = QStringLiteral("CUPS runs but has no cups-pdf queue %1: run scripts/cups-test-queue.sh as root")
                            .arg(QString::fromLatin1(kQueue));
    queue.outputFolder = cupsPdfOutputFolder();
    return queue;
}

// The state of the job of that title in the queue's history, the latest
// one where several have it; nothing while CUPS has no such job.
std::optional<ipp_jstate_t> cupsJobState(const QString& queue, const QString& title)
{
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toLocal8Bit().constData(), 0, CUPS_WHICHJOBS_ALL);
    std::optional<ipp_jstate_t> state;
    int latest = 0;
    for (int i = 0; i < count; ++i) {
        if (QString::fromLocal8Bit(jobs[i].title) == title && jobs[i].id > latest) {
            latest = jobs[i].id;
            state = jobs[i].state;
        }
    }
    cupsFreeJobs(count, jobs);
    return state;
}

bool cupsHasJobTitled(const QString& queue, const QString& title)
{
    return cupsJobState(queue, title).has_value();
}

// The file cups-pdf wrote for the job of that title. CUPS calls a job
// completed once its back end has ended, and cups-pdf ends after it has
// written the file whole and moved it into the output folder: the file is
// read only then. A job that ends otherwise (stopped, cancelled, aborted)
// or is never completed (a hang) has no output; `why` says which.
QString waitForOutput(const QString& queue, const QString& folder, const QString& title, QString& why)
{
    // CUPS tells no one of a job's end: its state is asked ten times a second.
    std::optional<ipp_jstate_t> state;
    const QDeadlineTimer guard(vty::test::kHangGuard);
    while (!guard.hasExpired()) {
        state = cupsJobState(queue, title);
        if (state && *state >= IPP_JSTATE_STOPPED)
            break;
        QTest::qWait(100);
    }
    if (!state) {
        why = QStringLiteral("CUPS has no job titled %1").arg(title);
        return {};
    }
    if (*state < IPP_JSTATE_STOPPED) {
        why = QString::fromStdString(vty::test::hangMessage(QStringLiteral("the job is not completed (state %1)").arg(int(*state))));
        return {};
    }
    if (*state != IPP_JSTATE_COMPLETED) {
        why = QStringLiteral("the job ended in state %1, not completed").arg(int(*state));
        return {};
    }
    const QFileInfoList files = QDir(folder).entryInfoList({title + QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    if (files.isEmpty()) {
        why = QStringLiteral("the job was completed, but cups-pdf wrote no file of it into %1").arg(folder);
        return {};
    }
    return files.first().absoluteFilePath();
}

QString uniqueTitle(const char* stem)
{
    return QString::fromLatin1(stem) + QString::number(getpid()) + QString::number(QDateTime::currentMSecsSinceEpoch());
}

// A document on a printer of its own, printed through the test queue.
class PrintToCups : public testing::Test {
protected:
    void SetUp() override
    {
        queue = findCupsPdfQueue();
        if (!queue.skipReason.isEmpty())
            GTEST_SKIP() << queue.skipReason.toStdString();
        ASSERT_TRUE(queue.failure.isEmpty()) << queue.failure.toStdString();
    }
    std::unique_ptr<QPrinterDevice> device(qint32 pages, const char* titleStem)
    {
        FillPages(doc, pages);
        title = uniqueTitle(titleStem);
        return QPrinterDevice::forPrinter(queue.name, title);
    }

    CupsPdfQueue queue;
    FakePrinter own;
    clsPrint doc{own};
    RecordingJobEvents events;
    QString title;
};

TEST_F(PrintToCups, AJobThroughTheCupsPdfQueue)
{
    const std::unique_ptr<QPrinterDevice> printer = device(2, "VantryCupsJob");
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->deviceName(), queue.name);
    ASSERT_EQ(RunPrintJob(doc, *printer, events), PrintOutcome::Printed)
        << events.messages.join(QLatin1Char('\n')).toStdString();
    QString why;
    const QString output = waitForOutput(queue.name, queue.outputFolder, title, why);
    ASSERT_FALSE(output.isEmpty()) << why.toStdString();
    EXPECT_EQ(pagesOf(output), (QStringList{QStringLiteral("1/1"), QStringLiteral("2/2")}));
    QFile::remove(output);
}

TEST_F(PrintToCups, ACancelledJobNeverReachesCups)
{
    const std::unique_ptr<QPrinterDevice> printer = device(3, "VantryCupsCancel");
    ASSERT_NE(printer, nullptr);
    events.beforePage = [this](int page) {
        if (page == 2)
            doc.KillDoc();
    };
    EXPECT_EQ(RunPrintJob(doc, *printer, events), PrintOutcome::Cancelled);
    EXPECT_FALSE(cupsHasJobTitled(queue.name, title));
}

TEST_F(PrintToCups, TheInstalledPrintersAreThoseOfCups)
{
    bool listed = false;
    for (const InstalledPrinter& printer : InstalledPrinters())
        listed = listed || printer.name == queue.name;
    EXPECT_TRUE(listed);
    EXPECT_FALSE(SelectCurrentPrinter(QStringLiteral("no such printer")));
    ASSERT_TRUE(SelectCurrentPrinter(queue.name));
    EXPECT_EQ(CurrentPrinterName(), queue.name);
    setCurrentPrinter(nullptr); // the platform's printer again
}

} // namespace
