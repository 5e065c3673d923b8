/*
 * Shows one attachment of a variable at a time: a picture painted by the area itself, or a stored
 * table in a grid. Outside code calls resetTab() and then fills the area with setPicture(),
 * showTable() or showGraphTexts(); the viewer holds zoom and drag and yields the picture's
 * rectangle for painting. Layout values are in twips and widgets in pixels, so sizes are converted
 * at each crossing. Changes made by the program block the signals of the tab strip and slider, so
 * that they do not pass for the user's.
 */
#include "attachmentarea.h"

#include "browsertwips.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QTabBar>
#include <QTableView>

#include <algorithm>

namespace vty::browser {

namespace {

// Pane 1 keeps the bare name and pane 2 gets a "2" at the end: "picShowCard" and "picShowCard2".
QString named(const char* base, int pane)
{
    return QLatin1String(base) + (pane == 2 ? QStringLiteral("2") : QString());
}

QLabel* plainLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setProperty("vtyNoLocalise", true); // the pane fills it
    return label;
}

} // namespace

// The stored table as the grid shows it: header rows and columns shaded and
// not selectable, every cell aligned by the layout.
class StoredTableModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // A full reset, because the new table may have other numbers of rows and columns than the
    // last.
    void setDisplay(const StoredTableDisplay& display)
    {
        beginResetModel();
        m_display = display;
        endResetModel();
    }

    // A table has no child rows, so a valid parent yields 0 here and in columnCount().
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_display.content.rows; }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : m_display.content.columns;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        const int r = index.row();
        const int c = index.column();
        switch (role) {
        case Qt::DisplayRole:
            return m_display.content.cell(r, c);
        case Qt::TextAlignmentRole:
            // The alignment depends on the cell's text as well as on the layout's code for it.
            return QVariant::fromValue(
                qtAlignment(cellAlignmentCode(m_display.layout, m_display.layoutGiven, r, c), m_display.content.cell(r, c)));
        case Qt::BackgroundRole:
            return isFixed(r, c) ? QVariant(QPalette().button()) : QVariant();
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        return isFixed(index.row(), index.column()) ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

private:
    // A cell is fixed by its row or its column. With 1 fixed row and 2 fixed columns, (0,5) and
    // (3,1) are fixed and (1,2) is not.
    bool isFixed(int r, int c) const { return r < m_display.fixedRows || c < m_display.fixedColumns; }
    StoredTableDisplay m_display;
};

AttachmentArea::AttachmentArea(int pane, QWidget* parent) : QFrame(parent)
{
    setObjectName(named("picShowCard", pane));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(named("tabShowCard", pane));
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(false);
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { height: %1px; padding: 0px 8px; }").arg(twipsToPixels(kTabHeight) - 2));
    for (const char* caption : {"ShowCard", "Table", "Graph"})
        m_tabs->addTab(QString::fromLatin1(caption));
    // Connected after the tabs are added, because the first addTab() already makes tab 0 current
    // and emits currentChanged.
    connect(m_tabs, &QTabBar::currentChanged, this, &AttachmentArea::onTabChanged);

    m_slider = new QSlider(Qt::Vertical, this);
    m_slider->setObjectName(named("sldShowCard", pane));
    m_slider->setRange(kSliderMinimum, kSliderMaximum);
    m_slider->setSingleStep(kSliderSmallStep);
    m_slider->setPageStep(kSliderLargeStep);
    m_slider->setTickPosition(QSlider::NoTicks);
    m_slider->setInvertedAppearance(true); // the smallest zoom at the top
    // Takes the viewer's starting zoom before the signal is connected, so the viewer is not told
    // its own value.
    m_slider->setValue(m_viewer.sliderValue());
    connect(m_slider, &QSlider::valueChanged, this, &AttachmentArea::onSliderChanged);

    m_model = new StoredTableModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(named("mfgTable", pane));
    m_grid->setModel(m_model);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->setDefaultSectionSize(twipsToPixels(240) + 2);
    m_grid->horizontalHeader()->setDefaultSectionSize(twipsToPixels(1000));

    m_title = plainLabel(named("lblTableTitle", pane), this);
    m_values = plainLabel(named("lblTableValues", pane), this);
    m_explain = plainLabel(named("lblGraphExplain", pane), this);
    m_explain->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // As a window loads: the first tab, no tab available, no grid or labels.
    for (AttachmentTab tab : {AttachmentTab::ShowCard, AttachmentTab::Table, AttachmentTab::Graph})
        setAvailable(tab, false);
    m_grid->hide();
    m_title->hide();
    m_values->hide();
    m_explain->hide();
}

