// vty-pagesweep: the pages of many codebook reports, counted as a reader
// looks at them, for developers who compare the page layout of two builds.
//
//   vty-pagesweep [--problems] < RUNS
//
// Each line of RUNS holds the arguments of one vty-report run (without
// --out), separated by tabs. Each run is built and laid out in this process
// as vty-report lays it out for its PDF file, and one line goes to standard
// output, its fields separated by tabs:
//
//   pages  captions-ending-a-page  captions-alone  short-first-parts  problems  arguments
//
// - captions ending a page: pages whose last item that leaves a mark is a
//   stored table's caption while the next page begins with a table (its
//   own); captions alone: those of them that are the only such item of
//   their page;
// - short first parts: stored tables whose first part (below their caption)
//   holds fewer rows than a page is asked to hold of them (MinRowsOnPage),
//   while the table has that many;
// - problems: what the page checks of the print engine find (items outside
//   the text area, texts not placed once and in order, rows of a stored
//   table read apart, headings and captions apart from what they head);
//   with --problems each is written to standard error after its run.
// A run that cannot be built says why in place of its figures.

#include "document/itemtags.h"
#include "document/pageitems.h"
#include "document/printdocument.h"
#include "document/tablegeometry.h"
#include "laidoutrun.h"
#include "pagechecks.h"
#include "pagination/paginator.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

using namespace vty;

namespace {

struct Figures {
    qint32 pages = 0;
    qint32 captionsEndingAPage = 0;
    qint32 captionsAlone = 0;
    qint32 shortFirstParts = 0;
    QStringList problems;
};

const printctl::clsTableAttributes* tableOf(const printctl::PageItem& item)
{
    return std::get_if<printctl::clsTableAttributes>(&item);
}

void countCaptions(const printctl::PageArray& pages, Figures& figures)
{
    for (const printctl::CaptionEndingAPage& caption : printctl::captionsEndingAPage(pages)) {
        ++figures.captionsEndingAPage;
        figures.captionsAlone += caption.alone ? 1 : 0;
    }
}

qint32 bodyRows(const printctl::clsTableAttributes& table)
{
    return table.TextArray.rows() - printctl::titleRowCount(table);
}

// The stored tables (those kept below a caption) whose first part holds
// fewer rows than asked.
void countShortFirstParts(const printctl::clsPrint& document, const printctl::PageArray& pages, Figures& figures)
{
    // The tables captions head, in the order they are queued and placed.
    std::vector<const printctl::clsTableAttributes*> headed;
    for (qint32 i = 1; i < document.Tables.count(); ++i)
        if (document.Tables.Item(i).Tag == printctl::itemtag::Caption)
            headed.push_back(&document.Tables.Item(i + 1));
    std::size_t next = 0;
    bool afterCaption = false;
    for (qint32 page = 1; page <= pages.count(); ++page)
        for (const printctl::PageItem& item : pages.page(page)) {
            const auto* table = tableOf(item);
            if (!table)
                continue;
            if (table->Tag == printctl::itemtag::Caption) {
                afterCaption = true;
                continue;
            }
            if (!afterCaption || next >= headed.size())
                continue;
            afterCaption = false;
            const printctl::clsTableAttributes& queued = *headed[next++];
            const qint32 asked = std::min(std::max(queued.MinRowsOnPage, 1), bodyRows(queued));
            if (bodyRows(*table) < asked)
                ++figures.shortFirstParts;
        }
}

void check(const printctl::clsPrint& document, const printctl::PageArray& pages, Figures& figures)
{
    const auto storedTable = [](const printctl::clsTableAttributes& table) { return table.SupportsColumnBreaks; };
    figures.problems << printctl::itemsOutsideTextArea(document, pages) << printctl::textsNotPlacedOnce(document, pages)
                     << printctl::rowsReadApart(document, pages, storedTable)
                     << printctl::headingsApartFromWhatTheyHead(pages);
}

// The figures of one run, or why it has none.
std::variant<Figures, QString> sweep(const QStringList& arguments)
{
    const reporttool::LaidOutRun run(arguments);
    if (!run.failure().isEmpty())
        return run.failure();
    const printctl::PageArray& pages = run.pages();
    Figures figures;
    figures.pages = pages.count();
    countCaptions(pages, figures);
    countShortFirstParts(printctl::PrintDocument(), pages, figures);
    check(printctl::PrintDocument(), pages, figures);
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vty-pagesweep"));
    const QStringList options = QCoreApplication::arguments().mid(1);
    if (!options.isEmpty() && options != QStringList{QStringLiteral("--problems")}) {
        std::fputs("usage: vty-pagesweep [--problems] < RUNS (one vty-report run a line, its arguments separated by tabs)\n",
                   stderr);
        return 2;
    }
    const bool sayProblems = !options.isEmpty();
    QTextStream in(stdin);
    QTextStream out(stdout);
    QTextStream errors(stderr);
    QString line;
    while (in.readLineInto(&line)) {
        if (line.trimmed().isEmpty())
            continue;
        const QStringList arguments = line.split(QLatin1Char('\t'));
        const auto result = sweep(arguments);
        if (const QString* none = std::get_if<QString>(&result)) {
            out << "-\t-\t-\t-\t-\t" << line << '\t' << *none << Qt::endl;
            continue;
        }
        const Figures& f = std::get<Figures>(result);
        out << f.pages << '\t' << f.captionsEndingAPage << '\t' << f.captionsAlone << '\t' << f.shortFirstParts << '\t'
            << f.problems.size() << '\t' << line << Qt::endl;
        if (sayProblems)
            for (const QString& problem : f.problems)
                errors << arguments.join(QLatin1Char(' ')) << ": " << problem << Qt::endl;
    }
    return 0;
}
