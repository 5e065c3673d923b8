#pragma once
// The item queue and the collections of queued page items. Every Add of a
// queued kind appends a record to its collection and one entry to the queue,
// so the queue keeps the order in which a report was written across all
// kinds; pagination walks it in that order. Records keep their place in
// memory while the document lives, so the record an Add returns can be
// filled in afterwards.

#include "pageitems.h"

#include <QString>
#include <deque>
#include <vector>

namespace vty::printctl {

// Queue types: the first half of a queue entry.
enum class ItemType : qint32 {
    PageBreak = 0,
    Points = 1,
    Line = 2,
    Rectangle = 3,
    Image = 4,
    Label = 5,
    LabelEx = 6,
    Table = 7,
    PageMark = 8,
};

struct QueueEntry {
    qint32 type = 0;  // an ItemType value
    qint32 index = 0; // 1-based position in the kind's collection
    bool operator==(const QueueEntry&) const = default;
};

// The order of all queued items. Entries read as "type/index" ("7/3" is the
// third table). The capacity grows in steps of 20 entries.
class clsQueue {
public:
    void Add(qint32 objType, qint32 objIndex);
    qint32 count() const { return static_cast<qint32>(m_entries.size()); }
    qint32 capacity() const;
    // The entry text at a 1-based position; positions after the count but
    // within the capacity read as the empty text, any other raises run-time
    // error 9.
    QString Item(qint32 index) const;
    // The entry at a 1-based position from 1 to count.
    const QueueEntry& entry(qint32 index) const;
    const std::vector<QueueEntry>& entries() const { return m_entries; }

private:
    std::vector<QueueEntry> m_entries;
};

[[noreturn]] void throwSubscriptOutOfRange();

// The collection of one queued kind.
template <class Record, ItemType kType>
class ItemCollection {
public:
    explicit ItemCollection(clsQueue& queue) : m_queue(&queue) {}
    ItemCollection(const ItemCollection&) = delete;
    ItemCollection& operator=(const ItemCollection&) = delete;

    qint32 count() const { return static_cast<qint32>(m_records.size()); }
    // 1-based; an index outside 1 to count raises run-time error 9.
    Record& Item(qint32 index) { return m_records[checkedIndex(index)]; }
    const Record& Item(qint32 index) const { return m_records[checkedIndex(index)]; }

protected:
    Record& append(Record&& record)
    {
        Record& stored = m_records.emplace_back(std::move(record));
        m_queue->Add(static_cast<qint32>(kType), count());
        return stored;
    }

private:
    std::size_t checkedIndex(qint32 index) const;

    clsQueue* m_queue;
    std::deque<Record> m_records;
};

template <class Record, ItemType kType>
std::size_t ItemCollection<Record, kType>::checkedIndex(qint32 index) const
{
    if (index < 1 || index > count())
        throwSubscriptOutOfRange();
    return static_cast<std::size_t>(index - 1);
}

class clsPoints : public ItemCollection<clsPointAttributes, ItemType::Points> {
public:
    using ItemCollection::ItemCollection;
    clsPointAttributes& Add(std::vector<QPointF> pointArray, bool positionIsAbsolute = false);
};

class clsLines : public ItemCollection<clsLineAttributes, ItemType::Line> {
public:
    using ItemCollection::ItemCollection;
    clsLineAttributes& Add(float x1 = 0, float y1 = 0, float x2 = 0, float y2 = 0, bool positionIsAbsolute = false);
};

class clsRectangles : public ItemCollection<clsRectangleAttributes, ItemType::Rectangle> {
public:
    using ItemCollection::ItemCollection;
    clsRectangleAttributes& Add(float left = 0, float top = 0, float right = 0, float bottom = 0,
                                bool positionIsAbsolute = false);
};

class clsImages : public ItemCollection<clsImageAttributes, ItemType::Image> {
public:
    using ItemCollection::ItemCollection;
    clsImageAttributes& Add(Picture image, float left = 0, float top = 0, std::optional<float> width = {},
                            std::optional<float> height = {}, bool positionIsAbsolute = false, bool line = true,
                            qint32 lineColor = 0);
};

class clsLabels : public ItemCollection<clsLabelAttributes, ItemType::Label> {
public:
    using ItemCollection::ItemCollection;
    clsLabelAttributes& Add(const QString& caption, float left = 0, float top = 0, float right = 0, float bottom = 0,
                            bool positionIsAbsolute = false);
};

class clsLabelsEx : public ItemCollection<clsLabelExAttributes, ItemType::LabelEx> {
public:
    using ItemCollection::ItemCollection;
    clsLabelExAttributes& Add(const QString& caption, float left = 0, float top = 0, float right = 0, float bottom = 0,
                              bool positionIsAbsolute = false);
};

class clsTables : public ItemCollection<clsTableAttributes, ItemType::Table> {
public:
    using ItemCollection::ItemCollection;
    // The table keeps a copy of the cells.
    clsTableAttributes& Add(const CellArray& textArray, float left = 0, float top = 0, qint32 borderWidth = 0,
                            float cellSpacing = 0, bool positionIsAbsolute = false, bool supportsLineBreaks = false,
                            float pZoom = 1);
};

class clsPageMarks : public ItemCollection<clsPageMarkAttributes, ItemType::PageMark> {
public:
    using ItemCollection::ItemCollection;
    // A mark named by its caption; "&[" caption "]" in a table cell prints
    // the number of the page the mark falls on.
    clsPageMarkAttributes& Add(const QString& caption);
};

class clsPageBreaks {
public:
    explicit clsPageBreaks(clsQueue& queue) : m_queue(&queue) {}
    clsPageBreaks(const clsPageBreaks&) = delete;
    clsPageBreaks& operator=(const clsPageBreaks&) = delete;

    void Add();
    qint32 count() const { return m_count; }

private:
    clsQueue* m_queue;
    qint32 m_count = 0;
};

} // namespace vty::printctl
