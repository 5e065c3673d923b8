/*
 * Builds and runs the chart options dialog. On opening, the target's snapshot becomes a form, and
 * the form fills the controls. Changes to series and labels go into the form at once, while
 * titles, scale and explanation are collected from their boxes on OK. OK then turns the form and
 * the opening snapshot into an edit, which the target carries out unless the scale is refused. The
 * series list decides which setting the pattern, colour and sample controls work on. The functions
 * at the end pick the chart and register the dialog's openers.
 */
#include "frmgraphicoptions.h"

#include "charts/chartpainting.h"
#include "codebooksession.h"
#include "ctrlprops.h"
#include "formnames.h"
#include "messagebox.h"
#include "programinfo.h"
#include "texttable.h"
#include "twipunits.h"
#include "windowopeners.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QAbstractItemView>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

namespace vty::chartoptions {

namespace {

using ui::twipsRect;

// Handing the widget back lets a control be created, named, positioned and stored in its member in
// one expression. The geometry is relative to the parent given at creation, so controls inside the
// series frame count from the frame's corner.
template <class W>
W* place(W* widget, const char* name, const QRect& where)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(where);
    return widget;
}

QLabel* caption(QWidget* parent, const char* name, const QString& text, const QRect& where)
{
    return place(new QLabel(text, parent), name, where);
}

// QColor treats a component outside 0..255 as an invalid colour, so each one is clamped first: 300
// becomes 255 and -5 becomes 0. The setting itself is not changed.
QColor colourOf(const SeriesSetting& s)
{
    return QColor(std::clamp(s.red, 0, 255), std::clamp(s.green, 0, 255), std::clamp(s.blue, 0, 255));
}

} // namespace

// The controls must exist before fill() writes into them. The colour chooser is a replaceable
// function, so a caller can set another one after construction.
frmGraphicOptions::frmGraphicOptions(std::unique_ptr<ChartTarget> target, QWidget* parent)
    : QDialog(parent), m_target(std::move(target))
{
    m_chooseColour = [](const QColor& start, QWidget* owner) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(start, owner);
        // The colour dialog reports Cancel as an invalid colour; it is turned into an empty
        // optional here so that the caller has one plain test.
        if (!chosen.isValid())
            return std::nullopt;
        return chosen;
    };
    buildControls();
    fill();
}

frmGraphicOptions::~frmGraphicOptions() = default;

