#pragma once
// The page frame of a codebook report: the page setup of the document and
// the items repeated on every page (logo, up to three headings with their
// rules, each wrapped over as many lines as the top margin holds, the print
// date, the page number and the footer rule).

#include "document/pageitems.h"
#include "document/textmeasurer.h"
#include "reportparameters.h"

#include <QDate>
#include <QLocale>
#include <QSizeF>
#include <optional>
#include <vector>

namespace vty::printctl {

// The built-in logo of the reports, English or German variant, 35 mm wide.
Picture BuiltInLogo(bool english);

// The text of the third heading line: the kind of report and its language,
// or the user's own report title.
QString ReportHeadingText(const ReportParameters& parameters, const QString& treeTypeName,
                          const QString& treeTypeNameEnglish);

// The study heading of a several-studies report: the study numbers, as many
// as one line of ‹widthMm› holds in the heading's font; when not all fit,
// the first of them followed by "…" and the count of all ("S1, S2, … (20
// studies)", "(20 Studien)" in German), so that every study it names stays
// readable in the heading's box.
// The heading functions measure in ‹measurer› (the printed fonts' unless
// told otherwise), each text of about a line a few times at most, so that
// their cost follows the length of the text.
QString StudyListHeading(const QStringList& studies, double widthMm, qint32 dialogLanguage,
                         const TextMeasurer& measurer = defaultTextMeasurer());

// The largest margin the report's page setup takes on a paper (a paper code):
// the margins are set while the page is A4, each refused above A4's largest
// margin (run-time error 9), and the paper then cuts any above its own
// largest margin down to it.
float LargestReportMargin(qint32 paperCode);

// The least text area, in mm, the report's layout honours. Across: the
// contents' columns of 20 mm for the name, the study and the page beside a
// label column; the node reports' name column of 35 mm beside the label,
// and the stored tables and graphs that begin after it with a code, a label
// and a figure side by side; the logo of 35 mm beside the heading lines;
// the print date beside the page number. Down: a stored table's wrapped
// column titles above a line of its body, a show card or graph shrunk to a
// readable height. The page setup refuses margins that leave less (run-time
// error 9 with its description), as it refuses margins above the largest.
inline constexpr float kLeastReportTextWidth = 80;
inline constexpr float kLeastReportTextHeight = 80;

// The text area the margins of ‹parameters› leave on a sheet of its paper
// in its orientation, in mm (a printer's printable area may leave less).
QSizeF ReportTextArea(const ReportParameters& parameters);

// What the page setup says of margins that leave ‹area› of the text area,
// in the dialog language; nothing when the area is the least or more.
std::optional<QString> TextAreaTooSmallText(QSizeF area, qint32 dialogLanguage);

// The locale of the report's language (1 English, other German): its dates
// and numbers, whatever the machine's locale.
QLocale ReportLocale(qint32 dialogLanguage);

// The least top and bottom margins, in mm, that keep the page frame on the
// sheet: above the text stand the logo, the heading lines and a date or page
// number placed at the top; below it the footer rule and a date or page
// number placed at the bottom. Smaller margins are taken as they are and the
// frame stands partly off the sheet.
struct FrameRoom {
    float top = 0;
    float bottom = 0;
};
FrameRoom LeastFrameMargins(const ReportParameters& parameters);

// The font of the frame's heading lines.
inline const MeasureFont kFrameHeadingFont{QStringLiteral("Arial"), 10};

// A heading line that holds one line of ‹widthMm› in the heading's font:
// the text when it fits, else as many of its words as fit followed by "…"
// (a first word longer than the line cut where the line ends), so that
// nothing of it runs under the logo beside it or is cut off by its box.
QString OneLineHeading(const QString& text, double widthMm, const TextMeasurer& measurer = defaultTextMeasurer(),
                       const MeasureFont& font = kFrameHeadingFont);

// A heading of at most ‹maxLines› lines of ‹widthMm› in the heading's font,
// broken with CR LF: as many whole words on each line as fit (a word longer
// than the line broken inside itself as WrapText breaks it, its first piece
// ending in a hyphen), the last line as OneLineHeading sets what is left.
// A node's name too tall for its room is shortened so too, in its font.
// ‹shortened›, where given, tells whether the heading leaves part of the
// text out.
QString WrappedHeading(const QString& text, double widthMm, qint32 maxLines,
                       const TextMeasurer& measurer = defaultTextMeasurer(), const MeasureFont& font = kFrameHeadingFont,
                       bool* shortened = nullptr);

// The lines each of a node's names (in both languages, two) keeps of the
// ‹room› (lines) they have together: all of them where they fit, else a
// name no longer than its share of what is left keeps its lines and the
// others share the rest, one line each at least.
std::vector<qint32> KeptNameLines(const std::vector<qint32>& lines, qint32 room);

// What a run says of a node's name that it prints shortened, first the
// sentence, then the name in full as the codebook holds it, in the report's
// language (1 English, other German): "This node name is too long for the
// page and is printed shortened: "…"".
QString ShortenedNodeNameText(const QString& name, qint32 dialogLanguage);

// The date as the print date shows it: the short form of the report's
// language (1 English, other German), not of the machine's locale.
QString PrintDateText(const QDate& date, qint32 dialogLanguage);

} // namespace vty::printctl
