#include "textlayout.h"

#include "itemqueue.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace vty::printctl {

namespace {
const QString kLineBreak = QStringLiteral("\r\n"); // the break that wrapping inserts

bool isBreakCharacter(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('-'); }

bool isBreakStart(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

// The next line break from ‹from› on: its offset, or the text's size.
qsizetype nextLineBreak(QStringView text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i)
        if (isBreakStart(text[i]))
            return i;
    return text.size();
}
} // namespace

qsizetype lineBreakLength(QStringView text, qsizetype at)
{
    if (at < 0 || at >= text.size() || !isBreakStart(text[at]))
        return 0;
    return text[at] == QLatin1Char('\r') && at + 1 < text.size() && text[at + 1] == QLatin1Char('\n') ? 2 : 1;
}

bool hasLineBreak(QStringView text) { return nextLineBreak(text, 0) < text.size(); }

QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (;;) {
        const qsizetype at = nextLineBreak(text, start);
        lines << text.mid(start, at - start);
        if (at >= text.size())
            return lines;
        start = at + lineBreakLength(text, at);
    }
}

qint32 CountLines(QStringView text)
{
    if (text.isEmpty())
        return 0;
    qint32 lines = 1;
    for (qsizetype at = nextLineBreak(text, 0); at < text.size(); at = nextLineBreak(text, at + lineBreakLength(text, at)))
        ++lines;
    return lines;
}

qsizetype LineStart(QStringView text, qint32 line)
{
    qsizetype result = 0;
    for (qint32 counter = 1; counter < line; ++counter) {
        const qsizetype at = nextLineBreak(text, result);
        if (at >= text.size())
            break;
        result = at + lineBreakLength(text, at);
    }
    return result;
}

namespace {

// Whether the character at ‹at› counts toward a piece of a word: a letter or
// a digit, a character beyond the basic plane once (at its second half).
bool countsInPiece(QStringView text, qsizetype at)
{
    const QChar c = text[at];
    if (c.isLowSurrogate() && at > 0 && text[at - 1].isHighSurrogate())
        return QChar::isLetterOrNumber(QChar::surrogateToUcs4(text[at - 1], c));
    return c.isLetterOrNumber();
}

// A piece after a break is followed until it holds the letters asked for,
// ends, or has run this many characters further: so many signs make no scrap.
constexpr qsizetype kPieceLookAhead = 4 * kLeastWordPiece;

// The piece of a word that follows a break at ‹at›, up to its next blank,
// line break or hyphen (which it keeps), followed until it holds ‹wanted›
// letters: where it ends and the letters it holds, or nothing where it
// runs further without them.
struct PieceAfter {
    qsizetype end = 0;
    qsizetype letters = 0;
    bool longEnough = false; // it holds ‹wanted› letters or many signs
};

PieceAfter pieceAfter(QStringView line, qsizetype at, qsizetype wanted)
{
    PieceAfter piece{at, 0, false};
    while (piece.end < line.size() && line[piece.end] != QLatin1Char(' ') && !isBreakStart(line[piece.end])) {
        if (piece.letters >= wanted || piece.end - at >= kPieceLookAhead) {
            piece.longEnough = true;
            return piece;
        }
        const bool hyphen = line[piece.end] == QLatin1Char('-');
        if (countsInPiece(line, piece.end))
            ++piece.letters;
        ++piece.end;
        if (hyphen)
            break;
    }
    piece.longEnough = piece.letters >= wanted;
    return piece;
}

// The start of the word's piece that a break at ‹at› cuts: after the last
// blank or hyphen before it.
qsizetype pieceStart(QStringView line, qsizetype at)
{
    qsizetype start = at;
    while (start > 0 && !isBreakCharacter(line[start - 1]))
        --start;
    return start;
}

// The letters of ‹line› from ‹from› to ‹to›.
qsizetype lettersBetween(QStringView line, qsizetype from, qsizetype to)
{
    qsizetype letters = 0;
    for (qsizetype i = from; i < to; ++i)
        letters += countsInPiece(line, i) ? 1 : 0;
    return letters;
}

// The place right after the ‹letters›-th letter from ‹from› on.
qsizetype afterLetters(QStringView line, qsizetype from, qsizetype letters)
{
    qsizetype at = from;
    for (qsizetype counted = 0; counted < letters && at < line.size(); ++at)
        counted += countsInPiece(line, at) ? 1 : 0;
    return at;
}

} // namespace

qsizetype wordPieceLetters(QStringView text) { return lettersBetween(text, 0, text.size()); }

