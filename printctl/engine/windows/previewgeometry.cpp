/*
 * Does the arithmetic and wording of the print preview without touching a window: zoom, scroll
 * positions, layout, page navigation, texts and keys. A scroll axis links a bar value to the place
 * where the page starts in the viewport, and PageStartFromValue and ValueFromPageStart convert
 * between the two. CentredAxis uses the first of them for its starting position. The functions
 * keep no state, so the caller passes in the current values and applies what comes back.
 */
#include "previewgeometry.h"

#include "document/engineutils.h"
#include "language.h"

#include <algorithm>
#include <cmath>

namespace vty::printctl {

QList<ZoomEntry> ZoomEntries(qint32 language)
{
    QList<ZoomEntry> entries;
    // Gives 36 percentages, 25 to 200, so the two named entries follow at positions 36 and 37
    // counted from 0.
    for (qint32 percent = 25; percent <= 200; percent += 5)
        entries.push_back({QString::number(percent) + QLatin1Char('%'), percent});
    // Any language other than English gets the German names.
    const bool english = ui::fromDialogCode(language) == ui::Language::English;
    entries.push_back({english ? QStringLiteral("page width") : QStringLiteral("Seitenbreite"), kZoomPageWidth});
    entries.push_back({english ? QStringLiteral("whole page") : QStringLiteral("Ganze Seite"), kZoomWholePage});
    return entries;
}

// A positive zoom is returned as it is, 0 fits the whole page and a negative value fits the width.
// Both fits leave 6 mm of the viewport free. The page sides must not be 0, since they are
// divisors.
float PreviewZoomFactor(float zoom, QSizeF pageMm, QSizeF viewportMm)
{
    const auto pageWidth = static_cast<float>(pageMm.width());
    const auto pageHeight = static_cast<float>(pageMm.height());
    const auto viewWidth = static_cast<float>(viewportMm.width());
    const auto viewHeight = static_cast<float>(viewportMm.height());
    if (zoom > 0)
        return zoom;
    if (zoom == 0) {
        const float heightRatio = pageHeight / viewHeight;
        const float widthRatio = pageWidth / viewWidth;
        // The side with the larger ratio is the tighter one and sets the factor. A 200 x 300 page
        // in a 206 x 156 view has ratios 0.97 across and 1.92 down, so the height decides: (156 -
        // 6) / 300 = 0.5.
        if (heightRatio < widthRatio)
            return (viewWidth - 6) / pageWidth;
        return (viewHeight - 6) / pageHeight;
    }
    return (viewWidth - 6) / pageWidth; // page width
}

PreviewAxis CentredAxis(float viewportMm, float pageMm)
{
    PreviewAxis axis;
    axis.maximum = kScrollMaximum;
    axis.value = kScrollMaximum / 2;
    // Must be worked out while maximum still has its full value; the branch below sets it to 0,
    // which would then be a divisor. Half the maximum puts the middle of the page in the middle of
    // the view.
    axis.pageStart = PageStartFromValue(axis.value, axis.maximum, pageMm, viewportMm);
    // The page counts as fitting only with 3 mm to spare: a 200 mm page needs no scrolling in 203
    // mm but does in 202 mm.
    if (viewportMm - 3 >= pageMm) {
        axis.maximum = 0;
        axis.value = 0;
        axis.enabled = false;
    } else {
        axis.enabled = true;
    }
    return axis;
}

// At value 0 the start of the page lies in the middle of the viewport, at the maximum its end
// does. For a 200 mm page, a 100 mm view and a maximum of 100, the values 0, 50 and 100 give 50,
// -50 and -150. The maximum must not be 0.
float PageStartFromValue(int value, int maximum, float pageMm, float viewportMm)
{
    return -static_cast<float>(value) * pageMm / static_cast<float>(maximum) + viewportMm / 2;
}

// The limits are the starts that the two ends of the bar give, -150 to 50 in the example above.
// The page size must not be negative, or the limits would be reversed.
float ClampPageStart(float start, float pageMm, float viewportMm)
{
    return std::clamp(start, viewportMm / 2 - pageMm, viewportMm / 2);
}

// The inverse of PageStartFromValue: a start of -50 gives (50 + 50) * 100 / 200 = 50. A start
// within the limits of ClampPageStart keeps the result between 0 and the maximum.
int ValueFromPageStart(float start, int maximum, float pageMm, float viewportMm)
{
    return static_cast<int>(std::nearbyint((viewportMm / 2 - start) * static_cast<float>(maximum) / pageMm));
}

PreviewLayout LayoutPreview(float innerWidth, float innerHeight, float toolbarHeight)
{
    // The bars are 4.5 thick and stop 5 short of the far edge, which leaves 0.5 between them at
    // the corner. For 200 x 150 with a toolbar of 10, top is 10.5, the vertical bar ends at 145
    // and the horizontal one starts at 145.5.
    const float top = toolbarHeight + 0.5f;
    PreviewLayout layout;
    layout.vertical = QRectF(innerWidth - 4.5f, top, 4.5, innerHeight - 5 - top);
    layout.horizontal = QRectF(0, innerHeight - 4.5f, innerWidth - 5, 4.5);
    layout.viewport = QRectF(0, top, innerWidth - 4.5f, innerHeight - 4.5f - top);
    return layout;
}

// Pages count from 1. On page 1 of 3 only next and last are on; with a single page all four are
// off.
PreviewNavigation NavigationFor(qint32 page, qint32 pageCount)
{
    PreviewNavigation navigation;
    navigation.first = navigation.previous = page > 1;
    navigation.next = navigation.last = page < pageCount;
    return navigation;
}

QString PreviewStatusText(qint32 page, qint32 pageCount)
{
    return QString::number(page) + QStringLiteral(" / ") + QString::number(pageCount);
}

GotoResult CheckGotoPage(const QString& text, qint32 pageCount, qint32 language)
{
    // Halves go to the even number in the usual rounding mode, so 2.5 means page 2 and 0.5 becomes
    // 0, which is refused.
    const double number = std::nearbyint(LeadingNumber(text));
    // Compared as a double before the cast, so a huge entry is refused instead of overflowing
    // qint32.
    if (number >= 1 && number <= pageCount)
        return {static_cast<qint32>(number), {}};
    // With one page or none there is no range to offer, so the entry is turned down without a
    // message.
    if (pageCount <= 1)
        return {};
    const QString count = QString::number(pageCount);
    if (ui::fromDialogCode(language) == ui::Language::English)
        return {0, QStringLiteral("Enter number between 1 and ") + count + QLatin1Char('.')};
    return {0, QStringLiteral("Eine Nummer zwischen 1 und ") + count + QStringLiteral(" eingeben.")};
}

QString PaperFormatName(qint32 paperCode)
{
    switch (paperCode) {
    case 1: return QStringLiteral("Letter");
    case 8: return QStringLiteral("A3");
    case 9: return QStringLiteral("A4");
    case 11: return QStringLiteral("A5");
    case 12: return QStringLiteral("B4");
    case 13: return QStringLiteral("B5");
    case 256: return QStringLiteral("Custom");
    // An unknown code gives an empty name; the info text then shows its label with nothing after
    // it.
    default: return {};
    }
}

namespace {

// A number in the user's format, without trailing zeros.
QString number(double value, const QLocale& locale)
{
    QLocale format(locale);
    format.setNumberOptions(QLocale::OmitGroupSeparator);
    // Fifteen significant digits hide binary remainders, such as 0.57 * 100 coming out just below
    // 57, and 'g' drops trailing zeros.
    return format.toString(value, 'g', 15);
}

double roundTo(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::nearbyint(value * scale) / scale;
}

} // namespace

QString PreviewInfoText(const PreviewInfo& info, qint32 language, const QLocale& locale)
{
    const bool english = ui::fromDialogCode(language) == ui::Language::English;
    const auto size = [&](float w, float h) {
        return number(roundTo(w, 1), locale) + QStringLiteral(" x ") + number(roundTo(h, 1), locale)
               + QStringLiteral(" mm");
    };
    const QString portrait = english ? QStringLiteral("Portrait") : QStringLiteral("Hochformat");
    const QString landscape = english ? QStringLiteral("Landscape") : QStringLiteral("Querformat");
    // A page width of 0 gives a zoom of 0% instead of a division by zero. Rounding to two decimals
    // makes the percentage whole: 139.3 / 210 is 0.663, shown as 66%.
    const double ratio = info.width != 0 ? roundTo(static_cast<double>(info.pictureWidth) / info.width, 2) : 0;
    const QStringList lines{
        QStringLiteral("Version:  ") + info.version,
        (english ? QStringLiteral("Orientation:  ") : QStringLiteral("Ausrichtung:  "))
            + (info.orientation == 1 ? portrait : landscape),
        (english ? QStringLiteral("Page format:  ") : QStringLiteral("Seitenformat:  "))
            + PaperFormatName(info.pageSize),
        (english ? QStringLiteral("Size:  ") : QStringLiteral("Größe:  ")) + size(info.width, info.height),
        (english ? QStringLiteral("Printable area:  ") : QStringLiteral("Druckbereich:  "))
            + size(info.printableWidth, info.printableHeight),
        QStringLiteral("Zoom:  ") + number(ratio * 100, locale) + QLatin1Char('%'),
    };
    return lines.join(QStringLiteral("\r\n"));
}

PreviewKeyAction PreviewKeyFor(int key, Qt::KeyboardModifiers modifiers, const PreviewKeyState& state)
{
    using Action = PreviewKeyAction;
    // The keypad flag is removed so that keypad arrows act like the others. Ctrl must then be the
    // only modifier; Ctrl+Shift does not count.
    const Qt::KeyboardModifiers shift = modifiers & ~Qt::KeypadModifier;
    const bool ctrl = shift == Qt::ControlModifier;
    // Ctrl makes the arrow keys finer, 1 instead of 4. The results are held within the bar's
    // range, so Up from 2 gives 0, not -2.
    const int step = ctrl ? 1 : 4;
    switch (key) {
    case Qt::Key_F4:
        if (shift == Qt::AltModifier)
            return {Action::Discard, 0};
        break;
    case Qt::Key_Up:
        if (state.verticalEnabled)
            return {Action::VerticalValue, std::max(state.verticalValue - step, 0)};
        break;
    case Qt::Key_Down:
        if (state.verticalEnabled)
            return {Action::VerticalValue, std::min(state.verticalValue + step, state.verticalMaximum)};
        break;
    case Qt::Key_Right:
        if (state.horizontalEnabled)
            return {Action::HorizontalValue, std::min(state.horizontalValue + step, state.horizontalMaximum)};
        break;
    case Qt::Key_Left:
        if (state.horizontalEnabled)
            return {Action::HorizontalValue, std::max(state.horizontalValue - step, 0)};
        break;
    case Qt::Key_Home:
        if (state.verticalEnabled)
            return {Action::VerticalValue, 0};
        break;
    case Qt::Key_End:
        if (state.verticalEnabled)
            return {Action::VerticalValue, state.verticalMaximum};
        break;
    case Qt::Key_PageDown:
        // Ctrl jumps to the last page; without it, the key moves on by one page if there is a next
        // one.
        if (ctrl && state.navigation.last)
            return {Action::Last, 0};
        if (state.navigation.next)
            return {Action::Next, 0};
        break;
    case Qt::Key_PageUp:
        if (ctrl && state.navigation.first)
            return {Action::First, 0};
        if (state.navigation.previous)
            return {Action::Previous, 0};
        break;
    case Qt::Key_P:
        if (ctrl)
            return {Action::Print, 0};
        break;
    case Qt::Key_I:
        if (ctrl)
            return {Action::Info, 0};
        break;
    default:
        // Looks at the unstripped modifiers, because only keypad digits set the zoom and those in
        // the top row do not. The number passed on is the digit itself: Ctrl with keypad 3 gives
        // 3.
        if (ctrl && (modifiers & Qt::KeypadModifier) && key >= Qt::Key_1 && key <= Qt::Key_6)
            return {Action::Zoom, key - Qt::Key_0};
        break;
    }
    return {};
}

} // namespace vty::printctl
