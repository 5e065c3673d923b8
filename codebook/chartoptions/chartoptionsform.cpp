/*
 * Turns a snapshot of a chart into the editable values of an options form, and the edited form
 * back into a set of changes for that chart. loadChartOptions formats the scale and copies titles,
 * groups and series; applyChartOptions reads them back against the same snapshot and returns
 * either an edit or a problem, whose message comes from problemText. The snapshot passed to both
 * must match, because groups and series are paired by position and compared with it to find what
 * was changed. Nothing is kept between calls, and the chart itself is not touched here.
 */
#include "chartoptionsform.h"

#include "language.h"
#include "texttable.h"

#include "charts/chartvaluewindow.h"

#include <cmath>
#include <limits>

namespace vty::chartoptions {

using vty::analysis::ChartLabel;
using vty::analysis::SeriesStyle;

namespace {

const QString kCrosstab = QStringLiteral("Crosstab");
const QString kTrend = QStringLiteral("Trend");

// Shortest form that reads back to the same double, so 0.1 shows as 0.1 without trailing digits.
// Grouping is left out because readScaleNumber rejects group separators in its first attempt.
QString scaleText(double value, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(value, 'f', QLocale::FloatingPointShortest);
}

// QColor turns invalid when a part lies outside 0 to 255, so a typed 300 becomes 255 and -5
// becomes 0.
int colourPart(int value)
{
    return std::clamp(value, 0, 255);
}

SeriesSetting settingOf(const SeriesStyle& style, bool markerMode)
{
    SeriesSetting s;
    if (markerMode) {
        s.pattern = true;
        // An invisible marker is shown as code 15, the "none" entry that ends markerNames.
        s.patternCode = style.markerVisible ? std::clamp(style.markerStyle, 0, 15) : 15;
    } else {
        s.pattern = style.fill != SeriesStyle::Fill::Solid;
        // The builder's own black-and-white patterns are shown as the list
        // pattern of the same number; kept as they are unless changed here.
        s.patternCode = ((style.pattern % 18) + 18) % 18;
    }
    s.red = style.colour.red();
    s.green = style.colour.green();
    s.blue = style.colour.blue();
    return s;
}

// Compares only what determines the style. The label and the missing flag are left out because
// applyChartOptions passes them on separately.
bool sameLook(const SeriesSetting& a, const SeriesSetting& b)
{
    return a.pattern == b.pattern && a.patternCode == b.patternCode && a.red == b.red && a.green == b.green &&
           a.blue == b.blue;
}

SeriesStyle styleOf(const SeriesSetting& s, const SeriesStyle& before, bool markerMode)
{
    // Starts from the previous style so that every field not set below carries over.
    SeriesStyle style = before;
    if (markerMode) {
        // In marker mode the series differ by marker alone: the form's colour parts are ignored
        // and the line is black.
        style.fill = SeriesStyle::Fill::Solid;
        style.colour = Qt::black;
        style.blackLine = true;
        style.markerVisible = true;
        style.markerStyle = std::clamp(s.patternCode, 0, 15);
        return style;
    }
    style.fill = s.pattern ? SeriesStyle::Fill::ListPattern : SeriesStyle::Fill::Solid;
    style.pattern = std::clamp(s.patternCode, 0, 17);
    style.colour = QColor(colourPart(s.red), colourPart(s.green), colourPart(s.blue));
    style.blackLine = false;
    style.markerVisible = false;
    return style;
}

// A Crosstab entry joins both levels with one blank, so "1" and "Yes" show as "1 Yes".
// applyChartOptions uses the same function to recognise an unchanged entry, so a new format here
// also needs a change in the splitting there.
QString groupEntry(const QString& gridTag, const ChartLabel& label)
{
    return gridTag == kCrosstab ? label.level1 + u' ' + label.level2 : label.level1;
}

} // namespace

bool isMarkerMode(const QString& gridTag, bool graphColor, bool trendGraphLine)
{
    return gridTag == kTrend && !graphColor && trendGraphLine;
}

ChartOptionsForm loadChartOptions(const ChartSnapshot& chart, const QLocale& locale)
{
    ChartOptionsForm form;
    form.title = chart.title;
    form.xLabel = chart.horizontalTitle;
    form.yLabel = chart.verticalTitle;
    form.yFrom = scaleText(chart.scale.minimum, locale);
    form.yTo = scaleText(chart.scale.maximum, locale);
    form.automaticScale = chart.scale.automatic;
    // With an automatic scale the division text stays as the form initialises it.
    if (!form.automaticScale)
        form.division = QString::number(chart.scale.divisions);

    const bool grouped = chart.gridTag == kCrosstab || chart.gridTag == kTrend;
    if (grouped && chart.explanationVisible) {
        form.groupRow = GroupRow::Explanation;
        form.explanation = chart.explanation;
    } else if (grouped) {
        form.groupRow = GroupRow::Groups;
        for (const ChartLabel& label : chart.rowLabels)
            form.groups << groupEntry(chart.gridTag, label);
    }

    form.markerMode = isMarkerMode(chart.gridTag, chart.graphColor, chart.trendGraphLine);
    const std::size_t count = chart.seriesNames.size();
    form.series.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Styles and marks may be shorter than the list of names; a series without a style gets
        // the default setting.
        SeriesSetting s = i < chart.styles.size() ? settingOf(chart.styles[i], form.markerMode) : SeriesSetting{};
        s.label = chart.seriesNames[i];
        s.missing = i < chart.marked.size() && chart.marked[i];
        form.series.push_back(s);
    }
    if (count > 0) {
        form.selectedSeries = 0;
        // The chart counts its selection from 1, the form from 0. With any other code or an index
        // out of range, the first series is selected.
        const int chosen = chart.selected.index - 1;
        if (chart.selected.code == 5 && chosen >= 0 && chosen < static_cast<int>(count))
            form.selectedSeries = chosen;
    }
    return form;
}