qsizetype forcedBreakLength(QStringView line, qsizetype fitting)
{
    const qsizetype length = std::clamp<qsizetype>(fitting, 1, std::max<qsizetype>(line.size(), 1));
    // The piece left for the next line is followed only until it holds
    // kLeastWordPiece letters: only whether it holds fewer matters.
    const PieceAfter after = pieceAfter(line, length, kLeastWordPiece);
    if (after.end == length || after.longEnough)
        return length;
    // The word's piece that the break cuts, from the last blank or hyphen
    // before the break, keeps kLeastWordPiece letters on either side where
    // it holds twice that many, else it is broken in halves; a piece of
    // fewer than two letters breaks where it must.
    const qsizetype start = pieceStart(line, length);
    const qsizetype before = lettersBetween(line, start, length);
    const qsizetype letters = before + after.letters;
    if (letters < 2)
        return length;
    const qsizetype kept = std::max(letters - kLeastWordPiece, (letters + 1) / 2);
    return kept >= before ? length : afterLetters(line, start, kept);
}

namespace {

// Where a word's rest after a break at ‹length› would not fit a line whole
// and is too short to be broken again into pieces of kLeastWordPiece
// letters (fewer than twice that many up to its next blank, line break or
// hyphen), the break moves back to leave twice that many, as long as the
// piece on this line keeps kLeastWordPiece: else the next line would break
// the rest into a scrap.
qsizetype leavingABreakableRest(QStringView line, qsizetype length, const std::function<bool(QStringView)>& fitsWhole)
{
    const PieceAfter after = pieceAfter(line, length, 2 * kLeastWordPiece);
    if (after.letters < kLeastWordPiece || after.longEnough || fitsWhole(line.mid(length, after.end - length)))
        return length;
    // The letters the rest lacks come from before the break.
    qsizetype back = length;
    for (qsizetype lacking = 2 * kLeastWordPiece - after.letters; lacking > 0 && back > 0;) {
        --back;
        if (isBreakCharacter(line[back]) || isBreakStart(line[back]))
            return length;
        lacking -= countsInPiece(line, back) ? 1 : 0;
    }
    const qsizetype start = pieceStart(line, back);
    return lettersBetween(line, start, back) >= kLeastWordPiece ? back : length;
}

} // namespace

WordBreak breakInsideWord(QStringView line, qsizetype fitting, const TextMeasurer& measurer, const MeasureFont& font,
                          float width, float factor)
{
    const auto insideWord = [&](qsizetype at) {
        return at > 0 && at < line.size() && !isBreakCharacter(line[at - 1]) && !isBreakStart(line[at - 1])
               && !isBreakCharacter(line[at]) && !isBreakStart(line[at]);
    };
    const auto fitsWhole = [&](QStringView text) {
        return static_cast<float>(factor * measurer.textWidth(text, font)) <= width;
    };
    const qsizetype plain = forcedBreakLength(line, fitting);
    if (!insideWord(plain))
        return {leavingABreakableRest(line, plain, fitsWhole), false};
    // The characters that fit beside the hyphen: found for the width less
    // the hyphen's, then held to the width of the piece and the hyphen
    // measured together, as the line is measured when it is drawn.
    const double hyphen = measurer.textWidth(u"-", font);
    const auto fitsWithHyphen = [&](qsizetype length) {
        return static_cast<float>(factor * (measurer.textWidth(line.left(length), font) + hyphen)) <= width;
    };
    const qsizetype reach = std::clamp<qsizetype>(fitting, 0, line.size());
    qsizetype room = std::min(
        measurer.fittingLength(line.left(reach), font, width - static_cast<float>(factor * hyphen), factor), reach);
    while (room > 0 && !fitsWithHyphen(room))
        --room;
    while (room < reach && fitsWithHyphen(room + 1))
        ++room;
    if (room < 1)
        return {leavingABreakableRest(line, plain, fitsWhole), false};
    const qsizetype length = leavingABreakableRest(line, forcedBreakLength(line, room), fitsWhole);
    return {length, insideWord(length)};
}

float effectiveLinebreakFactor(float factor) { return std::isfinite(factor) && factor > 0 ? factor : 1.0f; }

void WrapText(QString& text, const TextMeasurer& measurer, const MeasureFont& font, float width,
              float linebreakFactor)
{
    const float factor = effectiveLinebreakFactor(linebreakFactor);
    const QStringView all(text);
    QString result;
    result.reserve(text.size() + text.size() / 16 + 2);
    qsizetype paragraphStart = 0;
    for (;;) {
        const qsizetype breakAt = nextLineBreak(all, paragraphStart);
        const bool lastParagraph = breakAt >= all.size();
        const qsizetype paragraphEnd = breakAt + lineBreakLength(all, breakAt); // with its own break
        qsizetype p = paragraphStart;
        while (p < paragraphEnd) {
            const QStringView rest = all.mid(p, paragraphEnd - p);
            const qsizetype fitting = measurer.fittingLength(rest, font, width, factor);
            if (fitting >= rest.size()) {
                result += rest;
                break;
            }
            // The last blank or hyphen from the first character that does
            // not fit back to the second character of the line; a hyphen
            // stays at the end of its line, so it must fit there itself.
            qsizetype lineEnd = -1;
            for (qsizetype i = p + fitting; i >= p + 1; --i) {
                if (isBreakCharacter(all[i]) && (all[i] != QLatin1Char('-') || i < p + fitting)) {
                    lineEnd = i;
                    break;
                }
            }
            bool hyphen = false;
            if (lineEnd < 0) { // a long word breaks inside itself
                const WordBreak cut = breakInsideWord(rest, fitting, measurer, font, width, factor);
                lineEnd = p + cut.length - 1;
                hyphen = cut.hyphen;
            }
            result += all.mid(p, lineEnd - p + 1);
            if (hyphen)
                result += QLatin1Char('-');
            result += kLineBreak;
            p = lineEnd + 1;
            if (p == breakAt && !lastParagraph)
                p = paragraphEnd; // the paragraph's own line break is not doubled
            else if (p < paragraphEnd && all[p] == QLatin1Char(' '))
                ++p;
        }
        if (lastParagraph)
            break;
        paragraphStart = paragraphEnd;
    }
    text = std::move(result);
}

