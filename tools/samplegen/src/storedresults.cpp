/*
 * Tallies the answers to at most three variables of a study, then turns the tallies into stored
 * tables and charts. The constructor picks the variables, count() takes one case at a time, and
 * results() reads the tallies without changing them, so it belongs after the last case. What a
 * variable receives depends on its place in the picked list. The counter keeps pointers to the
 * variable definitions, which must outlive it. Where a string writer reports failure, the fields
 * concerned simply stay without a value.
 */
#include "storedresults.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "graphstring.h"
#include "numbertext.h"
#include "resultgrid.h"
#include "results/resulttitle.h"
#include "tablestring.h"
#include "twipunits.h"

namespace vty::samplegen {

namespace rs = vty::resultstrings;

namespace {

// results() has something to store for the places 0, 1 and 2 only; a further variable would get an
// entry with nothing in it.
constexpr std::size_t kResults = 3;
using ui::pixelsToTwips;

// A result grid given row by row, for the table-string writers.
class Grid : public rs::TableGrid {
public:
    // Texts start empty and columns 900 twips wide; the alignment codes given here hold until
    // centreRow() or setColumnAlignment() replaces them.
    Grid(int rows, int columns)
        : m_rows(rows), m_columns(columns), m_texts(static_cast<std::size_t>(rows * columns)),
          m_widths(static_cast<std::size_t>(columns), 900), m_align(static_cast<std::size_t>(rows * columns), 0),
          m_columnAlign(static_cast<std::size_t>(columns), 7)
    {
    }
    int rowCount() const override { return m_rows; }
    int columnCount() const override { return m_columns; }
    QString cellText(int r, int c) const override { return m_texts[at(r, c)]; }
    int columnWidth(int c) const override { return m_widths[static_cast<std::size_t>(c)]; }
    int rowHeight(int) const override { return 240; }
    int cellAlignment(int r, int c) const override { return m_align[at(r, c)]; }
    int columnAlignment(int c) const override { return m_columnAlign[static_cast<std::size_t>(c)]; }

