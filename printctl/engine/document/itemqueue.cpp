/*
 * Builds the records of queued page items and keeps the one sequence that spans all their kinds.
 * Each Add fills a record from its arguments and hands it to append, which stores it and then
 * queues its type with the collection's new count as index. Fields not passed in keep the record's
 * defaults until the caller sets them through the returned reference. Page breaks have no record
 * and queue only a running number.
 */
#include "itemqueue.h"

#include "itemtags.h"
#include "runtimeerror.h"

namespace vty::printctl {

namespace {
constexpr qint32 kQueueStep = 20;

// A record of a kind placed by its box.
template <class Record>
Record boxed(float left, float top, float right, float bottom, bool positionIsAbsolute)
{
    Record record;
    record.Left = left;
    record.Top = top;
    record.Right = right;
    record.Bottom = bottom;
    record.PositionIsAbsolute = positionIsAbsolute;
    return record;
}
} // namespace

// Defined here so that the collection template in the header can raise the error with a plain
// call.
void throwSubscriptOutOfRange() { throw ui::RuntimeError(ui::err::SubscriptOutOfRange); }

void clsQueue::Add(qint32 objType, qint32 objIndex) { m_entries.push_back({objType, objIndex}); }

// Rounds the count up to a full step, and to one step at least: 0 and 20 entries both give 20, 21
// give 40.
qint32 clsQueue::capacity() const
{
    const qint32 steps = (count() + kQueueStep - 1) / kQueueStep;
    return std::max(steps, 1) * kQueueStep;
}

QString clsQueue::Item(qint32 index) const
{
    if (index < 1 || index > capacity())
        throwSubscriptOutOfRange();
    // The index lies in the unused rest of the capacity. With 3 entries, 4 to 20 read as empty
    // text and 21 raises the error above.
    if (index > count())
        return {};
    const QueueEntry& e = m_entries[static_cast<std::size_t>(index - 1)];
    return QString::number(e.type) + QLatin1Char('/') + QString::number(e.index);
}

// Stricter than Item: the unused capacity is an error here too, as there is no entry to refer to.
// The reference points into a vector, so it must not be kept across a later Add.
const QueueEntry& clsQueue::entry(qint32 index) const
{
    if (index < 1 || index > count())
        throwSubscriptOutOfRange();
    return m_entries[static_cast<std::size_t>(index - 1)];
}

clsPointAttributes& clsPoints::Add(std::vector<QPointF> pointArray, bool positionIsAbsolute)
{
    clsPointAttributes record;
    record.PointArray = std::move(pointArray);
    record.PositionIsAbsolute = positionIsAbsolute;
    // The record is moved into a deque that only grows at its end, so the reference stays valid
    // through later Adds.
    return append(std::move(record));
}

clsLineAttributes& clsLines::Add(float x1, float y1, float x2, float y2, bool positionIsAbsolute)
{
    clsLineAttributes record;
    record.X1 = x1;
    record.Y1 = y1;
    record.X2 = x2;
    record.Y2 = y2;
    record.PositionIsAbsolute = positionIsAbsolute;
    return append(std::move(record));
}

clsRectangleAttributes& clsRectangles::Add(float left, float top, float right, float bottom, bool positionIsAbsolute)
{
    return append(boxed<clsRectangleAttributes>(left, top, right, bottom, positionIsAbsolute));
}

clsImageAttributes& clsImages::Add(Picture image, float left, float top, std::optional<float> width,
                                   std::optional<float> height, bool positionIsAbsolute, bool line, qint32 lineColor)
{
    clsImageAttributes record;
    record.Image = std::move(image);
    record.Left = left;
    // An absent width or height stays absent rather than becoming 0; DumpPages, for one, then
    // takes the picture's natural size.
    record.Top = top;
    record.Width = width;
    record.Height = height;
    record.PositionIsAbsolute = positionIsAbsolute;
    record.Line = line;
    record.LineColor = lineColor;
    return append(std::move(record));
}

clsLabelAttributes& clsLabels::Add(const QString& caption, float left, float top, float right, float bottom,
                                   bool positionIsAbsolute)
{
    auto record = boxed<clsLabelAttributes>(left, top, right, bottom, positionIsAbsolute);
    record.Caption = caption;
    return append(std::move(record));
}

clsLabelExAttributes& clsLabelsEx::Add(const QString& caption, float left, float top, float right, float bottom,
                                       bool positionIsAbsolute)
{
    auto record = boxed<clsLabelExAttributes>(left, top, right, bottom, positionIsAbsolute);
    record.Caption = caption;
    return append(std::move(record));
}

clsTableAttributes& clsTables::Add(const CellArray& textArray, float left, float top, qint32 borderWidth,
                                   float cellSpacing, bool positionIsAbsolute, bool supportsLineBreaks, float pZoom)
{
    clsTableAttributes record;
    record.TextArray = textArray;
    record.Left = left;
    record.Top = top;
    record.BorderWidth = borderWidth;
    record.CellSpacing = cellSpacing;
    record.PositionIsAbsolute = positionIsAbsolute;
    record.SupportsLineBreaks = supportsLineBreaks;
    record.pZoom = pZoom;
    return append(std::move(record));
}

clsPageMarkAttributes& clsPageMarks::Add(const QString& caption)
{
    clsPageMarkAttributes record;
    record.Caption = caption;
    // The tag is set here so that no caller has to remember it.
    record.Tag = itemtag::PageMark;
    return append(std::move(record));
}

void clsPageBreaks::Add()
{
    // Counted first, so that the first break is queued as "0/1", 1-based like the other kinds.
    ++m_count;
    m_queue->Add(static_cast<qint32>(ItemType::PageBreak), m_count);
}

} // namespace vty::printctl