QString shortenedToLines(const QString& wrapped, qint32 lines, const TextMeasurer& measurer, const MeasureFont& font,
                         float width, float factor)
{
    const QString ellipsis = QStringLiteral("\u2026");
    const qsizetype lastStart = LineStart(wrapped, std::max(lines, 1));
    qsizetype lastEnd = lastStart;
    while (lastEnd < wrapped.size() && lineBreakLength(wrapped, lastEnd) == 0)
        ++lastEnd;
    QString last = wrapped.mid(lastStart, lastEnd - lastStart);
    const auto room = static_cast<float>(width - GetTextWidth(measurer, ellipsis, font, factor));
    const qsizetype lineLength = last.size();
    last.truncate(GetFittingLength(measurer, last, font, std::max(room, 0.0f), factor));
    // The ellipsis takes the place of the hyphen that ended the line.
    if (last.size() == lineLength && last.endsWith(QLatin1Char('-')))
        last.chop(1);
    while (!last.isEmpty() && last.back().isSpace())
        last.chop(1);
    return wrapped.left(lastStart) + last + ellipsis;
}

double WidestWord(QStringView text, const TextMeasurer& measurer, const MeasureFont& font, float linebreakFactor)
{
    const double factor = effectiveLinebreakFactor(linebreakFactor);
    double widest = 0;
    qsizetype start = 0;
    const auto measure = [&](qsizetype end) {
        if (end > start)
            widest = std::max(widest, measurer.textWidth(text.mid(start, end - start), font) * factor);
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char(' ') || isBreakStart(c)) {
            measure(i);
            start = i + 1;
        } else if (c == QLatin1Char('-')) {
            measure(i + 1);
            start = i + 1;
        }
    }
    measure(text.size());
    return widest;
}

PageMarkResolver::PageMarkResolver(const clsPageMarks& marks, const std::vector<qint32>& markPages)
{
    m_pageByCaption.reserve(marks.count());
    for (qint32 i = 1; i <= marks.count(); ++i) {
        const QString& caption = marks.Item(i).Caption;
        if (m_pageByCaption.contains(caption))
            continue;
        const std::size_t slot = static_cast<std::size_t>(i - 1);
        m_pageByCaption.insert(caption, slot < markPages.size() ? markPages[slot] : 0);
        m_longestCaption = std::max(m_longestCaption, caption.size());
    }
}

bool isPageMarkPlaceholder(QStringView text)
{
    return text.startsWith(u"&[") && text.endsWith(u']') && !hasLineBreak(text);
}

QString PageMarkResolver::resolve(const QString& text, qint32 pageNumber) const
{
    static const QString opener = QStringLiteral("&[");
    qsizetype at = text.indexOf(opener);
    if (at < 0 || m_pageByCaption.isEmpty())
        return text;
    const qint64 offset = pageNumber != 0 ? static_cast<qint64>(pageNumber) - 1 : 0;
    QString result;
    qsizetype copied = 0;
    while (at >= 0) {
        // The shortest caption that closes with "]" and names a mark.
        const qsizetype captionStart = at + 2;
        qsizetype close = text.indexOf(QLatin1Char(']'), captionStart);
        bool replaced = false;
        while (close >= 0 && close - captionStart <= m_longestCaption) {
            const auto found = m_pageByCaption.constFind(text.mid(captionStart, close - captionStart));
            if (found != m_pageByCaption.cend()) {
                result += QStringView(text).mid(copied, at - copied);
                result += QString::number(*found + offset);
                copied = close + 1;
                replaced = true;
                break;
            }
            close = text.indexOf(QLatin1Char(']'), close + 1);
        }
        at = text.indexOf(opener, replaced ? copied : at + 1);
    }
    if (copied == 0)
        return text;
    result += QStringView(text).mid(copied);
    return result;
}

QString ResolvePageMarks(QString& text, const PageMarkResolver& marks, qint32 pageNumber)
{
    text = marks.resolve(text, pageNumber);
    return text;
}

} // namespace vty::printctl