AttachmentArea::~AttachmentArea() = default;

void AttachmentArea::setTabCaptions(const QString& showCard, const QString& table, const QString& graph)
{
    m_tabs->setTabText(0, showCard);
    m_tabs->setTabText(1, table);
    m_tabs->setTabText(2, graph);
}

AttachmentTab AttachmentArea::selectedTab() const
{
    // The tab numbers and the AttachmentTab values must stay in the same order; m_available is
    // indexed by them too.
    return static_cast<AttachmentTab>(m_tabs->currentIndex());
}

void AttachmentArea::showTab(AttachmentTab tab)
{
    // Without the block onTabChanged() would run, record this tab as the user's choice and emit
    // tabClicked.
    const QSignalBlocker block(m_tabs);
    // Kept in step with the strip, because onTabChanged() returns to this tab when the user picks
    // an unavailable one.
    m_shownTab = static_cast<int>(tab);
    m_tabs->setCurrentIndex(m_shownTab);
}

void AttachmentArea::setAvailable(AttachmentTab tab, bool available)
{
    m_available[static_cast<size_t>(tab)] = available;
    showTabAvailability(static_cast<int>(tab));
}

// Only the text colour shows that a tab is unavailable. The tab itself stays enabled in the strip,
// and onTabChanged() turns the choice down.
void AttachmentArea::showTabAvailability(int index)
{
    const QPalette::ColorGroup group = m_available[static_cast<size_t>(index)] ? QPalette::Active : QPalette::Disabled;
    m_tabs->setTabTextColor(index, palette().color(group, QPalette::WindowText));
}

void AttachmentArea::onTabChanged(int index)
{
    // QTabBar reports -1 when no tab is current, which must not reach the array index below.
    if (index < 0 || index > 2)
        return;
    if (!m_available[static_cast<size_t>(index)]) {
        // An unavailable tab cannot be chosen: the strip stays where it was.
        QSignalBlocker block(m_tabs);
        // With tab 0 shown and tab 2 unavailable, a click on 2 ends at 0 again, with m_chosenTab
        // unchanged and no tabClicked.
        m_tabs->setCurrentIndex(m_shownTab);
        return;
    }
    // Both members are set before the signal, so a receiver that asks for chosenTab() gets the new
    // tab.
    m_shownTab = index;
    m_chosenTab = static_cast<AttachmentTab>(index);
    emit tabClicked(index);
}

void AttachmentArea::resetTab(AttachmentTab tab)
{
    // Set first, because placeTableLabels() below lays out the title by this tab and not by the
    // strip's.
    m_labelsTab = tab;
    m_grid->hide();
    m_explain->hide();
    switch (tab) {
    case AttachmentTab::ShowCard:
        m_slider->show();
        m_title->hide();
        m_values->hide();
        break;
    case AttachmentTab::Table:
        m_slider->hide();
        m_title->clear();
        m_values->clear();
        break;
    case AttachmentTab::Graph:
        m_slider->show();
        m_title->clear();
        m_title->show();
        m_values->hide();
        break;
    }
    placeTableLabels();
    setPicture({});
    setTag({});
    update();
}

void AttachmentArea::setTag(const QString& tag)
{
    m_tag = tag;
    // The viewer serves only while there is a tag, so an empty one also switches it off.
    m_viewer.setServing(!tag.isEmpty());
}

void AttachmentArea::setPicture(const QImage& picture)
{
    m_picture = picture;
    // isHidden() asks for the label's own state, so the test also holds while the whole area is
    // not on screen.
    if (!m_explain->isHidden())
        placeExplanation(); // a chart's size decides where its explanation goes
    update();
}