// Tries the user's locale first, then the C locale, then the leading number of the untouched text.
// Under a German locale "1,5" is read at once, while "1.5" fails there because the point is a
// group separator and is then read as 1.5 by the C locale. The result is always finite, with 0 as
// the last resort.
double readScaleNumber(const QString& text, const QLocale& locale)
{
    QString plain = text;
    plain.remove(u' ');
    QLocale strict = locale;
    strict.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    double value = strict.toDouble(plain, &ok);
    if (ok && std::isfinite(value))
        return value;
    value = QLocale::c().toDouble(plain, &ok);
    if (ok && std::isfinite(value))
        return value;
    value = vty::analysis::leadingNumber(text);
    return std::isfinite(value) ? value : 0.0;
}

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4. The clamp comes before the cast
// because converting a double outside the int range is undefined behaviour.
int roundHalfEven(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double rounded = std::nearbyint(value); // the default rounding: to even
    constexpr double top = std::numeric_limits<int>::max();
    constexpr double bottom = std::numeric_limits<int>::min();
    return static_cast<int>(std::clamp(rounded, bottom, top));
}

// When a problem is set, the edit holds no more than the titles, so a caller must check the
// problem before using it.
ApplyOutcome applyChartOptions(const ChartOptionsForm& form, const ChartSnapshot& chart, const QLocale& locale)
{
    ApplyOutcome out;
    ChartEdit& edit = out.edit;
    edit.title = form.title;
    edit.horizontalTitle = form.xLabel;
    edit.verticalTitle = form.yLabel;

    if (!form.automaticScale) {
        const double minimum = readScaleNumber(form.yFrom, locale);
        const double maximum = readScaleNumber(form.yTo, locale);
        const int divisions = roundHalfEven(readScaleNumber(form.division, locale));
        // Written as a negation so that equal ends are refused too. This and the next check keep
        // the step below positive and its divisor above zero.
        if (!(maximum > minimum)) {
            out.problem = ApplyOutcome::Problem::MaximumNotAboveMinimum;
            return out;
        }
        if (divisions < 1 || divisions > kMaxDivisions) {
            out.problem = ApplyOutcome::Problem::Divisions;
            return out;
        }
        // The last value is the step: 0 to 50 with 5 divisions gives 10. With an automatic scale
        // the range is left unset.
        edit.range = vty::analysis::ValueRange{minimum, maximum, (maximum - minimum) / divisions};
    }

    if (chart.explanationVisible) {
        edit.explanation = form.explanation;
    } else if (chart.gridTag == kCrosstab || chart.gridTag == kTrend) {
        std::vector<ChartLabel> labels = chart.rowLabels;
        for (std::size_t k = 0; k < labels.size() && k < static_cast<std::size_t>(form.groups.size()); ++k) {
            const QString& entry = form.groups[static_cast<qsizetype>(k)];
            // Splitting an untouched entry could move text between the levels: code "1 a" with
            // label "x" shows as "1 a x" and would come back as "1" and "a x".
            if (entry == groupEntry(chart.gridTag, labels[k]))
                continue; // unchanged: the labels stay exactly as they were
            if (chart.gridTag == kTrend) {
                labels[k].level1 = entry;
                continue;
            }
            // Only the first blank divides code and label; an entry without
            // a blank is all code.
            const qsizetype blank = entry.indexOf(u' ');
            // "12 New York" gives code "12" and label "New York".
            labels[k].level1 = blank < 0 ? entry : entry.left(blank);
            labels[k].level2 = blank < 0 ? QString() : entry.mid(blank + 1);
        }
        edit.rowLabels = std::move(labels);
    }

    const std::size_t count = std::min(form.series.size(), chart.seriesNames.size());
    for (std::size_t i = 0; i < count; ++i) {
        const SeriesSetting& s = form.series[i];
        edit.seriesNames.push_back(s.label);
        const SeriesStyle before = i < chart.styles.size() ? chart.styles[i] : SeriesStyle{};
        // Compared as the form shows them, not as stored: a stored pattern 20 shows as 2, and an
        // untouched series must keep its 20. The empty entry means no change and keeps the styles
        // in step with the names.
        if (sameLook(s, settingOf(before, form.markerMode)))
            edit.styles.emplace_back(std::nullopt);
        else
            edit.styles.emplace_back(styleOf(s, before, form.markerMode));
        // Only series with a cell get an entry, so marks do not line up with the names by
        // position; each carries its own cell.
        if (i < chart.markCells.size() && chart.markCells[i])
            edit.marks.emplace_back(*chart.markCells[i], s.missing);
    }
    return out;
}

