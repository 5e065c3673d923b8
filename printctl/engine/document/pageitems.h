#pragma once
// The page items of the print document: plain records of public fields, one
// class per kind, named and initialised as report generation expects them.
// Lengths are millimetres (float), colours 32-bit RGB values with red in the
// low byte, counts and indexes 32-bit. The same records serve as queued
// items, as items repeated on every page and as the placed copies on pages
// (the queued record whole, moved to its place).

#include <QImage>
#include <QPointF>
#include <QString>
#include <deque>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace vty::printctl {

// A picture as the caller hands it over; placed copies share it.
using Picture = std::shared_ptr<const QImage>;

// The picture's own size in millimetres (from the resolution it carries,
// 96 dots per inch when it carries none); an empty picture is 0 x 0.
QSizeF pictureSizeMm(const Picture& picture);

// A two-dimensional block of cell texts indexed (column, row), both from 1,
// as the tables of the document hold them.
class CellArray {
public:
    CellArray() = default;
    CellArray(qint32 columns, qint32 rows);

    qint32 columns() const { return m_columns; }
    qint32 rows() const { return m_rows; }
    bool isEmpty() const { return m_columns == 0 || m_rows == 0; }

    // The text of a cell; a cell outside the block reads as the empty text.
    const QString& at(qint32 column, qint32 row) const;
    // A cell to write; a cell outside the block raises run-time error 9.
    QString& operator()(qint32 column, qint32 row);

    // True when every cell holds the empty text.
    bool allEmpty() const;

    bool operator==(const CellArray&) const = default;

private:
    qint32 m_columns = 0;
    qint32 m_rows = 0;
    std::vector<QString> m_cells; // row by row
};

struct clsPointAttributes {
    // The points in mm: x then y. Only the first point decides where the set
    // is placed.
    std::vector<QPointF> PointArray;
    qint32 Size = 1;
    qint32 Color = 0;
    bool PositionIsAbsolute = false;
    QString Tag;

    bool operator==(const clsPointAttributes&) const = default;
};

struct clsLineAttributes {
    float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    qint32 Size = 1;
    qint32 Color = 0;
    bool PositionIsAbsolute = false;
    QString Tag;

    bool operator==(const clsLineAttributes&) const = default;
};

struct clsRectangleAttributes {
    bool PositionIsAbsolute = false;
    float Left = 0, Top = 0, Right = 0, Bottom = 0;
    qint32 FillStyle = 1;
    qint32 FillColor = 0;
    qint32 BorderColor = 0;
    qint32 BorderWidth = 1;
    QString Tag;

    bool operator==(const clsRectangleAttributes&) const = default;
};

struct clsImageAttributes {
    Picture Image;
    bool PositionIsAbsolute = false;
    float Left = 0, Top = 0;
    std::optional<float> Width, Height; // missing: the picture's own size
    QString Tag;
    bool Line = true;
    qint32 LineColor = 0;

    bool operator==(const clsImageAttributes&) const = default;
};

struct clsLabelAttributes {
    QString Caption;
    qint32 ForeColor = 0;
    QString FontName = QStringLiteral("Arial");
    float FontSize = 10;
    bool FontBold = false, FontItalic = false, FontUnderline = false, FontStrikethru = false;
    bool PositionIsAbsolute = false;
    float Left = 0, Top = 0, Bottom = 0, Right = 0;
    float CellSpacing = 0;
    bool WordWrap = false;
    qint32 FillStyle = 1;
    qint32 FillColor = 0;
    qint32 BorderColor = 0;
    qint32 BorderWidth = 0;
    qint32 Align = 0;
    QString Tag;

    bool operator==(const clsLabelAttributes&) const = default;
};

// A label drawn with a font built from character height, width, weight and
// angle (tenths of a degree).
struct clsLabelExAttributes {
    QString Caption;
    qint32 ForeColor = 0;
    QString FontName = QStringLiteral("Arial");
    float CharHeight = 10;
    float CharWidth = 0;
    qint32 Angle = 0;
    qint32 CharWeight = 0;
    bool FontItalic = false, FontUnderline = false, FontStrikeOut = false;
    bool PositionIsAbsolute = false;
    float Left = 0, Top = 0, Bottom = 0, Right = 0;
    float CellSpacing = 0;
    qint32 FillStyle = 1;
    qint32 FillColor = 0;
    qint32 BorderWidth = 0;
    qint32 BorderColor = 0;
    bool WordWrap = false;
    qint32 Align = 0;
    QString Tag;

    bool operator==(const clsLabelExAttributes&) const = default;
};

