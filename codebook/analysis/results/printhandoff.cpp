/*
 * Prepares a result for printing and passes it to a print control. Tables and graphs are first
 * written as raw strings, each made of a content and a layout part, where a failed part gives its
 * problem back instead of a string. The hand-over then sets the options and the string on the
 * control before it starts the preview or the print. Which control is installed, or why there is
 * none, is kept in one static record that the two setters replace as a whole.
 */
#include "printhandoff.h"

#include "graphstring.h"
#include "language.h"
#include "stores/resultgridtable.h"

#include <array>
#include <utility>

namespace vty::analysis {

namespace rs = vty::resultstrings;

namespace {

InstalledPrintControl& installed()
{
    static InstalledPrintControl control;
    return control;
}

} // namespace

const InstalledPrintControl& resultPrintControl()
{
    return installed();
}

void setResultPrintControl(PrintControl* control)
{
    installed() = {control, QString()};
}

void setResultPrintUnavailable(const QString& reason)
{
    installed() = {nullptr, reason};
}

int positionCode(const QString& text, int fallback)
{
    // The comparison is exact, so "TopLeft" gets the fallback.
    static const std::array<std::pair<const char*, int>, 7> codes{{{"topleft", 1},
                                                                    {"topmiddle", 2},
                                                                    {"topright", 3},
                                                                    {"botleft", 4},
                                                                    {"botmiddle", 5},
                                                                    {"botright", 6},
                                                                    {"none", 7}}};
    for (const auto& [name, code] : codes)
        if (text == QLatin1String(name))
            return code;
    return fallback;
}

int reportFontSize(int fontSize)
{
    // Sizes outside 6 to 12 are not moved to the nearer limit: 12 stays 12, but 13 and 5 both
    // become 10.
    return fontSize >= 6 && fontSize <= 12 ? fontSize : 10;
}

rs::Written<QString> tableRawForPrint(const rs::TableHeader& header, const vty::engines::ResultGrid& grid)
{
    // A grid without rows or columns is refused before either writer sees it.
    if (grid.rows() == 0 || grid.cols() == 0)
        return {QString(), rs::WriteProblem::NotReadable};
    const ResultGridTable table(grid);
    auto content = rs::writeTableString(header, table);
    if (!content.ok())
        return content;
    const auto layout = rs::writeTableLayoutString(table);
    if (!layout.ok())
        return layout;
    return {rs::tableRawString(content.value, layout.value)};
}

rs::Written<QByteArray> graphRawForPrint(const GraphToStore& graph)
{
    // A graph that is not shown counts as having no picture, even when it holds one.
    if (!graph.shown || graph.picture.isNull())
        return {QByteArray(), rs::WriteProblem::NoPicture};
    const auto layout = rs::writeGraphLayoutString({graph.title, graph.widthTwips, graph.heightTwips, graph.explanation});
    if (!layout.ok())
        return {QByteArray(), layout.problem};
    const auto picture = rs::writeGraphString(graph.picture);
    if (!picture.ok())
        return picture;
    return rs::graphRawString(picture.value, layout.value);
}

void handOverResult(PrintControl& control, const PrintOptions& options, const ResultPrintJob& job, PrintMode mode)
{
    control.setDatabaseFile(job.databaseFile);
    control.setReportType(job.chart ? 8 : 7);
    control.setReportFontSize(reportFontSize(options.fontSize));
    // The fallbacks are bottom right for the page number and bottom left for the date, so an
    // unknown text does not put both in one place.
    control.setPageNumberLocation(positionCode(options.pageNumberPosition, 6));
    control.setDateLocation(positionCode(options.datePosition, 4));
    control.setTableFontName(QStringLiteral("Arial"));
    control.setOrientation(options.landscape ? 1 : 0);
    control.setPaperSize(job.paperSize);
    // The option is a percentage and the control takes a factor: 75 becomes 0.75.
    control.setTableZoom(options.zoomFactor / 100.0);
    // For a print the graph zoom is not set, so the control keeps the one it has.
    if (mode == PrintMode::Preview)
        control.setGraphZoom(options.zoomFactor / 100.0);
    // The report type set above follows the same flag, so type 8 goes with the graph string and 7
    // with the table string.
    if (job.chart)
        control.setGraphRawString(job.graphRaw);
    else
        control.setTableRawString(job.tableRaw);
    control.setLanguage(job.uiLanguage);
    if (mode == PrintMode::Preview)
        control.Preview();
    else
        control.PrintIt();
}

} // namespace vty::analysis