// Creates the controls as children of the dialog or of the series frame, so Qt deletes them with
// it. The signals are connected last, after the lists have their first entries.
void frmGraphicOptions::buildControls()
{
    setObjectName(windows::kFrmGraphicOptions);
    setWindowTitle(QStringLiteral("Diagramm-Optionen"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(ui::twipsToPixels(6270), ui::twipsToPixels(5040));

    caption(this, "Label6", QStringLiteral("Titel"), twipsRect(120, 120, 1455, 255));
    m_title = place(new QLineEdit(this), "Titel", twipsRect(1680, 120, 4452, 288));
    caption(this, "Label1", QStringLiteral("X-Achse"), twipsRect(120, 480, 1452, 252));
    m_xLabel = place(new QPlainTextEdit(this), "XLabel", twipsRect(1680, 480, 4452, 765));
    m_xLabel->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_xLabel->setTabChangesFocus(true);
    caption(this, "Label2", QStringLiteral("Y-Achse"), twipsRect(120, 1320, 1455, 255));
    m_yLabel = place(new QLineEdit(this), "YLabel", twipsRect(1680, 1320, 4452, 288));
    caption(this, "Label8", QStringLiteral("Skala"), twipsRect(120, 1680, 1455, 255));
    // The scale's captions are a little wider than their neighbours' grid:
    // "von" and "bis" must not be cut in the interface font.
    caption(this, "Label3", QStringLiteral("von"), twipsRect(1680, 1680, 465, 255));
    m_yFrom = place(new QLineEdit(this), "YFrom", twipsRect(2160, 1680, 732, 288));
    caption(this, "Label4", QStringLiteral("bis"), twipsRect(3240, 1680, 375, 255));
    m_yTo = place(new QLineEdit(this), "YTo", twipsRect(3720, 1680, 732, 288));
    caption(this, "Label7", QStringLiteral("Schritte"), twipsRect(4530, 1680, 855, 255));
    m_division = place(new QLineEdit(this), "Division", twipsRect(5400, 1680, 732, 288));
    m_automatic = place(new QCheckBox(QStringLiteral("automatisch"), this), "chkFromToAuto", twipsRect(1680, 2040, 2160, 252));
    caption(this, "Label9", QStringLiteral("Gruppen"), twipsRect(120, 2400, 1455, 255));
    m_groups = place(new QComboBox(this), "cmbSerie2", twipsRect(1680, 2400, 3135, 315));
    m_groups->setProperty("Tag", QStringLiteral("user_defined"));
    m_renameGroup = place(new QPushButton(QStringLiteral("Label"), this), "cmdLabel2", twipsRect(4920, 2400, 975, 372));
    // The explanation box covers the same place as the group list and its button; showFields()
    // makes one or the other visible.
    m_explanation = place(new QPlainTextEdit(this), "txtExplain", twipsRect(1680, 2400, 4452, 525));
    m_explanation->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_explanation->setTabChangesFocus(true);
    m_explanation->hide();

    m_frame = place(new QGroupBox(QStringLiteral("Serie"), this), "Serie", twipsRect(120, 3000, 6015, 1455));
    m_series = place(new QComboBox(m_frame), "cmbSerie", twipsRect(1560, 240, 3135, 315));
    m_series->setProperty("Tag", QStringLiteral("user_defined"));
    m_renameSeries = place(new QPushButton(QStringLiteral("Label"), m_frame), "Label", twipsRect(4800, 240, 975, 372));
    m_patternSwitch = place(new QCheckBox(QStringLiteral("Muster"), m_frame), "PatternOrColor", twipsRect(1560, 600, 1095, 252));
    m_patterns = place(new QComboBox(m_frame), "cmbPattern", twipsRect(1560, 960, 2535, 315));
    m_patterns->addItems(patternNames());
    m_sample = place(new QLabel(m_frame), "BspChart1", twipsRect(4200, 960, 375, 375));
    m_sample->setProperty("vtyNoLocalise", true);
    m_colour = place(new QPushButton(QStringLiteral("Farbe"), m_frame), "cmd_Color", twipsRect(4800, 960, 975, 372));
    m_cancel = place(new QPushButton(QStringLiteral("Abbrechen"), this), "cmd_Cancel", twipsRect(3600, 4560, 1212, 372));
    m_ok = place(new QPushButton(QStringLiteral("OK"), this), "cmd_OK", twipsRect(4920, 4560, 1212, 372));
    // Neither button answers Enter or Escape on its own.
    m_ok->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in a text box
    // could press one of these as well.
    m_renameGroup->setAutoDefault(false);
    m_renameSeries->setAutoDefault(false);
    m_colour->setAutoDefault(false);

    // Each control is chained to the one before it, so the array is the tab order from top to
    // bottom. A new control has to be entered here at its place.
    QWidget* order[] = {m_title, m_xLabel, m_yLabel, m_yFrom, m_yTo, m_division, m_automatic, m_groups, m_renameGroup,
                        m_explanation, m_series, m_renameSeries, m_patternSwitch, m_patterns, m_colour, m_cancel, m_ok};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Groups, series and patterns are chosen from their lists: a typed
    // character would choose the next entry that begins with it.
    for (QComboBox* list : {m_groups, m_series, m_patterns}) {
        list->installEventFilter(this);
        // While a list is dropped down its view receives the keys, so the filter is needed there
        // as well as on the box.
        list->view()->installEventFilter(this);
    }

    // The choice of signal matters. toggled and currentIndexChanged also report changes made by
    // code, which filling the dialog relies on. activated and clicked report the user's actions
    // only, so showing a series' pattern does not write it back into the form.
    connect(m_automatic, &QCheckBox::toggled, this, [this] { chkFromToAuto_Click(); });
    connect(m_series, &QComboBox::currentIndexChanged, this, [this] { cmbSerie_Click(); });
    connect(m_patterns, &QComboBox::activated, this, [this] { cmbPattern_Click(); });
    connect(m_patternSwitch, &QCheckBox::clicked, this, [this] { PatternOrColor_Click(); });
    connect(m_colour, &QPushButton::clicked, this, [this] { cmd_Color_Click(); });
    connect(m_renameGroup, &QPushButton::clicked, this, [this] {
        // The group list is filled from m_form.groups in the same order, so the list index is also
        // the index in the form.
        rename(m_groups, [this](int at, const QString& name) { m_form.groups[at] = name; });
    });
    connect(m_renameSeries, &QPushButton::clicked, this, [this] {
        rename(m_series, [this](int at, const QString& name) {
            if (at < static_cast<int>(m_form.series.size()))
                m_form.series[static_cast<std::size_t>(at)].label = name;
        });
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ok, &QPushButton::clicked, this, [this] { cmd_OK_Click(); });
}

// Keys are told apart by the text they produce. "a" or a space is printable and is swallowed; the
// arrow keys produce no text, and Enter or Tab a control character, so they pass and the lists
// stay usable from the keyboard.
bool frmGraphicOptions::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        if (!typed.isEmpty() && typed.front().isPrint())
            return true; // no character passes: the entry stays as chosen
    }
    return QDialog::eventFilter(watched, event);
}

// Loads the target once, when the dialog is built. Without a live target the form keeps its
// defaults and the series list stays empty, so selected() gives null and the pattern and colour
// handlers do nothing.
void frmGraphicOptions::fill()
{
    if (!m_target || !m_target->alive()) {
        // No chart to edit: the design content, as it stands.
        m_groups->setEnabled(false);
        m_renameGroup->setEnabled(false);
        m_patterns->setEnabled(false);
        paintSample({});
        return;
    }
    m_snapshot = m_target->snapshot();
    // The default locale writes the scale numbers here and reads them again on OK; the two must
    // agree, or a decimal comma could be misread.
    m_form = loadChartOptions(m_snapshot, QLocale());
    services::SetCtrlProps(this);
    // The names are exchanged before showFields(), because showPatternChoice() checks a code
    // against the number of entries: 18 patterns, but 16 markers.
    if (m_form.markerMode) {
        m_patterns->clear();
        m_patterns->addItems(markerNames(services::session().language()));
    }
    showFields();
}

void frmGraphicOptions::showFields()
{
    // Adding the first item to an empty list makes it current and raises the series handler. The
    // flag keeps that handler from overwriting m_form.selectedSeries while the list is still being
    // filled.
    m_filling = true;
    m_title->setText(m_form.title);
    m_xLabel->setPlainText(m_form.xLabel);
    m_yLabel->setText(m_form.yLabel);
    m_yFrom->setText(m_form.yFrom);
    m_yTo->setText(m_form.yTo);
    m_division->setText(m_form.division);
    m_automatic->setChecked(m_form.automaticScale);
    // Called directly because setChecked() sends no signal when the box already has that state,
    // and the scale boxes would then keep their old enabled state.
    chkFromToAuto_Click();

    const bool explanation = m_form.groupRow == GroupRow::Explanation;
    m_explanation->setVisible(explanation);
    m_explanation->setPlainText(m_form.explanation);
    m_groups->setVisible(!explanation);
    m_renameGroup->setVisible(!explanation);
    m_groups->setEnabled(m_form.groupRow == GroupRow::Groups);
    m_renameGroup->setEnabled(m_form.groupRow == GroupRow::Groups);
    m_groups->clear();
    m_groups->addItems(m_form.groups);

    m_series->clear();
    for (const SeriesSetting& s : m_form.series)
        m_series->addItem(s.label);
    // Clearing the choice first makes the series' Click run even when the
    // list has already chosen its first entry; that Click notes the index,
    // so the wanted one is kept apart.
    const int wanted = m_form.selectedSeries;
    // The guard has to be lifted before the choice is made, since the handler it blocks is what
    // shows the series. With three series and 1 wanted, the index goes from 0 to -1 to 1, and the
    // last step fills the pattern controls and the sample.
    m_filling = false;
    m_series->setCurrentIndex(-1);
    m_series->setCurrentIndex(wanted);
    // A chart without series raises no handler that would draw, so the empty sample is painted
    // here.
    if (wanted < 0) {
        m_patterns->setEnabled(false);
        paintSample({});
    }
}

// Collects the fields that have no handler storing their text. Group and series labels, patterns
// and colours are left out because the form already holds them. The scale boxes are read even when
// disabled; automaticScale tells whether they count.
void frmGraphicOptions::readFields()
{
    m_form.title = m_title->text();
    m_form.xLabel = m_xLabel->toPlainText();
    m_form.yLabel = m_yLabel->text();
    m_form.yFrom = m_yFrom->text();
    m_form.yTo = m_yTo->text();
    m_form.division = m_division->text();
    m_form.automaticScale = m_automatic->isChecked();
    m_form.explanation = m_explanation->toPlainText();
}

// The pointer leads into m_form.series, so a change made through it is a change of the form. It
// must not be kept across anything that resizes the vector.
SeriesSetting* frmGraphicOptions::selected()
{
    const int at = m_series->currentIndex();
    if (at < 0 || at >= static_cast<int>(m_form.series.size()))
        return nullptr;
    return &m_form.series[static_cast<std::size_t>(at)];
}

// Disabling leaves the typed numbers in place, so switching to automatic and back loses nothing.
void frmGraphicOptions::chkFromToAuto_Click()
{
    const bool fixed = !m_automatic->isChecked();
    m_yFrom->setEnabled(fixed);
    m_yTo->setEnabled(fixed);
    m_division->setEnabled(fixed);
}

// Brings the pattern switch, the pattern list and the sample in line with the newly chosen series.
// The series left behind needs no saving, as its changes were stored when they were made.
void frmGraphicOptions::cmbSerie_Click()
{
    if (m_filling)
        return;
    m_form.selectedSeries = m_series->currentIndex();
    const SeriesSetting* s = selected();
    if (!s)
        return;
    // setChecked() does not raise clicked, so PatternOrColor_Click() does not run and the form is
    // not written from here.
    m_patternSwitch->setChecked(s->pattern);
    showPatternChoice(*s);
    paintSample(*s);
}

// Selects the series' pattern, or nothing when it has a plain colour or a code outside the list.
// With 18 patterns, code 17 is selected while 18 or -1 shows the placeholder. The list stays
// usable in that last case as long as the pattern switch is on, so that a valid entry can be
// chosen.
void frmGraphicOptions::showPatternChoice(const SeriesSetting& s)
{
    m_patterns->setPlaceholderText(noPatternText(services::session().language()));
    if (s.pattern && s.patternCode >= 0 && s.patternCode < m_patterns->count()) {
        m_patterns->setCurrentIndex(s.patternCode);
        m_patterns->setEnabled(true);
    } else {
        m_patterns->setCurrentIndex(-1);
        m_patterns->setEnabled(s.pattern);
    }
}

void frmGraphicOptions::cmbPattern_Click()
{
    SeriesSetting* s = selected();
    if (!s || m_patterns->currentIndex() < 0)
        return;
    // List positions and pattern codes both count from 0, so the index is stored as it is; in
    // marker mode it is the marker style.
    s->patternCode = m_patterns->currentIndex();
    paintSample(*s);
}

void frmGraphicOptions::PatternOrColor_Click()
{
    SeriesSetting* s = selected();
    if (!s)
        return;
    // Only the switch changes. patternCode is kept while the plain colour is used, so turning the
    // pattern on again brings back the earlier choice.
    s->pattern = m_patternSwitch->isChecked();
    showPatternChoice(*s);
    paintSample(*s);
}

void frmGraphicOptions::cmd_Color_Click()
{
    SeriesSetting* s = selected();
    if (!s)
        return;
    // The chooser starts from the clamped colour, but the stored components change only when a
    // colour is confirmed.
    const std::optional<QColor> chosen = m_chooseColour(colourOf(*s), this);
    if (!chosen)
        return; // cancelled: nothing changes
    s->red = chosen->red();
    s->green = chosen->green();
    s->blue = chosen->blue();
    paintSample(*s);
}

// Shared by the group and the series button: the list supplies the position and the old text, and
// store writes the new name into the matching part of the form. Both are updated together, because
// OK takes the names from the form and not from the list.
void frmGraphicOptions::rename(QComboBox* list, const std::function<void(int, const QString&)>& store)
{
    const int at = list->currentIndex();
    if (at < 0)
        return; // nothing chosen to rename
    const bool english = services::session().language() == ui::Language::English;
    const std::optional<QString> answer = ui::messageService().askText(
        {english ? QStringLiteral("Enter a new Label: ") : QStringLiteral("Geben Sie einen neuen Label ein: "),
         english ? QStringLiteral("Change Label") : QStringLiteral("Label ändern"), list->currentText()});
    // Cancel and an empty answer both keep the old label, so a label cannot be emptied this way.
    if (!answer || answer->isEmpty())
        return;
    store(at, *answer);
    // Changing the text leaves the current index as it is, so the series handler does not run
    // again.
    list->setItemText(at, *answer);
}

// Draws into an image of the label's size and shows it as a pixmap. Whether there is anything to
// draw depends on selected(), not on the argument: callers without a series pass an empty setting
// and get a white field with a grey border.
void frmGraphicOptions::paintSample(const SeriesSetting& s)
{
    // The swatch: the series' fill; in marker mode a one-point line sample
    // with the marker in black.
    const bool markers = m_form.markerMode;
    const QRect where = markers ? twipsRect(3900, 660, 1000, 1000) : twipsRect(4200, 960, 375, 375);
    // The label is moved and resized on each call, because the marker sample needs a larger square
    // than the colour swatch.
    m_sample->setGeometry(where);
    QImage picture(where.size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    if (markers) {
        if (selected()) {
            const int size = ui::twipsToPixels(175);
            const QImage marker =
                vty::analysis::markerImage(s.patternCode, size, ui::fractionalPixels(40));
            if (!marker.isNull())
                painter.drawImage(QPoint((where.width() - size) / 2, (where.height() - size) / 2), marker);
        }
    } else if (selected()) {
        const QColor colour = colourOf(s);
        if (s.pattern)
            painter.fillRect(picture.rect(), QBrush(vty::analysis::listPatternTile(s.patternCode, colour)));
        else
            painter.fillRect(picture.rect(), colour);
    }
    painter.setPen(Qt::gray);
    // A one pixel outline reaches one pixel past the rectangle's width and height. Shrinking it by
    // one keeps the right and lower edge inside: in a picture 25 pixels wide the right edge is
    // drawn at 24.
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    // Painting has to be finished before the image is converted, since the painter is still active
    // on it until then.
    painter.end();
    m_sample->setPixmap(QPixmap::fromImage(picture));
}

// Checks, reads, maps and only then writes, so a refused scale leaves the chart untouched and the
// dialog open with the user's entries. The edit is worked out against the snapshot taken on
// opening, the same one the form was loaded from.
void frmGraphicOptions::cmd_OK_Click()
{
    if (!m_target || !m_target->alive())
        return; // the chart's window has closed: nothing to apply, the dialog stays
    readFields();
    const ApplyOutcome outcome = applyChartOptions(m_form, m_snapshot, QLocale());
    if (outcome.problem != ApplyOutcome::Problem::None) {
        ui::msgBox(problemText(outcome.problem), ui::vbOKOnly | ui::vbExclamation,
                   services::programTitle());
        return;
    }
    m_target->apply(outcome.edit);
    accept();
}

// The tag lives as long as the program and is handed out by reference, so callers can both read
// and set it.
QString& chartSourceTag()
{
    static QString tag;
    return tag;
}

void showGraphicOptionsForChart(const QString& analysisWindowNumber)
{
    // The number is remembered before the dialog opens, so Cancel does not undo it and the menu
    // command can return to this chart later.
    chartSourceTag() = analysisWindowNumber;
    frmGraphicOptions dialog(analysisChartTarget(analysisWindowNumber));
    dialog.exec();
}

void showGraphicOptionsDialog(QWidget* owner)
{
    // The active analysis window's chart, else the chart chosen last through
    // a double-click while its window is open; without a chart there is
    // nothing the dialog could show or apply, and the user is told so.
    std::unique_ptr<ChartTarget> target = activeAnalysisChartTarget();
    // The remembered window is tried only when the active child gives no target. An active
    // analysis window that shows no chart is not skipped; it leads to the message below.
    if (!target)
        target = analysisChartTarget(chartSourceTag());
    // A target alone is not enough, because a window can offer result pages without showing a
    // chart. The snapshot is read here just for this test; the dialog takes its own when it is
    // built.
    if (!target || !target->snapshot().hasChart) {
        ui::msgBox(services::GetText(QStringLiteral("Es gibt kein Diagramm zum Bearbeiten. Zeigen Sie zuerst ein Diagramm in einem "
                                                    "Auswertungsfenster.")),
                   ui::vbOKOnly | ui::vbInformation, services::programTitle());
        return;
    }
    frmGraphicOptions dialog(std::move(target), owner);
    dialog.exec();
}

// Other parts of the program reach the dialog through these two entries, so this has to run before
// the first double-click or menu command that uses them.
void installGraphicOptionsDialog()
{
    windows::windowOpeners().showGraphicOptionsForChart = showGraphicOptionsForChart;
    windows::windowOpeners().showGraphicOptionsDialog = showGraphicOptionsDialog;
}

} // namespace vty::chartoptions