void AttachmentArea::showTable(const StoredTableDisplay& display, const QString& valuesCaption)
{
    // The model comes before the sizes below, since a header can only resize sections it already
    // has.
    m_model->setDisplay(display);
    m_title->setText(display.title);
    m_values->setText(valuesCaption);
    // For a rejected table the values label keeps the visibility it had.
    if (!display.rejected)
        m_values->setVisible(display.valuesVisible);
    // Follows the text and visibility of the values label, because both decide how far the title
    // moves.
    placeTableLabels();
    if (display.layoutGiven) {
        const auto& l = display.layout;
        // Stops at the shorter of table and width list; columns without a width of their own keep
        // the one they have. The rows below work the same way.
        for (int c = 0; c < display.content.columns && static_cast<size_t>(c) < l.columnWidths.size(); ++c)
            m_grid->setColumnWidth(c, twipsToPixels(l.columnWidths[static_cast<size_t>(c)]));
        for (int r = 0; r < display.content.rows && static_cast<size_t>(r) < l.rowHeights.size(); ++r)
            m_grid->setRowHeight(r, twipsToPixels(l.rowHeights[static_cast<size_t>(r)]));
    }
}

void AttachmentArea::showGraphTexts(const QString& title, const QString& explanation)
{
    m_title->setText(title);
    // The title may wrap to more lines, and its height decides where the chart begins, so it is
    // placed before the explanation.
    placeTableLabels();
    if (explanation.isEmpty()) {
        m_explain->hide();
        return;
    }
    m_explain->setText(explanation);
    // Size and visibility both enter chartPlaces(), so the label is sized and shown before
    // placeExplanation() runs.
    m_explain->adjustSize();
    m_explain->show();
    placeExplanation();
    update();
}

ChartPlaces AttachmentArea::chartPlaces() const
{
    ChartArea chart;
    // The slider's strip is not available to the chart. An area narrower than the slider gives 0,
    // not a negative width.
    chart.width = std::max<double>(pixelsToTwips(width()) - pixelsToTwips(m_slider->width()), 0.0);
    chart.height = pixelsToTwips(height());
    PictureFrame home;
    home.graphTab = true;
    home.titleHeight = pixelsToTwips(m_title->height());
    home.tabHeight = kTabHeight;
    chart.top = home.homeTop();
    chart.explanationVisible = selectedTab() == AttachmentTab::Graph && !m_explain->isHidden();
    chart.explanationWidth = pixelsToTwips(m_explain->width());
    chart.explanationHeight = pixelsToTwips(m_explain->height());
    // The qualifier is needed because this method hides the free function of the same name.
    return browser::chartPlaces(naturalSizeHimetric(m_picture), chart);
}

void AttachmentArea::placeExplanation()
{
    if (selectedTab() == AttachmentTab::Graph) {
        const ChartPlaces places = chartPlaces();
        m_explain->move(twipsToPixels(places.explanationLeft), twipsToPixels(places.explanationTop));
        return;
    }
    // Off the graph tab the explanation stands at a fixed left edge, its top placed by the height
    // of the values label: 3000 twips of area and 240 of label give 1380.
    const double top = (pixelsToTwips(height()) - pixelsToTwips(m_values->height())) / 2.0;
    m_explain->move(twipsToPixels(kExplanationLeft), twipsToPixels(top));
}

void AttachmentArea::applyLayout(const PaneLayout& layout)
{
    m_tabs->setGeometry(toPixels(layout.tab));
    // The slider has to be in place before placeTableLabels(), which ends a chart's title at the
    // slider's left edge.
    m_slider->setGeometry(toPixels(layout.slider));
    // The layout's places are kept, so that the labels can be placed anew whenever their texts
    // change, without a new layout.
    m_valuesPlace = toPixels(layout.tableValues);
    m_titlePlace = toPixels(layout.tableTitle);
    placeTableLabels();
    m_grid->setGeometry(toPixels(layout.table));
    {
        // The value comes from the viewer, so it must not return to it as a zoom by the user.
        QSignalBlocker block(m_slider);
        m_slider->setValue(m_viewer.sliderValue());
    }
    if (!m_explain->isHidden())
        placeExplanation();
    // Keeps the strip and slider above the grid and labels where they overlap.
    m_tabs->raise();
    m_slider->raise();
    update();
}

