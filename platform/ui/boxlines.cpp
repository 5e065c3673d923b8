#include "boxlines.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace vty::ui {

namespace {

bool endsLine(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// Where each paragraph of the text lies, its line end left out.
std::vector<TextSpan> paragraphsOf(const QString& text)
{
    std::vector<TextSpan> paragraphs;
    qsizetype start = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (!endsLine(text.at(at)))
            continue;
        paragraphs.push_back({start, at - start});
        if (text.at(at) == u'\r' && at + 1 < text.size() && text.at(at + 1) == u'\n')
            ++at; // CR LF ends one line
        start = at + 1;
    }
    paragraphs.push_back({start, text.size() - start});
    return paragraphs;
}

// A hyphen that begins a word ("-journal", "(-wal") stays with it, as
// Unicode's newer line breaking has it, rather than ending a line alone.
bool afterWordInitialHyphen(const QString& text, TextSpan paragraph, qsizetype at)
{
    if (at <= paragraph.start || at >= paragraph.end() || text.at(at - 1) != u'-' || !text.at(at).isLetterOrNumber())
        return false;
    if (at - 1 == paragraph.start)
        return true;
    const QChar before = text.at(at - 2);
    return before.isSpace() || before == u'(' || before == u'[';
}

// One paragraph set in lines.
class ParagraphLines {
public:
    ParagraphLines(const QString& text, TextSpan paragraph, const QFontMetricsF& metrics, qreal width, TextSpan kept)
        : m_text(text), m_paragraph(paragraph), m_metrics(metrics), m_width(width)
    {
        const QString own = text.mid(paragraph.start, paragraph.length);
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, own);
        m_characterEnds.push_back(paragraph.start);
        while (characters.toNextBoundary() > 0)
            m_characterEnds.push_back(paragraph.start + characters.position());
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, own);
        while (breaks.toNextBoundary() > 0) {
            const qsizetype at = paragraph.start + breaks.position();
            const bool insideKept = at > kept.start && at < kept.end();
            if (at < paragraph.end() && !insideKept && !afterWordInitialHyphen(text, paragraph, at))
                m_breaks.push_back(at);
        }
        // A kept path after a blank may begin a line, though its first
        // character ("/") would not begin one after a blank in a sentence.
        if (!kept.isEmpty() && kept.start > paragraph.start && kept.start < paragraph.end()
            && text.at(kept.start - 1).isSpace()) {
            const auto at = std::lower_bound(m_breaks.begin(), m_breaks.end(), kept.start);
            if (at == m_breaks.end() || *at != kept.start)
                m_breaks.insert(at, kept.start);
        }
    }

    void appendTo(std::vector<TextSpan>& lines) const
    {
        qsizetype start = m_paragraph.start;
        while (true) {
            const qsizetype fits = farthestFit(start);
            if (withoutTrailingBlanks(start, m_paragraph.end()) <= fits) {
                lines.push_back({start, m_paragraph.end() - start});
                return;
            }
            const qsizetype end = lineEnd(start, fits);
            lines.push_back({start, end - start});
            start = end;
        }
    }

private:
    qreal widthOf(qsizetype start, qsizetype end) const
    {
        return m_metrics.horizontalAdvance(m_text.mid(start, end - start));
    }

    qsizetype withoutTrailingBlanks(qsizetype start, qsizetype end) const
    {
        while (end > start && m_text.at(end - 1).isSpace())
            --end;
        return end;
    }

    // The end of the last whole character from ‹start› on that still
    // fits the width (‹start› where not even the first one does).
    qsizetype farthestFit(qsizetype start) const
    {
        const auto first = std::lower_bound(m_characterEnds.begin(), m_characterEnds.end(), start);
        const std::size_t from = static_cast<std::size_t>(first - m_characterEnds.begin());
        const std::size_t last = m_characterEnds.size() - 1;
        // Steps that double, then halve: a line costs what its own
        // characters cost to measure, however long the paragraph.
        std::size_t good = from;
        std::size_t step = 1;
        std::size_t bad = last + 1;
        while (good < last) {
            const std::size_t probe = std::min(good + step, last);
            if (widthOf(start, m_characterEnds[probe]) > m_width) {
                bad = probe;
                break;
            }
            good = probe;
            step *= 2;
        }
        while (bad - good > 1) {
            const std::size_t middle = good + (bad - good) / 2;
            if (widthOf(start, m_characterEnds[middle]) > m_width)
                bad = middle;
            else
                good = middle;
        }
        return m_characterEnds[good];
    }

    // Where a line from ‹start› ends when the rest of the paragraph does not
    // fit it, ‹fits› being the end of the last character that does.
    qsizetype lineEnd(qsizetype start, qsizetype fits) const
    {
        qsizetype end = -1;
        for (auto at = std::upper_bound(m_breaks.begin(), m_breaks.end(), start);
             at != m_breaks.end() && withoutTrailingBlanks(start, *at) <= fits; ++at)
            end = *at;
        if (end > start && withoutTrailingBlanks(start, end) > start)
            return end;
        // A word wider than the line, after nothing but blanks where it
        // begins a line: broken after its last separator of folders that
        // fits, else after its last character that fits.
        for (qsizetype at = fits; at > start + 1; --at) {
            const QChar c = m_text.at(at - 1);
            if (c == u'/' || c == u'\\')
                return at;
        }
        if (fits > start)
            return fits;
        return *std::upper_bound(m_characterEnds.begin(), m_characterEnds.end(), start); // one character at least
    }

    const QString& m_text;
    TextSpan m_paragraph;
    const QFontMetricsF& m_metrics;
    qreal m_width;
    std::vector<qsizetype> m_characterEnds; // the paragraph's start, then where each character ends
    std::vector<qsizetype> m_breaks;        // where a line may end, inside the paragraph
};

} // namespace

std::vector<TextSpan> boxLines(const QString& text, const QFontMetricsF& metrics, qreal width, TextSpan kept)
{
    std::vector<TextSpan> lines;
    for (const TextSpan& paragraph : paragraphsOf(text)) {
        if (paragraph.isEmpty())
            lines.push_back(paragraph);
        else
            ParagraphLines(text, paragraph, metrics, width, kept).appendTo(lines);
    }
    return lines;
}

qreal unbrokenWidth(const QString& text, const QFontMetricsF& metrics)
{
    qreal widest = 0;
    for (const TextSpan& paragraph : paragraphsOf(text))
        widest = std::max(widest, metrics.horizontalAdvance(text.mid(paragraph.start, paragraph.length)));
    return widest;
}

} // namespace vty::ui
