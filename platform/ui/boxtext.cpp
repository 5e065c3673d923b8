/*
 * Shows a box's text in lines laid out for a given room, and lets the reader select, copy and
 * scroll it. setText stores the text as said; fitInto must follow, for it fits a file's path to
 * its line, has boxLines split the result and fixes the sizes, and no line is drawn before that.
 * The lines' widget paints and takes the mouse, working directly on the box's members. The anchor
 * and the position count in m_shown, the text as laid out, and selectedText carries them over to
 * m_said.
 */
#include "boxtext.h"

#include "fittedpath.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace vty::ui {

// The lines of a box's text, drawn as the box set them; the mouse selects
// in them. The keys go to the box's text (a click on the lines gives it
// them), whose focus frame is drawn around the lines in view.
class BoxTextLines final : public QWidget {
public:
    explicit BoxTextLines(BoxText& box) : QWidget(&box), m_box(box) { setCursor(Qt::IBeamCursor); }

    qreal lineSpacing() const { return QFontMetricsF(font()).lineSpacing(); }

    // The position of the shown text nearest to the point.
    qsizetype positionAt(QPointF point) const
    {
        const std::vector<TextSpan>& lines = m_box.m_lines;
        if (lines.empty())
            return 0;
        // With a spacing of 16, y = 40 gives row 2. A drag can leave the widget, so a point above
        // the text counts as the first line and one below it as the last.
        const auto row = static_cast<qsizetype>(std::floor(point.y() / lineSpacing()));
        const TextSpan& line = lines[static_cast<std::size_t>(std::clamp<qsizetype>(row, 0, std::ssize(lines) - 1))];
        const QString text = m_box.m_shown.mid(line.start, line.length);
        const QFontMetricsF metrics(font());
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
        qreal left = 0;
        qsizetype from = 0;
        while (characters.toNextBoundary() > 0) {
            const qsizetype to = characters.position();
            const qreal right = metrics.horizontalAdvance(text.left(to));
            // The middle of a character decides: with characters 10 wide, x = 14 lies past the
            // middle of the first (5) but before that of the second (15), so the answer is 1, the
            // place between them. Stepping by grapheme keeps the answer from falling inside a
            // combined character.
            if (point.x() < (left + right) / 2)
                return line.start + from;
            left = right;
            from = to;
        }
        return line.end();
    }

    // The left of the character at the position, at its line's top.
    QPointF pointAt(qsizetype position) const
    {
        const std::vector<TextSpan>& lines = m_box.m_lines;
        for (std::size_t row = 0; row < lines.size(); ++row) {
            const TextSpan& line = lines[row];
            // A line's span leaves out its line end, so a position in that gap belongs to the line
            // before it. In "ab\r\ncd" the lines start at 0 and 4; position 3 is found in row 0
            // and cut back to 2, just after the "b". Where a wrapped line ends and the next begins
            // at the same position, the next one gets it.
            const bool last = row + 1 == lines.size() || position < lines[row + 1].start;
            if (position >= line.start && last) {
                const qsizetype inLine = std::min(position, line.end()) - line.start;
                const qreal x = QFontMetricsF(font()).horizontalAdvance(m_box.m_shown.mid(line.start, inLine));
                return {x, static_cast<qreal>(row) * lineSpacing()};
            }
        }
        return {};
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        if (m_box.hasFocus()) { // beneath the text, which stays as clear
            QStyleOptionFocusRect frame;
            frame.initFrom(&m_box);
            // mapFrom gives the viewport's top left in this widget's coordinates: scrolled down by
            // 40 pixels, the frame begins at y = 40. Without the cut it would run around all the
            // lines, mostly out of view in a long text.
            frame.rect = rect() & QRect(mapFrom(m_box.viewport(), QPoint(0, 0)), m_box.viewport()->size());
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
        }
        const QFontMetricsF metrics(font());
        const qreal spacing = metrics.lineSpacing();
        const qsizetype selectionStart = std::min(m_box.m_anchor, m_box.m_position);
        const qsizetype selectionEnd = std::max(m_box.m_anchor, m_box.m_position);
        const std::vector<TextSpan>& lines = m_box.m_lines;
        for (std::size_t row = 0; row < lines.size(); ++row) {
            const qreal top = static_cast<qreal>(row) * spacing;
            if (top > event->rect().bottom() || top + spacing < event->rect().top())
                continue;
            const TextSpan& line = lines[row];
            const QString text = m_box.m_shown.mid(line.start, line.length);
            const QPointF baseline(0, top + metrics.ascent());
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(baseline, text);
            // The selection cut to this line and counted from its start: 5 to 20 on a line that
            // spans 10 to 30 gives 0 to 10. A line the selection does not touch gives two equal
            // ends and is done.
            const qsizetype from = std::clamp(selectionStart, line.start, line.end()) - line.start;
            const qsizetype to = std::clamp(selectionEnd, line.start, line.end()) - line.start;
            if (from >= to)
                continue;
            const qreal left = metrics.horizontalAdvance(text.left(from));
            const QRectF selected(left, top, metrics.horizontalAdvance(text.left(to)) - left, spacing);
            painter.fillRect(selected, palette().color(QPalette::Highlight));
            painter.save();
            painter.setClipRect(selected);
            painter.setPen(palette().color(QPalette::HighlightedText));
            // The whole line is drawn again, clipped to the selection, rather than the selected
            // part alone: each glyph then lands exactly on its first drawing, whatever kerning or
            // joining does at the selection's edges.
            painter.drawText(baseline, text);
            painter.restore();
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        // A right click leaves the selection as it is, so that Copy in the context menu still
        // finds it.
        if (event->button() != Qt::LeftButton)
            return QWidget::mousePressEvent(event);
        const qsizetype at = positionAt(event->position());
        // Shift keeps the old anchor and so extends the selection; a plain click puts both ends at
        // one place, which selects nothing.
        m_box.select(event->modifiers() & Qt::ShiftModifier ? m_box.m_anchor : at, at);
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!(event->buttons() & Qt::LeftButton))
            return QWidget::mouseMoveEvent(event);
        m_box.select(m_box.m_anchor, positionAt(event->position()));
        const QPoint point = event->position().toPoint();
        // Dragging past the edge scrolls the lines along, with one line to spare above and below
        // the pointer.
        m_box.ensureVisible(point.x(), point.y(), 0, static_cast<int>(lineSpacing()));
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return QWidget::mouseReleaseEvent(event);
        offerSelection();
    }