    void set(int r, int c, const QString& text) { m_texts[at(r, c)] = text; }
    // Surplus texts are dropped, and a short list leaves the remaining cells as they were.
    void setRow(int r, const QStringList& texts)
    {
        for (int c = 0; c < texts.size() && c < m_columns; ++c)
            set(r, c, texts[c]);
    }
    void setWidth(int c, int twips) { m_widths[static_cast<std::size_t>(c)] = twips; }
    void centreRow(int r)
    {
        for (int c = 0; c < m_columns; ++c)
            m_align[at(r, c)] = 4;
    }
    void setColumnAlignment(int c, int code) { m_columnAlign[static_cast<std::size_t>(c)] = code; }

private:
    // Cells lie row by row: with four columns, row 2, column 1 is element 9. Nothing checks the
    // range, so callers must size the grid for all they set.
    std::size_t at(int r, int c) const { return static_cast<std::size_t>(r * m_columns + c); }
    int m_rows;
    int m_columns;
    std::vector<QString> m_texts;
    std::vector<int> m_widths;
    std::vector<int> m_align;
    std::vector<int> m_columnAlign;
};

// One decimal with a German comma: 1 of 3 gives "33,3". An empty base gives an empty text instead
// of a division by zero.
QString percent(double part, double whole)
{
    return whole > 0 ? QString::number(100.0 * part / whole, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')) : QString();
}

// A value code as the analysis window's tables show it, in German.
QString codeText(double code)
{
    return engines::codeText(code, QLocale(QLocale::German, QLocale::Germany));
}

// Labels without a code are passed over; a code that has no label gives an empty text.
QString labelOf(const VariableDef& variable, double code)
{
    for (const ValueLabel& label : variable.labels)
        if (label.code && *label.code == code)
            return label.de;
    return {};
}

// Worth tabulating: at least two labelled codes and a scale or choice question. Text columns are
// out because the tallies are keyed by number.
bool isCandidate(const VariableDef& v)
{
    const auto coded = std::count_if(v.labels.begin(), v.labels.end(), [](const ValueLabel& l) { return l.code.has_value(); });
    return coded >= 2 && v.columnType != vty::dao::dbText
        && (v.source == ValueSource::Scale || v.source == ValueSource::Choice);
}

// Every code of the scale has its own label.
bool fullyLabelled(const VariableDef& v)
{
    const auto coded = std::count_if(v.labels.begin(), v.labels.end(), [](const ValueLabel& l) { return l.code.has_value(); });
    // A choice passes without counting. A scale from 1 to 5 needs 5 - 1 + 1 = 5 coded labels.
    return v.source == ValueSource::Choice || coded >= static_cast<long>(v.maximum - v.minimum + 1);
}

bool isUserMissing(const VariableDef& v, double code)
{
    return std::find(v.missingCodes.begin(), v.missingCodes.end(), code) != v.missingCodes.end();
}

// Content and layout are stored as a pair: if either writer fails, neither field is set.
void storeTable(StoredResult& result, const rs::TableHeader& header, const Grid& grid)
{
    const auto content = rs::writeTableString(header, grid);
    const auto layout = rs::writeTableLayoutString(grid);
    if (content.ok() && layout.ok()) {
        result.table = content.value;
        result.tableLayout = layout.value;
    }
}

// The title the analysis window shows above a result and stores with it
// ("S2014, v12: Alter (N=1500)"): the window's own title text, fed with the
// study number, the variables as its pickers list them ("name: label") and
// the valid cases a frequency counts.
QString analysisTitle(analysis::AnalysisKind kind, const QString& study, const VariableDef& variable,
                      const VariableDef* byVariable, int validCases, const QString& weight)
{
    analysis::TitleInput in;
    in.kind = kind;
    in.study = study;
    in.variableText = variable.name + QStringLiteral(": ") + variable.labelDe;
    if (byVariable)
        in.variable2Text = byVariable->name + QStringLiteral(": ") + byVariable->labelDe;
    // Stored crosstabs show percentages, whose title carries no N.
    in.absoluteVariant = false;
    if (!weight.isEmpty()) {
        in.weightChoice = 1;
        in.weightRE = weight;
    }
    // The title reads the frequency's N from the valid-cases row, column 3.
    engines::ResultGrid counts(1, 4);
    // This grid exists only to hand over N; its single row is the one validCasesRow names.
    counts.setText(0, 3, QString::number(validCases));
    in.validCasesRow = 0;
    return analysis::resultTitle(in, counts, {});
}

// A bar chart of the shares of the valid codes, as the analysis window would
// store it. Texts are drawn where the program runs with a font database.
void storeChart(StoredResult& result, const VariableDef& variable, const std::map<double, int>& counts)
{
    // The map is sorted, so bars stand in ascending code order. User-missing codes are left out of
    // both the bars and the base of the percentages.
    std::vector<std::pair<double, int>> bars;
    int valid = 0;
    for (const auto& [code, cases] : counts)
        if (!isUserMissing(variable, code)) {
            bars.emplace_back(code, cases);
            valid += cases;
        }
    // Also guards the divisions below, by the number of bars and by the valid cases.
    if (bars.empty() || valid == 0)
        return;
    constexpr int kWidth = 460;
    constexpr int kHeight = 280;
    constexpr int kLeft = 40, kRight = 16, kTop = 24, kBottom = 36;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Drawing text needs a QGuiApplication; under a plain QCoreApplication the chart keeps its
    // lines and bars but goes without writing.
    const bool withText = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    const int plotHeight = kHeight - kTop - kBottom;
    // The plot is 460 - 40 - 16 = 404 pixels wide, so five bars get 80 each: 53 for the bar,
    // starting 13 in.
    const int slot = (kWidth - kLeft - kRight) / static_cast<int>(bars.size());
    double largest = 0;
    for (const auto& bar : bars)
        largest = std::max(largest, 100.0 * bar.second / valid);
    // A largest share of 35 percent gives an axis up to 50, one of 62 an axis up to 100; exactly
    // 50 stays on the smaller axis and fills it.
    const double scale = largest > 50 ? 100 : 50; // percent at the top of the axis
    painter.setPen(QPen(QColor(90, 90, 90), 1));
    for (int step = 0; step <= 4; ++step) {
        // The plot is 220 pixels high, so the five lines lie 55 apart, from the base line up to
        // the top of the axis.
        const int y = kTop + plotHeight - step * plotHeight / 4;
        painter.drawLine(kLeft - 4, y, kWidth - kRight, y);
        if (withText)
            painter.drawText(QRect(0, y - 8, kLeft - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
                             QString::number(step * scale / 4));
    }
    QStringList explanation;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const double share = 100.0 * bars[i].second / valid;
        // On the axis up to 50, a share of 25 percent gives 110 of the 220 pixels.
        const int h = static_cast<int>(share / scale * plotHeight);
        const int x = kLeft + static_cast<int>(i) * slot + slot / 6;
        painter.fillRect(QRect(x, kTop + plotHeight - h, slot * 2 / 3, h), QColor(40, 90, 160));
        if (withText) {
            painter.drawText(QRect(x - 10, kTop + plotHeight + 4, slot * 2 / 3 + 20, 16), Qt::AlignHCenter,
                             codeText(bars[i].first));
            painter.drawText(QRect(x - 10, kTop + plotHeight - h - 16, slot * 2 / 3 + 20, 14), Qt::AlignHCenter,
                             percent(bars[i].second, valid));
        }
        if (const QString label = labelOf(variable, bars[i].first); !label.isEmpty())
            explanation << codeText(bars[i].first) + QStringLiteral(" = ") + label;
    }
    // Ends the painting before the image is read for the graph string.
    painter.end();
    const auto picture = rs::writeGraphString(image);
    if (!picture.ok())
        return;
    rs::GraphLayout layout{variable.labelDe, pixelsToTwips(kWidth), pixelsToTwips(kHeight),
                           explanation.join(QStringLiteral("\r\n"))};
    auto written = rs::writeGraphLayoutString(layout);
    if (!written.ok()) {
        // A refused layout gets a second try without the explanation, so that the chart is not
        // lost over its text.
        layout.explanation.clear();
        written = rs::writeGraphLayoutString(layout);
    }
    if (!written.ok())
        return;
    // Set last and together, so a graph never stands without its layout.
    result.graph = picture.value;
    result.graphLayout = written.value;
}

} // namespace

StoredResultCounter::StoredResultCounter(const StudyLayout& layout) : m_study(layout.study->number)
{
    // The first gender variable supplies the columns of the crosstab; without one, m_sex stays
    // null and no crosstab is made.
    for (std::size_t i = 0; i < layout.variables.size(); ++i) {
        const VariableDef* v = layout.variables[i];
        if (v->source == ValueSource::Gender && !m_sexIndex) {
            m_sexIndex = i;
            m_sex = v;
        }
    }
    // Fully labelled variables with a show card first, so that some show all
    // three tabs with readable explanations.
    for (const int wanted : {3, 2, 1, 0})
        for (std::size_t i = 0; i < layout.variables.size() && m_counted.size() < kResults; ++i) {
            const VariableDef* v = layout.variables[i];
            // 3 is fully labelled with a show card, 2 fully labelled only, 1 a show card only.
            // Each pass of the outer loop takes one score in questionnaire order, so no variable
            // is picked twice; fewer than three may be found.
            const int score = (fullyLabelled(*v) ? 2 : 0) + (v->showCard.isEmpty() ? 0 : 1);
            if (isCandidate(*v) && score == wanted)
                m_counted.push_back({v, i, {}, 0, {}});
        }
}

// The values must stand in the order of the layout's variables, since the indexes kept by the
// constructor are applied to them unchecked.
void StoredResultCounter::count(const std::vector<Cell>& values)
{
    const Cell* sex = m_sexIndex ? &values[*m_sexIndex] : nullptr;
    for (Counted& counted : m_counted) {
        const Cell& cell = values[counted.index];
        // The lowest double marks a missing value just as a cell without a number does.
        // User-missing codes are counted like other codes and sorted out later.
        if (cell.kind != Cell::Kind::Number || cell.number == kLowestDouble) {
            ++counted.systemMissing;
            continue;
        }
        ++counted.counts[cell.number];
        // A case without a numeric sex is in counts but not here, so the crosstab can rest on
        // fewer cases than the frequency.
        if (sex && sex->kind == Cell::Kind::Number)
            ++counted.bySex[{cell.number, sex->number}];
    }
}

std::map<QString, StoredResult> StoredResultCounter::results() const
{
    std::map<QString, StoredResult> results;
    for (std::size_t n = 0; n < m_counted.size(); ++n) {
        const Counted& c = m_counted[n];
        const VariableDef& v = *c.variable;
        // Creates the entry at once, so each picked variable is in the map even if nothing can be
        // stored for it.
        StoredResult& result = results[v.name];
        // The base of the frequency's percentages is every case, system-missing and user-missing
        // included.
        int total = c.systemMissing;
        for (const auto& [code, cases] : c.counts)
            total += cases;
        if (n == 0) {
            // A frequency table: value, label, cases and percent.
            const int rows = 2 + static_cast<int>(c.counts.size()) + (c.systemMissing > 0 ? 1 : 0);
            // Heading, one row per code, an optional SYSMIS row and the sum: five codes with
            // missing cases make 8 rows.
            Grid grid(rows, 4);
            grid.setRow(0, {QStringLiteral("Wert"), QStringLiteral("Label"), QStringLiteral("Anzahl"), QStringLiteral("Prozent")});
            grid.centreRow(0);
            grid.setWidth(1, 2800);
            grid.setColumnAlignment(1, 1);
            int r = 1;
            for (const auto& [code, cases] : c.counts)
                grid.setRow(r++, {codeText(code), labelOf(v, code), QString::number(cases), percent(cases, total)});
            if (c.systemMissing > 0)
                grid.setRow(r++, {QStringLiteral("SYSMIS"), QString(), QString::number(c.systemMissing),
                                  percent(c.systemMissing, total)});
            grid.setRow(r, {QStringLiteral("Summe"), QString(), QString::number(total), percent(total, total)});
            // The title's N is smaller than the sum row when answers are missing: of 1500 cases
            // with 40 system-missing and 60 user-missing, it shows 1400.
            int valid = 0;
            for (const auto& [code, cases] : c.counts)
                valid += isUserMissing(v, code) ? 0 : cases;
            const QString title = analysisTitle(analysis::AnalysisKind::Frequency, m_study, v, nullptr, valid, {});
            storeTable(result, {title, rs::TableKind::Frequency, {}, {}, QString()}, grid);
        }
        if (n == 1 && m_sex) {
            // A crosstab by sex in column percentages.
            std::vector<double> sexes;
            // Columns come from the labels, not from the answers, so a sex without cases still
            // gets one; user-missing codes get none.
            for (const ValueLabel& label : m_sex->labels)
                if (label.code && !isUserMissing(*m_sex, *label.code))
                    sexes.push_back(*label.code);
            // Each column's base sums all codes of the row variable, its user-missing ones
            // included.
            std::map<double, int> columnTotals;
            for (const auto& [key, cases] : c.bySex)
                columnTotals[key.second] += cases;
            const int columns = 2 + static_cast<int>(sexes.size());
            Grid grid(3 + static_cast<int>(c.counts.size()), columns);
            grid.set(0, 2, m_sex->labelDe);
            grid.setRow(1, {QStringLiteral("Wert"), QStringLiteral("Label")});
            for (std::size_t s = 0; s < sexes.size(); ++s)
                grid.set(1, 2 + static_cast<int>(s), labelOf(*m_sex, sexes[s]));
            grid.centreRow(0);
            grid.centreRow(1);
            grid.setWidth(1, 2800);
            grid.setColumnAlignment(1, 1);
            int r = 2;
            for (const auto& [code, cases] : c.counts) {
                grid.setRow(r, {codeText(code), labelOf(v, code)});
                for (std::size_t s = 0; s < sexes.size(); ++s) {
                    // A pair that never occurred has no entry and counts as 0 cases, shown as
                    // "0,0" if the column has others.
                    const auto found = c.bySex.find({code, sexes[s]});
                    grid.set(r, 2 + static_cast<int>(s),
                             percent(found == c.bySex.end() ? 0 : found->second, columnTotals[sexes[s]]));
                }
                ++r;
            }
            grid.setRow(r, {QStringLiteral("Summe")});
            // Gives "100,0", or an empty text for a column without cases.
            for (std::size_t s = 0; s < sexes.size(); ++s)
                grid.set(r, 2 + static_cast<int>(s), percent(columnTotals[sexes[s]], columnTotals[sexes[s]]));
            storeTable(result,
                       {analysisTitle(analysis::AnalysisKind::Crosstab, m_study, v, m_sex, 0, QStringLiteral("wgt_re")),
                        rs::TableKind::Crosstab,
                        rs::displayModeLetter(1), rs::countFlag(false, false), QStringLiteral("wgt_re")},
                       grid);
        }
        // Adds the graph fields only, so the first variable keeps its table beside the chart.
        if (n == 0 || n == 2)
            storeChart(result, v, c.counts);
    }
    return results;
}

} // namespace vty::samplegen