struct clsColumnAttributes {
    float ColumnWidth = 0;
    qint32 TitleAlign = 0;
    qint32 BodyAlign = 0;
    QString Tag;

    bool operator==(const clsColumnAttributes&) const = default;
};

// The columns of a table: one entry per data column and a closing entry of
// width 0 that has no cells.
class clsColumns {
public:
    clsColumnAttributes& Add(float columnWidth = 0, qint32 titleAlign = 0, qint32 bodyAlign = 0);
    // Appends a copy of a column with every attribute it carries.
    clsColumnAttributes& Add(const clsColumnAttributes& column);
    qint32 count() const { return static_cast<qint32>(m_columns.size()); }
    // 1-based; an index outside 1 to count raises run-time error 9.
    clsColumnAttributes& Item(qint32 index);
    const clsColumnAttributes& Item(qint32 index) const;
    void Clear() { m_columns.clear(); }

    bool operator==(const clsColumns&) const = default;

private:
    std::deque<clsColumnAttributes> m_columns;
};

// Every attribute of a table but its contents: how it looks, where it
// stands, how it is laid out over pages. A placed part carries them as
// queued but for its place, its heights and its pens.
struct TableSettings {
    bool AutoAlign = false;
    qint32 MinRowsOnPage = 0;
    bool KeepWithFollowing = false;
    bool FirstRowIsTitle = true;
    float Left = 0, Top = 0;
    bool PositionIsAbsolute = false;
    float TitleHeight = 7;
    qint32 TitleForeColor = 0;
    QString TitleFontName = QStringLiteral("Arial");
    float TitleFontSize = 10;
    bool TitleFontBold = true;
    bool TitleFontItalic = false, TitleFontUnderline = false, TitleFontStrikethru = false;
    bool TitleWordWrap = false;
    float BodyHeight = 5.5f;
    qint32 BodyForeColor = 0;
    QString BodyFontName = QStringLiteral("Arial");
    float BodyFontSize = 10;
    bool BodyFontBold = false, BodyFontItalic = false, BodyFontUnderline = false, BodyFontStrikethru = false;
    bool BodyWordWrap = false;
    qint32 TotalColumns = 1;
    float ColumnSpacing = 0;
    float CellSpacing = 0;
    qint32 BorderWidth = 0;
    qint32 BorderColor = 0;
    bool SupportsLineBreaks = false;
    float pZoom = 1;
    float CalculatedTableHeight = 0;
    bool AlternateRowColors = false;
    qint32 MinRowsQT = 0;
    bool SupportsColumnBreaks = false;
    // Column split: how the caller asks for it. Pagination works out each
    // part's split on its own; the queued table and its parts keep the
    // values the caller gave.
    bool Continued = false;
    qint32 ContinuedCol = 0;
    qint32 ContinuedColPrevious = 0;
    bool AddCont = false;
    qint32 ColumnBreakFix = 0;
    bool SecondRowIsTitle = false;
    qint32 ContinuedColMax = 0;
    QString Tag;
    // Set by pagination on a part whose title rows stand compact, each
    // further line of them at the pitch their font sets lines: the first
    // title row is its TitleHeight high, the second as its lines make it;
    // on a report's column titles (tagged itemtag::ColumnTitles), every row
    // as its lines make it (document/tablegeometry.h).
    bool CompactTitles = false;

    bool operator==(const TableSettings&) const = default;
};

// A table: its settings and its contents, the cells, their alignments and
// the columns.
struct clsTableAttributes : TableSettings {
    CellArray TextArray;
    CellArray AlignArray;
    clsColumns Columns;
    // Empty but on a placed column block of a table in column blocks, which
    // holds only the columns it shows (its cells, alignments and columns,
    // the row entries after them, their cell colours numbered for them):
    // the queued table's column each of its columns is, from its first.
    std::vector<qint32> QueuedColumns;

    bool operator==(const clsTableAttributes&) const = default;
};

struct clsPageMarkAttributes {
    QString Caption;
    qint32 Page = 0;
    QString Tag;

    bool operator==(const clsPageMarkAttributes&) const = default;
};

// Any item that can stand on a page or be repeated on every page.
using PageItem = std::variant<clsPointAttributes, clsLineAttributes, clsRectangleAttributes, clsImageAttributes,
                              clsLabelAttributes, clsLabelExAttributes, clsTableAttributes, clsPageMarkAttributes>;

// The class name of an item ("clsLabelAttributes", ...), as pages list them.
QString itemClassName(const PageItem& item);

// A placed item that leaves no mark on the page: a page mark, a table whose
// cells are all empty, a label without border whose caption is empty or has
// no room to show in.
bool leavesNoMark(const PageItem& item);

} // namespace vty::printctl