    // A double click selects a word; on a file's path, the whole path.
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return QWidget::mouseDoubleClickEvent(event);
        const qsizetype at = positionAt(event->position());
        const TextSpan file = m_box.m_shownFile;
        // The end counts as inside, since positionAt answers with it for a click on the right half
        // of the path's last character.
        if (!file.isEmpty() && at >= file.start && at <= file.end()) {
            m_box.select(file.start, file.end());
        } else {
            QTextBoundaryFinder words(QTextBoundaryFinder::Word, m_box.m_shown);
            words.setPosition(at);
            const qsizetype end = words.isAtBoundary() && at == m_box.m_shown.size() ? at : words.toNextBoundary();
            // toNextBoundary has moved the finder, so it is set back before the start is looked
            // for.
            words.setPosition(at);
            const qsizetype start = words.isAtBoundary() ? at : words.toPreviousBoundary();
            // The finder answers -1 where no boundary is left; the selection then reaches to the
            // text's start or end.
            m_box.select(std::max<qsizetype>(start, 0), end < 0 ? m_box.m_shown.size() : end);
        }
        offerSelection();
    }

    // Copy and Select All, in Qt's own words of the run's language.
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        QMenu menu(this);
        connect(menu.addAction(QCoreApplication::translate("QWidgetTextControl", "&Copy")), &QAction::triggered, this,
                [this] { m_box.copy(); });
        connect(menu.addAction(QCoreApplication::translate("QWidgetTextControl", "Select All")), &QAction::triggered,
                this, [this] { m_box.selectAll(); });
        menu.exec(event->globalPos());
    }

private:
    // What is selected, for a middle click elsewhere (where the system has
    // such a selection).
    void offerSelection() const
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        const QString selected = m_box.selectedText();
        if (clipboard && clipboard->supportsSelection() && !selected.isEmpty())
            clipboard->setText(selected, QClipboard::Selection);
    }

    BoxText& m_box;
};

BoxText::BoxText(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // fitInto sizes the lines' widget itself; a resizable one would be stretched to the viewport
    // instead.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    // lineSpacing and pointAt are reached by a static_cast of widget(), so the widget set here has
    // to stay a BoxTextLines.
    setWidget(new BoxTextLines(*this));
    // setWidget turns the background fill on, so this has to come after it.
    widget()->setAutoFillBackground(false);
    // The focus frame goes with the part of the lines in view.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, widget(), [this] {
        if (hasFocus())
            widget()->update();
    });
}