// The crosstab's display variant keeps its place, or as much room as its
// text needs when that is more ("column percentages"); the title begins a
// little after it, so that the two never run into each other. A chart has
// no display variant: its title takes that room too, ends before the zoom
// slider and wraps to as many lines as it needs (the picture begins below).
void AttachmentArea::placeTableLabels()
{
    constexpr int kGap = 6;
    const bool chart = m_labelsTab == AttachmentTab::Graph;
    // Wrapping is set before the height is asked for, since heightForWidth() is only meaningful
    // for a wrapping label.
    m_title->setWordWrap(chart);
    if (chart) {
        const int left = m_valuesPlace.left();
        // With the slider at 400 and the left edge at 10 the title is 384 wide. A very narrow area
        // still gives 1.
        const int width = std::max(m_slider->geometry().left() - kGap - left, 1);
        m_title->setGeometry(left, m_titlePlace.top(), width, std::max(m_titlePlace.height(), m_title->heightForWidth(width)));
        return;
    }
    int shift = 0;
    // A text 130 wide in a place of 100 gives a shift of 36: the caption grows to 136 and the
    // title starts 36 further right, its right edge unchanged. A text of 90 fits with its gap and
    // shifts nothing.
    if (!m_values->isHidden() && !m_values->text().isEmpty())
        shift = std::max(0, m_values->fontMetrics().horizontalAdvance(m_values->text()) + kGap - m_valuesPlace.width());
    m_values->setGeometry(m_valuesPlace.adjusted(0, 0, shift, 0));
    m_title->setGeometry(m_titlePlace.adjusted(shift, 0, 0, 0));
}

QRectF AttachmentArea::pictureRectPixels() const
{
    PictureFrame frame;
    frame.explanationVisible = !m_explain->isHidden();
    frame.explanationWidth = pixelsToTwips(m_explain->width());
    frame.graphTab = selectedTab() == AttachmentTab::Graph;
    frame.titleHeight = pixelsToTwips(m_title->height());
    frame.tabHeight = kTabHeight;
    if (frame.graphTab) {
        // The chart beside its explanation, or above it across the width.
        const ChartPlaces places = chartPlaces();
        // On the graph tab only an explanation beside the chart counts as visible to the viewer;
        // one below it is already accounted for in the room's size.
        frame.explanationVisible = places.besideExplanation;
        frame.roomWidth = places.roomWidth;
        frame.roomHeight = places.roomHeight;
    }
    const PictureRect r = m_viewer.pictureRect(m_picture, frame);
    return {ui::fractionalPixels(r.left), ui::fractionalPixels(r.top), ui::fractionalPixels(r.width), ui::fractionalPixels(r.height)};
}

void AttachmentArea::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    // A zoomed or dragged picture can be larger than the area; the clip keeps it off the frame.
    painter.setClipRect(contentsRect());
    // Smooth scaling is left out during a drag, where each move repaints the picture.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !m_viewer.dragging());
    painter.drawImage(pictureRectPixels(), m_picture);
}

void AttachmentArea::mousePressEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    // The closed hand appears only if the viewer accepts the press as the start of a drag.
    if (m_viewer.press(pixelsToTwips(p.x()), pixelsToTwips(p.y())))
        setCursor(Qt::ClosedHandCursor);
    QFrame::mousePressEvent(event);
}

void AttachmentArea::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    if (m_viewer.move(pixelsToTwips(p.x()), pixelsToTwips(p.y())))
        update();
    QFrame::mouseMoveEvent(event);
}

void AttachmentArea::mouseReleaseEvent(QMouseEvent* event)
{
    m_viewer.release();
    unsetCursor();
    // Repaints once more after release() so that the picture left coarse by the drag is drawn
    // smoothly.
    update();
    QFrame::mouseReleaseEvent(event);
}

void AttachmentArea::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_viewer.reset()) {
        // The viewer has already reset its zoom; the slider only follows, without reporting a
        // move.
        QSignalBlocker block(m_slider);
        m_slider->setValue(m_viewer.sliderValue());
        update();
    }
    QFrame::mouseDoubleClickEvent(event);
}

void AttachmentArea::onSliderChanged(int value)
{
    // Repaints only when the viewer reports that the new value matters to the picture.
    if (m_viewer.sliderMoved(value))
        update();
}

} // namespace vty::browser
