/*
 * Turns a chart request into a page of title, live chart and optional explanation, planned in
 * twips and shown by Qt widgets in pixels. build() lets buildChart() decide the outcome and
 * showChartOnPage() fill the scene and plan the page, while layOut() plans again through
 * placeChart() when just the measures change. Both store the metrics first, because place() and
 * showStoredGraph() read them, and both end up moving the widgets through place(). m_explained
 * remembers between these calls whether the chart has an explanation. graphToStore() reads the
 * live chart; showStoredGraph() swaps in a stored one for the length of a callback.
 */
#include "charttab.h"

#include "chartpage.h"
#include "twipunits.h"

#include <QFontMetrics>
#include <QLabel>
#include <QScrollArea>

namespace vty::analysis {

namespace {

using ui::pixelsToTwips;
using ui::twipsToPixels;

} // namespace

ChartTab::ChartTab(QWidget* parent)
    : QWidget(parent), m_title(new QLabel(this)), m_explanationArea(new QScrollArea(this)),
      m_explanation(new QLabel), m_area(new QWidget(this)), m_chart(new ChartPicture(m_area)), m_stored(new QLabel(this))
{
    m_title->setObjectName(QStringLiteral("UniLabel1"));
    m_title->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_explanation->setObjectName(QStringLiteral("txtExplain"));
    m_explanation->setWordWrap(false);
    m_explanation->setTextFormat(Qt::PlainText);
    m_explanation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The label was created without a parent; the scroll area takes ownership of it here.
    m_explanationArea->setWidget(m_explanation);
    m_explanationArea->setFrameShape(QFrame::NoFrame);
    m_explanationArea->setWidgetResizable(false);
    m_explanationArea->hide();
    m_area->setObjectName(QStringLiteral("picChart"));
    m_area->setAutoFillBackground(true);
    m_area->hide();
    m_stored->setObjectName(QStringLiteral("Picture1"));
    m_stored->setProperty("vtyNoLocalise", true); // shows a picture, never a text
    m_stored->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_stored->hide();
    // The selected part is read when the double-click arrives, so listeners get the selection as
    // it is at that moment.
    connect(m_chart, &ChartPicture::doubleClicked, this, [this] { emit chartDoubleClicked(m_chart->selectedPart()); });
}

// Measures with the label's own font and breaks lines at CR LF alone, so the text must use that
// line end. For "a\r\nb\r\n" the split gives three lines, the last one empty, and the height is
// three line spacings.
QSize ChartTab::explanationSize(const QString& text) const
{
    const QFontMetrics metrics(m_explanation->font());
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    // The last line break leaves an empty line, which counts in the height.
    const int height = static_cast<int>(lines.size()) * metrics.lineSpacing();
    // The 8 and 4 extra pixels are added before the conversion, so that they leave the same room
    // around the text whatever the font.
    return {pixelsToTwips(width + 8), pixelsToTwips(height + 4)};
}

// Hides the chart for outcomes other than Chart and NotCharted, and clears the title just when the
// builder asks for it. For a chart, the texts are set before place() runs, so the explanation
// label already has its final size when its scroll area is shown.
ChartBuild::Outcome ChartTab::build(const ChartRequest& request, const ChartPageMetrics& metrics)
{
    const ChartBuild built = buildChart(request);
    m_metrics = metrics;
    m_metrics.titleHeight = pixelsToTwips(m_title->sizeHint().height());
    switch (built.outcome) {
    case ChartBuild::Outcome::NotCharted:
        return built.outcome; // nothing of the tab changes
    case ChartBuild::Outcome::Chart:
        break;
    default:
        if (built.clearTitle)
            m_title->clear();
        hideChart();
        return built.outcome;
    }
    m_title->setText(built.model.title);
    // A selection left from the previous chart could name a series that the new one does not have.
    m_chart->clearSelection();
    // The page layout depends on the size of the explanation, whose text is settled inside the
    // call; the callback lets it be measured there with this tab's label font.
    const ChartPageLayout page = showChartOnPage(
        m_chart->chartScene(), built.model, m_metrics, [this](const QString& text) { return explanationSize(text); });
    m_explained = page.placement.explanation.has_value();
    m_explanation->setText(page.model.explanation);
    m_explanation->adjustSize();
    m_startRow = built.startRow.value_or(0);
    // Unlike the row, the column keeps its former value when this chart has none, so it still
    // tells of the last chart that had one.
    if (built.startColumn)
        m_startColumn = built.startColumn;
    place(page.placement);
    m_area->show();
    return built.outcome;
}

// Plans the page from the new metrics and the texts already shown; the chart is resized, not built
// again, so changes made to it afterwards survive.
void ChartTab::layOut(const ChartPageMetrics& metrics)
{
    m_metrics = metrics;
    m_metrics.titleHeight = pixelsToTwips(m_title->sizeHint().height());
    // The caller's metrics need not know the explanation, so its size is measured again from the
    // label's text before the placement is computed.
    if (m_explained) {
        const QSize size = explanationSize(m_explanation->text());
        m_metrics.explanationWidth = size.width();
        m_metrics.explanationHeight = size.height();
    }
    const ChartPlacement placement = placeChart(m_metrics, m_explained);
    place(placement);
    // isVisible() is false while the whole tab is in the background; the second test makes a chart
    // there follow the new size too.
    if (m_area->isVisible() || m_chart->chartScene().hasChart())
        m_chart->chartScene().setSize(QSizeF(pixelsOf(placement.picture)));
}

void ChartTab::place(const ChartPlacement& placement)
{
    // Positions are measured over the tab control, strip of tabs included;
    // this page begins below the strip.
    const int strip = m_metrics.tabStripHeight;
    // The width is held at 1 pixel or more, since a very narrow window would make the subtraction
    // negative.
    m_title->setGeometry(twipsToPixels(50), 0, std::max(twipsToPixels(m_metrics.formWidth - 100), 1), twipsToPixels(m_metrics.titleHeight));
    const QSize size = pixelsOf(placement.picture);
    m_area->setGeometry(twipsToPixels(placement.picture.left), twipsToPixels(placement.picture.top - strip), size.width(), size.height());
    m_chart->setGeometry(0, 0, size.width(), size.height());
    if (placement.explanation) {
        const TwipsRect& e = *placement.explanation;
        m_explanationArea->setGeometry(twipsToPixels(e.left), twipsToPixels(e.top - strip), std::max(twipsToPixels(e.width), 1), std::max(twipsToPixels(e.height), 1));
        // Scroll bars are allowed just when the placement says that the text does not fit;
        // otherwise a rounding difference of a pixel could bring them up.
        m_explanationArea->setHorizontalScrollBarPolicy(placement.explanationScrolls ? Qt::ScrollBarAsNeeded
                                                                                    : Qt::ScrollBarAlwaysOff);
        m_explanationArea->setVerticalScrollBarPolicy(placement.explanationScrolls ? Qt::ScrollBarAsNeeded
                                                                                  : Qt::ScrollBarAlwaysOff);
        m_explanation->show(); // the window's tab switch may have hidden the label
        m_explanationArea->show();
    } else {
        m_explanationArea->hide();
    }
}

// The scene keeps its chart; resetting m_explained makes a later layOut() plan the page without an
// explanation.
void ChartTab::hideChart()
{
    m_area->hide();
    m_explanationArea->hide();
    m_explained = false;
}

bool ChartTab::chartShown() const
{
    // isHidden() reports an explicit hide() of the area itself, so a chart on a tab in the
    // background still counts as shown and can be stored.
    return !m_area->isHidden() && m_chart->chartScene().hasChart();
}

GraphToStore ChartTab::graphToStore() const
{
    GraphToStore graph;
    graph.shown = chartShown();
    if (!graph.shown)
        return graph;
    const ChartScene& scene = m_chart->chartScene();
    graph.picture = scene.render();
    graph.title = m_title->text();
    // The stored size comes from the rendered picture and not from the widget, so picture and
    // measures agree.
    graph.widthTwips = pixelsToTwips(graph.picture.width());
    graph.heightTwips = pixelsToTwips(graph.picture.height());
    graph.explanation = m_explained ? m_explanation->text() : QString();
    return graph;
}

// Saves what the live page shows, replaces it, runs the callback and puts everything back. The
// stored picture is on view just until the callback returns, so the callback has to block for as
// long as it should be seen.
void ChartTab::showStoredGraph(const LoadedGraph& stored, const std::function<void()>& whileShown)
{
    const QString title = m_title->text();
    const bool explanationShown = !m_explanationArea->isHidden();
    const QString explanation = m_explanation->text();
    const QRect explanationPlace = m_explanationArea->geometry();
    const bool areaShown = !m_area->isHidden();

    m_stored->setPixmap(QPixmap::fromImage(stored.picture));
    QRect place(0, m_area->y(), twipsToPixels(stored.widthTwips), twipsToPixels(stored.heightTwips));
    if (!stored.explanation.isEmpty()) {
        m_explanation->setText(stored.explanation);
        m_explanation->adjustSize();
        const QSize size = m_explanation->size();
        // Centres the explanation in the tab's height, then takes off the tab strip because this
        // page begins below it. With a tab of 400 pixels, a label of 100 and a strip of 20, the
        // top is 150 - 20 = 130; a label too tall for that starts at 0.
        m_explanationArea->setGeometry(twipsToPixels(200), std::max((twipsToPixels(m_metrics.tabHeight) - size.height()) / 2 - twipsToPixels(m_metrics.tabStripHeight), 0),
                                       size.width(), size.height());
        m_explanationArea->show();
        // Of the 300 twips, 200 are the margin left of the explanation and 100 the gap between it
        // and the picture.
        place.translate(size.width() + twipsToPixels(300), 0);
    }
    m_stored->setGeometry(place);
    m_title->setText(stored.title);
    m_stored->show();
    m_area->hide();
    if (whileShown)
        whileShown();
    m_stored->hide();
    m_stored->clear();
    m_area->setVisible(areaShown);
    m_title->setText(title);
    // The explanation is put back under the same condition under which it was replaced above.
    if (!stored.explanation.isEmpty()) {
        m_explanation->setText(explanation);
        m_explanation->adjustSize();
        m_explanationArea->setGeometry(explanationPlace);
        m_explanationArea->setVisible(explanationShown);
    }
}

} // namespace vty::analysis