void BoxText::setText(const QString& text, const QString& file)
{
    m_said = text;
    m_file = file;
    // Only the first place where the path stands in the text is fitted. indexOf would find an
    // empty path at 0, hence the -1 by hand; a path the text does not hold gives -1 as well, and
    // the text is then laid out as said.
    m_fileAt = file.isEmpty() ? -1 : text.indexOf(file);
    m_shown = text;
    m_shownFile = {};
    m_lines.clear();
    m_anchor = m_position = 0;
    widget()->setToolTip(m_fileAt >= 0 ? file : QString());
    setAccessibleName(text);
}

// Lays the text out at the width it would like, and once more if a scroll bar then takes some of
// that width.
void BoxText::fitInto(QSize room, Extent extent)
{
    const QFontMetricsF metrics(widget()->font());
    // Starts from m_said each time, so a second run at a smaller width fits the whole path anew
    // and not the result of the first run. Returns the height of the lines, rounded up since the
    // spacing may be a fraction.
    const auto layOut = [&](int width) {
        m_shown = m_said;
        m_shownFile = {};
        if (m_fileAt >= 0) {
            // The path and what hangs on to it without a blank ("'", ".")
            // share its line.
            const qsizetype fileEnd = m_fileAt + m_file.size();
            qsizetype before = m_fileAt;
            // For "Cannot open 'a/b'." this takes in the quote before the path, and the loop below
            // takes in the quote and the full stop after it.
            while (before > 0 && !m_said.at(before - 1).isSpace())
                --before;
            qsizetype after = fileEnd;
            while (after < m_said.size() && !m_said.at(after).isSpace())
                ++after;
            const qreal attached = metrics.horizontalAdvance(m_said.mid(before, m_fileAt - before))
                                   + metrics.horizontalAdvance(m_said.mid(fileEnd, after - fileEnd));
            const QFontMetrics whole(widget()->font());
            // A pixel to spare: the room is measured in whole pixels.
            const int left = std::max(static_cast<int>(std::floor(width - attached)) - 1, 0);
            const TextRoom line{whole, QSize(left, whole.height()), Qt::AlignLeft | Qt::AlignTop};
            const QString fitted = textWithFittedPath(QStringLiteral("%1"), m_file, line);
            m_shown = m_said.left(m_fileAt) + fitted + m_said.mid(fileEnd);
            m_shownFile = {m_fileAt, fitted.size()};
        }
        m_lines = boxLines(m_shown, metrics, width, m_shownFile);
        return static_cast<int>(std::ceil(static_cast<qreal>(m_lines.size()) * metrics.lineSpacing()));
    };
    // The extra pixel makes up for the one layOut takes off beside a path, so a text that has the
    // room is not given a shortened path for want of it. At least 1, even in a room with no width.
    int width = std::max(std::min(room.width(), unbrokenWidth() + 1), 1);
    int height = layOut(width);
    const bool scrolling = height > room.height();
    const int bar =
        scrolling ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar()) : 0;
    // In a room 300 wide with a bar of 16, a text laid out at 300 is laid out again at 284. A text
    // 250 wide leaves the bar its place and keeps its lines.
    if (scrolling && width + bar > room.width()) {
        width = std::max(room.width() - bar, 1);
        height = layOut(width);
    }
    setVerticalScrollBarPolicy(scrolling ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int partWidth = extent == Extent::Room ? room.width() : width + bar;
    // With Extent::Room the lines' widget may be wider than its text, so the mouse can also start
    // a selection in the blank space beside the lines.
    widget()->setFixedSize(std::max(partWidth - bar, width), height);
    setFixedSize(partWidth, extent == Extent::Room || scrolling ? room.height() : height);
    // The old positions counted in the previous m_shown, which may have had another length.
    m_anchor = m_position = 0;
}

int BoxText::unbrokenWidth() const
{
    return static_cast<int>(std::ceil(vty::ui::unbrokenWidth(m_said, QFontMetricsF(widget()->font()))));
}

QStringList BoxText::lines() const
{
    QStringList shown;
    for (const TextSpan& line : m_lines)
        shown << m_shown.mid(line.start, line.length);
    return shown;
}

// The policy set by fitInto serves as the record of whether the text was too high for its room.
bool BoxText::scrolls() const { return verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn; }

// Turns a position in m_shown into one in m_said. With a path of 30 characters at 10, shown as 20,
// position 35 lies after it and becomes 45. Position 15 lies inside the shortened path, where no
// exact match exists: it becomes 10 as the start of a selection and 40 as its end, so a selection
// touching the path takes all of it.
qsizetype BoxText::saidPosition(qsizetype shown, bool isEnd) const
{
    if (m_fileAt < 0 || shown <= m_shownFile.start)
        return shown;
    const qsizetype grown = m_file.size() - m_shownFile.length;
    if (shown >= m_shownFile.end())
        return shown + grown;
    if (m_shown.mid(m_shownFile.start, m_shownFile.length) == m_file)
        return shown; // the path stands whole
    return isEnd ? m_fileAt + m_file.size() : m_fileAt;
}

