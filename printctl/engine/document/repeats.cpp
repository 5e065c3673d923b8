/*
 * Collects the items that stand on every page. Each Add method fills one attributes object, puts
 * defaults in place of some missing values and moves the object to the end of m_items, so the list
 * keeps the order of the calls, whatever the kinds of item. Item and items() then read the same
 * list back. Coordinates and colours are stored as they come, with no check.
 */
#include "repeats.h"

#include "runtimeerror.h"

namespace vty::printctl {

namespace {
// Only 0 counts as not given: 0 gives 1, 3 stays 3, and a negative width passes through unchanged.
qint32 atLeastOne(qint32 width) { return width == 0 ? 1 : width; }
// A null QString is empty too, so the default argument of the Add methods ends up as Arial; a name
// made of blanks is kept.
QString fontOrArial(const QString& name) { return name.isEmpty() ? QStringLiteral("Arial") : name; }

// The fields both kinds of label share.
template <class Label>
void setLabelFields(Label& item, const QString& caption, float left, float top, float right, float bottom,
                    bool wordWrap, qint32 align, qint32 foreColor, const QString& fontName, qint32 borderWidth,
                    float cellSpacing, qint32 borderColor, qint32 fillColor, qint32 fillStyle)
{
    // The two label types need no common base, but both must have fields of these names; a field
    // renamed in one of them stops the template from compiling.
    item.Caption = caption;
    item.Left = left;
    item.Top = top;
    item.Right = right;
    item.Bottom = bottom;
    item.WordWrap = wordWrap;
    item.Align = align;
    item.ForeColor = foreColor;
    item.FontName = fontOrArial(fontName);
    item.BorderWidth = borderWidth;
    item.CellSpacing = cellSpacing;
    item.BorderColor = borderColor;
    item.FillColor = fillColor;
    item.FillStyle = fillStyle;
}
} // namespace

void clsRepeats::AddPoint(std::vector<QPointF> pointArray, qint32 size, qint32 color)
{
    clsPointAttributes item;
    // The points were taken by value, so a caller that moves its vector in hands them over without
    // a copy.
    item.PointArray = std::move(pointArray);
    item.Color = color;
    item.Size = atLeastOne(size);
    // Growing the vector may move its elements, so a reference obtained from Item must not be held
    // across a further Add call.
    m_items.emplace_back(std::move(item));
}

void clsRepeats::AddLine(float x1, float y1, float x2, float y2, qint32 size, qint32 color)
{
    clsLineAttributes item;
    item.Color = color;
    item.Size = atLeastOne(size);
    item.X1 = x1;
    item.X2 = x2;
    item.Y1 = y1;
    item.Y2 = y2;
    m_items.emplace_back(std::move(item));
}

void clsRepeats::AddLabel(const QString& caption, float left, float top, float right, float bottom, bool wordWrap,
                          qint32 align, qint32 foreColor, const QString& fontName, float fontSize, bool fontBold,
                          bool fontItalic, bool fontUnderline, bool fontStrikethru, qint32 borderWidth,
                          float cellSpacing, qint32 borderColor, qint32 fillColor, qint32 fillStyle)
{
    clsLabelAttributes item;
    setLabelFields(item, caption, left, top, right, bottom, wordWrap, align, foreColor, fontName, borderWidth,
                   cellSpacing, borderColor, fillColor, fillStyle);
    // The test is for above 0, so a negative size becomes 10 as well, while 0.5 is kept.
    item.FontSize = fontSize > 0 ? fontSize : 10;
    item.FontBold = fontBold;
    item.FontItalic = fontItalic;
    item.FontUnderline = fontUnderline;
    item.FontStrikethru = fontStrikethru;
    m_items.emplace_back(std::move(item));
}

void clsRepeats::AddLabelEx(const QString& caption, float left, float top, float right, float bottom, bool wordWrap,
                            qint32 align, qint32 foreColor, qint32 angle, const QString& fontName, qint32 charHeight,
                            qint32 charWidth, qint32 charWeight, bool fontItalic, bool fontUnderline,
                            bool fontStrikeOut, qint32 borderWidth, float cellSpacing, qint32 borderColor,
                            qint32 fillColor, qint32 fillStyle)
{
    clsLabelExAttributes item;
    setLabelFields(item, caption, left, top, right, bottom, wordWrap, align, foreColor, fontName, borderWidth,
                   cellSpacing, borderColor, fillColor, fillStyle);
    item.Angle = angle;
    // No default is applied to the character sizes: a height or width of 0 is stored as 0, unlike
    // the font size in AddLabel.
    item.CharHeight = static_cast<float>(charHeight);
    item.CharWidth = static_cast<float>(charWidth);
    item.CharWeight = charWeight;
    item.FontItalic = fontItalic;
    item.FontUnderline = fontUnderline;
    item.FontStrikeOut = fontStrikeOut;
    m_items.emplace_back(std::move(item));
}

void clsRepeats::AddImage(Picture image, float left, float top, std::optional<float> width,
                          std::optional<float> height)
{
    clsImageAttributes item;
    item.Image = std::move(image);
    item.Left = left;
    item.Top = top;
    // An absent width or height stays absent, which keeps it distinct from a size of 0.
    item.Width = width;
    item.Height = height;
    m_items.emplace_back(std::move(item));
}

void clsRepeats::AddRectangle(qint32 borderColor, qint32 borderWidth, float left, float top, float right,
                              float bottom, qint32 fillColor, qint32 fillStyle)
{
    clsRectangleAttributes item;
    item.BorderColor = borderColor;
    item.BorderWidth = atLeastOne(borderWidth);
    item.Bottom = bottom;
    item.FillColor = fillColor;
    item.FillStyle = fillStyle;
    item.Left = left;
    item.Right = right;
    item.Top = top;
    m_items.emplace_back(std::move(item));
}

const PageItem& clsRepeats::Item(qint32 index) const
{
    // The check comes before the cast below, which would turn a negative offset into a huge one.
    // With an empty list count is 0, so every index throws; with three items, 3 is the last one
    // accepted and reads element 2.
    if (index < 1 || index > count())
        throw ui::RuntimeError(ui::err::SubscriptOutOfRange);
    return m_items[static_cast<std::size_t>(index - 1)];
}

} // namespace vty::printctl