// The bounds are fixed words in the text, so a new kMaxDivisions needs a new message. Without a
// problem the text is empty.
QString problemText(ApplyOutcome::Problem problem)
{
    switch (problem) {
    case ApplyOutcome::Problem::MaximumNotAboveMinimum:
        return vty::services::GetText(QStringLiteral("Der Endwert der Skala muss größer als ihr Anfangswert sein."));
    case ApplyOutcome::Problem::Divisions:
        return vty::services::GetText(QStringLiteral("Die Zahl der Schritte muss zwischen 1 und 100 liegen."));
    case ApplyOutcome::Problem::None:
        break;
    }
    return {};
}

// The position is the pattern code, 0 to 17, matching the range in settingOf and styleOf;
// reordering would rename stored patterns.
QStringList patternNames()
{
    return {QStringLiteral("94%-Musterfarbe"),
            QStringLiteral("88%-Musterfarbe"),
            QStringLiteral("75%-Musterfarbe"),
            QStringLiteral("50%-Musterfarbe"),
            QStringLiteral("25%-Musterfarbe"),
            QStringLiteral("Fette horizontale Linien"),
            QStringLiteral("Fette vertikale Linien"),
            QStringLiteral("Fette abwärts diagonale Linien"),
            QStringLiteral("Fette aufwärts diagonale Linien"),
            QStringLiteral("Karomuster\t "),
            QStringLiteral("Webmuster"),
            QStringLiteral("Horizontale Linien"),
            QStringLiteral("Vertikale Linien"),
            QStringLiteral("Abwärts diagonale Linien"),
            QStringLiteral("Aufwärts diagonale Linien"),
            QStringLiteral("Gittermuster"),
            QStringLiteral("Spaliermuster"),
            QStringLiteral("Invertiertes Spaliermuster")};
}

// Both languages must keep the same order of sixteen names, since the position is the marker code:
// 9 is the filled circle, 15 is none.
QStringList markerNames(ui::Language uiLanguage)
{
    if (uiLanguage == ui::Language::English)
        return {QStringLiteral("dash"),           QStringLiteral("plus"),
                QStringLiteral("x"),              QStringLiteral("star"),
                QStringLiteral("circle"),         QStringLiteral("square"),
                QStringLiteral("diamond"),        QStringLiteral("up triangle"),
                QStringLiteral("down triangle"),  QStringLiteral("filled circle"),
                QStringLiteral("filled square"),  QStringLiteral("filled diamond"),
                QStringLiteral("filled up triangle"), QStringLiteral("filled down triangle"),
                QStringLiteral("3D ball"),        QStringLiteral("none")};
    return {QStringLiteral("Bindestrich"),
            QStringLiteral("Plus"),
            QStringLiteral("X"),
            QStringLiteral("Stern"),
            QStringLiteral("Kreis"),
            QStringLiteral("Quadrat"),
            QStringLiteral("Raute"),
            QStringLiteral("Dreieck, Spitze oben"),
            QStringLiteral("Dreieck, Spitze unten"),
            QStringLiteral("Gefüllter Kreis"),
            QStringLiteral("Gefülltes Quadrat"),
            QStringLiteral("Gefüllte Raute"),
            QStringLiteral("Gefülltes Dreieck, Spitze oben"),
            QStringLiteral("Gefülltes Dreieck, Spitze unten"),
            QStringLiteral("Dreidimensionaler Ball"),
            QStringLiteral("Kein")};
}

QString noPatternText(ui::Language uiLanguage)
{
    return ui::byLanguage(uiLanguage, QStringLiteral("(no Pattern)"), QStringLiteral("(kein Muster)"));
}

} // namespace vty::chartoptions