QString BoxText::selectedText() const
{
    // A drag backwards puts the position before the anchor, so the two are ordered first; which
    // end is which decides how saidPosition rounds inside the path.
    const qsizetype start = saidPosition(std::min(m_anchor, m_position), false);
    const qsizetype end = saidPosition(std::max(m_anchor, m_position), true);
    return m_said.mid(start, end - start);
}

void BoxText::select(qsizetype anchor, qsizetype position)
{
    m_anchor = std::clamp<qsizetype>(anchor, 0, m_shown.size());
    m_position = std::clamp<qsizetype>(position, 0, m_shown.size());
    widget()->update();
}

void BoxText::selectAll() { select(0, m_shown.size()); }

void BoxText::copy() const
{
    const QString selected = selectedText();
    // With nothing selected the whole text is copied, and in both cases it comes from m_said, with
    // the path unshortened.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(selected.isEmpty() ? m_said : selected);
}

QWidget* BoxText::lineView() const { return widget(); }

int BoxText::topAfter(Step step) const
{
    const qreal spacing = static_cast<const BoxTextLines*>(widget())->lineSpacing();
    const int top = verticalScrollBar()->value();
    const int height = viewport()->height();
    const auto firstWhole = static_cast<qsizetype>(std::ceil(top / spacing));
    const auto firstCut = static_cast<qsizetype>(std::floor((top + height) / spacing));
    // Rounded down, so that the row scrolled to still counts as the first whole one at the next
    // step: at a spacing of 16.5, row 1 gives 16, and 16 / 16.5 rounds up to 1 again.
    const auto topOf = [spacing](qsizetype row) { return static_cast<int>(std::floor(row * spacing)); };
    switch (step) {
    case Step::LineUp: return topOf(firstWhole - 1);
    // The bounds of one pixel below keep a page step moving even where the view is lower than a
    // single line.
    case Step::LineDown: return topOf(firstWhole + 1);
    // The line cut at the bottom to the top.
    case Step::PageDown: return std::max(topOf(firstCut), top + 1);
    // The line above the first whole one to the bottom.
    case Step::PageUp: return std::min(static_cast<int>(std::ceil(firstWhole * spacing - height)), top - 1);
    }
    return top;
}

// Ctrl+C and Ctrl+A act on the text; Page Up and Page Down, the arrows,
// Home and End scroll it (with Ctrl too).
void BoxText::keyPressEvent(QKeyEvent* event)
{
    QScrollBar* bar = verticalScrollBar();
    if (event == QKeySequence::Copy)
        copy();
    else if (event == QKeySequence::SelectAll)
        selectAll();
    else if (event == QKeySequence::MoveToStartOfDocument || event == QKeySequence::MoveToStartOfLine)
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
    else if (event == QKeySequence::MoveToEndOfDocument || event == QKeySequence::MoveToEndOfLine)
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
    else if (event == QKeySequence::MoveToNextPage)
        bar->setValue(topAfter(Step::PageDown));
    else if (event == QKeySequence::MoveToPreviousPage)
        bar->setValue(topAfter(Step::PageUp));
    else if (event == QKeySequence::MoveToNextLine)
        bar->setValue(topAfter(Step::LineDown));
    else if (event == QKeySequence::MoveToPreviousLine)
        bar->setValue(topAfter(Step::LineUp));
    else
        QScrollArea::keyPressEvent(event);
}

void BoxText::focusInEvent(QFocusEvent* event)
{
    QScrollArea::focusInEvent(event);
    // The base class knows nothing of the frame that the lines' widget draws, so that widget is
    // told to repaint; the same holds when the focus leaves.
    widget()->update();
}

void BoxText::focusOutEvent(QFocusEvent* event)
{
    QScrollArea::focusOutEvent(event);
    widget()->update();
}

QPoint BoxText::pointAt(qsizetype shownPosition) const
{
    const auto* lines = static_cast<const BoxTextLines*>(widget());
    const QPointF point = lines->pointAt(shownPosition);
    // Half a line down from the top, in the lines' widget's coordinates, so that a click sent
    // there falls within the row and not on the border between two.
    return QPoint(static_cast<int>(std::round(point.x())), static_cast<int>(point.y() + lines->lineSpacing() / 2));
}

} // namespace vty::ui
