#pragma once
// Items drawn on every page (headers, footers, logo, frame lines). They are
// not queued: pagination leaves them alone and the renderer draws all of them
// before a page's own items. Their coordinates are page positions in mm, x
// from the left margin and y from the top of the page.

#include "pageitems.h"

#include <vector>

namespace vty::printctl {

class clsRepeats {
public:
    // A Size or BorderWidth of 0 becomes 1; an empty font name becomes
    // "Arial"; a label font size that is not above 0 becomes 10.
    void AddPoint(std::vector<QPointF> pointArray, qint32 size = 0, qint32 color = 0);
    void AddLine(float x1 = 0, float y1 = 0, float x2 = 0, float y2 = 0, qint32 size = 0, qint32 color = 0);
    void AddLabel(const QString& caption, float left = 0, float top = 0, float right = 0, float bottom = 0,
                  bool wordWrap = false, qint32 align = 0, qint32 foreColor = 0, const QString& fontName = {},
                  float fontSize = 0, bool fontBold = false, bool fontItalic = false, bool fontUnderline = false,
                  bool fontStrikethru = false, qint32 borderWidth = 0, float cellSpacing = 0, qint32 borderColor = 0,
                  qint32 fillColor = 0, qint32 fillStyle = 1);
    void AddLabelEx(const QString& caption, float left = 0, float top = 0, float right = 0, float bottom = 0,
                    bool wordWrap = false, qint32 align = 0, qint32 foreColor = 0, qint32 angle = 0,
                    const QString& fontName = {}, qint32 charHeight = 0, qint32 charWidth = 0, qint32 charWeight = 0,
                    bool fontItalic = false, bool fontUnderline = false, bool fontStrikeOut = false,
                    qint32 borderWidth = 0, float cellSpacing = 0, qint32 borderColor = 0, qint32 fillColor = 0,
                    qint32 fillStyle = 1);
    void AddImage(Picture image, float left = 0, float top = 0, std::optional<float> width = {},
                  std::optional<float> height = {});
    void AddRectangle(qint32 borderColor = 0, qint32 borderWidth = 0, float left = 0, float top = 0, float right = 0,
                      float bottom = 0, qint32 fillColor = 0, qint32 fillStyle = 1);

    qint32 count() const { return static_cast<qint32>(m_items.size()); }
    // 1-based; an index outside 1 to count raises run-time error 9.
    const PageItem& Item(qint32 index) const;
    const std::vector<PageItem>& items() const { return m_items; }

private:
    std::vector<PageItem> m_items;
};

} // namespace vty::printctl
