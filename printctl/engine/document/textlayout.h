#pragma once
// The text functions that pagination and rendering share, so that a text is
// broken, counted and drawn the same way when a page is laid out and when it
// is drawn. A line break is CR LF, a lone LF or a lone CR: texts come from
// files of other systems and from the program's own editor, which writes LF.
// Wrapping inserts CR LF and keeps the breaks a text has.

#include "textmeasurer.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace vty::printctl {

class clsPageMarks;

// The length of the line break at ‹at›: 2 for CR LF, 1 for a lone CR or LF,
// 0 when none begins there.
qsizetype lineBreakLength(QStringView text, qsizetype at);
// Whether a text holds a line break.
bool hasLineBreak(QStringView text);
// The lines of a text without their breaks; a trailing break gives a
// further, empty line, the empty text one empty line.
QStringList splitLines(const QString& text);

// The number of lines of a text: 0 for the empty text, else 1 plus one for
// every line break (so a trailing break starts a further, empty line).
qint32 CountLines(QStringView text);

// The 0-based offset at which line ‹line› (counted from 1) begins; 0 for
// line 1 and below; the start of the last line when the text has fewer.
qsizetype LineStart(QStringView text, qint32 line);

// The line-break factor in force: a factor that is not above 0 (not set)
// counts as 1.0.
float effectiveLinebreakFactor(float factor);

// The fewest letters a word broken inside itself keeps on either side of
// the break, where it is long enough for both (a word of fewer is broken in
// halves): no scrap of one or two letters stands on a line of its own.
// Letters and digits count, punctuation and other signs do not ("ts," is a
// scrap of two).
inline constexpr qsizetype kLeastWordPiece = 3;

// The letters and digits of a text, as a piece of a broken word counts them
// (a character beyond the basic plane once).
qsizetype wordPieceLetters(QStringView text);

// Where a line that must break inside a word breaks: ‹line› is the text from
// the line's start, of which ‹fitting› characters fit the line, none of them
// after a blank. The line ends after ‹fitting› characters (at least one), or
// earlier where the word's piece left for the next line (up to its next
// blank, line break or hyphen, which ends the piece) would keep fewer than
// kLeastWordPiece letters: then the next line takes that many, as long as
// the piece on this line keeps as many; a shorter word is broken in halves
// by its letters (one of fewer than two breaks where the line ends). The
// length of the line.
qsizetype forcedBreakLength(QStringView line, qsizetype fitting);

// A line that must break inside a word: the characters of ‹line› it keeps
// and whether a hyphen ends it. ‹fitting› characters of the line fit the
// width (pixels at the measuring resolution, each measured width times the
// factor), none of them after a blank or hyphen the line could end at. A
// break between two characters of a word is marked with a hyphen, which
// must fit the line with the piece it ends: the piece is what
// forcedBreakLength keeps of the characters that fit beside the hyphen.
// Where not even one does, or the break falls after a blank or hyphen, the
// line ends where forcedBreakLength says, without a hyphen. Where the word's
// rest would neither fit the next line whole nor keep kLeastWordPiece on
// both sides of a further break (fewer than twice that many letters),
// the break moves back to leave twice that many, as long as the piece on
// this line keeps kLeastWordPiece.
struct WordBreak {
    qsizetype length = 0;
    bool hyphen = false;
};
WordBreak breakInsideWord(QStringView line, qsizetype fitting, const TextMeasurer& measurer, const MeasureFont& font,
                          float width, float factor);

// Breaks a text into lines that fit a width (pixels at the measuring
// resolution) in a font, each measured width multiplied by the line-break
// factor. Lines break after the last blank or hyphen within reach (a hyphen,
// which ends its line, only where it fits itself); a word longer than the
// line breaks where breakInsideWord says, its first piece ending in a
// hyphen; the inserted breaks are CR LF. The cost follows the text's length.
// Existing line breaks stay as they are; one blank at the start of a
// continuation line is dropped.
void WrapText(QString& text, const TextMeasurer& measurer, const MeasureFont& font, float width,
              float linebreakFactor);

// A wrapped text shortened to its first ‹lines› lines (at least one), the
// last as much of its line as leaves room within ‹width› (pixels at the
// measuring resolution, each measured width times the factor) for an
// ellipsis after it, which takes the place of a hyphen that ended the line,
// the blanks before it dropped: how a text too tall for its room prints.
QString shortenedToLines(const QString& wrapped, qint32 lines, const TextMeasurer& measurer, const MeasureFont& font,
                         float width, float factor);

// The width WrapText needs to break a text without breaking a word: the
// widest of the pieces it never breaks (the words between blanks and line
// breaks, a word with a hyphen in pieces that end in the hyphen), measured
// as WrapText measures (pixels at the measuring resolution times the
// line-break factor). 0 for a text of blanks and breaks.
double WidestWord(QStringView text, const TextMeasurer& measurer, const MeasureFont& font, float linebreakFactor);

// Whether a text is a page-mark placeholder alone ("&[" caption "]"): it
// prints the number of a page, not itself, so it is not wrapped as a text.
bool isPageMarkPlaceholder(QStringView text);

// Page-mark placeholders "&[" caption "]" in table cells print the number of
// the page on which the mark with that caption fell; with two marks of one
// caption the first decides. Built once per pagination run, so a text costs
// a look-up per placeholder, not a search per mark.
class PageMarkResolver {
public:
    PageMarkResolver() = default;
    // ‹markPages› holds, for each mark of the collection in order, the page
    // index it fell on (0 when not placed).
    PageMarkResolver(const clsPageMarks& marks, const std::vector<qint32>& markPages);

    // The text with every known placeholder replaced by the mark's page plus
    // the offset of the document's first page number (‹pageNumber› − 1 when
    // it is not 0). Unknown placeholders stay.
    QString resolve(const QString& text, qint32 pageNumber) const;

private:
    QHash<QString, qint32> m_pageByCaption;
    qsizetype m_longestCaption = 0;
};

// Rewrites the caller's text as PageMarkResolver::resolve does and returns it.
QString ResolvePageMarks(QString& text, const PageMarkResolver& marks, qint32 pageNumber);

} // namespace vty::printctl
