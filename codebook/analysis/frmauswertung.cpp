// The analysis window: its controls, its start-up, the pickers and the
// selection they make. The run and the result are in frmauswertung_run.cpp.
#include "frmauswertung.h"
#include "analysiswindows.h"

#include "analysislayout.h"
#include "charttab.h"
#include "ctrlprops.h"
#include "dboptions.h"
#include "errhandler.h"
#include "formnames.h"
#include "frmdescriptives.h"
#include "mddatabase.h"
#include "messagebox.h"
#include "openwindows.h"
#include "options.h"
#include "programinfo.h"
#include "readsession.h"
#include "texttable.h"
#include "twips.h"
#include "waitcursor.h"
#include "windowopeners.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QTreeWidget>

namespace vty::analysis {

namespace {

// Also handed over as a function: entryTextOnAdd receives it as an argument, so the texts of the
// comparison entries come through the same GetText lookup as the message boxes here.
QString text(const QString& german) { return services::GetText(german); }

// The study trees' table suffixes, from the program's view table.
QStringList studyTreeTables()
{
    // Keeps the order of the view table's rows; the resulting list goes once, at start-up, into
    // the CodebookCatalog.
    QStringList tables;
    for (const services::ViewRow& view : services::viewTable().rows())
        if (view.isStudyTree())
            tables << view.table;
    return tables;
}

// Creates a child widget under a fixed object name. The name is a working key, not decoration:
// placeControls, ShowCodebookCreationControls and startUp find widgets by it, so a changed name
// silently drops the widget from those steps. The parent owns the widget, so nobody deletes it by
// hand.
template <class T>
T* named(QWidget* parent, const QString& name, std::optional<int> index = std::nullopt)
{
    auto* w = new T(parent);
    w->setObjectName(name);
    // Elements of a control array share one object name and are told apart by this property alone;
    // placeControls reads it back to place the two Label1 captions.
    if (index)
        w->setProperty("ctrlIndex", *index);
    return w;
}

// A picker lists what the window fills in: the localisation leaves it alone.
QComboBox* picker(QWidget* parent, const QString& name)
{
    auto* combo = named<QComboBox>(parent, name);
    combo->setProperty("Tag", QStringLiteral("user_defined"));
    // Study titles and variable labels are codebook contents in the contents language, not
    // interface captions, hence the mark against localisation.
    combo->setProperty("vtyNoLocalise", true);
    combo->setEditable(false);
    return combo;
}

// Replaces a picker's entries and leaves nothing chosen. The entries must come in the order of the
// record vector behind them (m_studies, m_variables or m_parts), because the handlers use the
// picker's index directly as an index into that vector.
void fill(QComboBox* combo, const QStringList& entries)
{
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(entries);
    // Adding items to an empty QComboBox makes the first one current, so the choice has to be
    // taken back after addItems, not before.
    combo->setCurrentIndex(-1);
}

// Moves a picker without emitting signals, so one choice can be mirrored in several pickers. A
// caller that needs the consequences must run them itself, as those that select a part do by
// calling dbcParts_Change afterwards. An index of -1 clears the choice.
void select(QComboBox* combo, int index)
{
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(index);
}

// The width (twips) in which a choice list shows the longest of its entries
// whole, its button included.
int twipsForEntries(const QComboBox& combo)
{
    // Measured in pixels with the combo's own font and turned into twips only at the end. Without
    // entries the widest text stays 0, and the result is just the room the style needs for frame
    // and button.
    int widest = 0;
    for (int i = 0; i < combo.count(); ++i)
        widest = std::max(widest, combo.fontMetrics().horizontalAdvance(combo.itemText(i)));
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    // The style adds its frame and drop-down button to the text size, so the width follows the
    // platform's look; the 2 extra pixels give the longest text a little slack.
    const QSize needed = combo.style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(widest + 2, combo.fontMetrics().height()), &combo);
    return needed.width() * kTwipsPerPixel;
}

} // namespace

// One flag for the whole class, shared by all analysis windows, since it is a static inside the
// function. The reference lets callers both read and set it.
bool& frmAuswertung::analysisAbort()
{
    static bool abort = false;
    return abort;
}

// The window registers itself and deletes itself on close, and the destructor takes it out of the
// register again. build must run before startUp, which fills, hides and checks the controls that
// build creates.
frmAuswertung::frmAuswertung(QWidget* parent) : QWidget(parent)
{
    setObjectName(windows::kFrmAuswertung);
    setWindowTitle(QStringLiteral("Auswertung"));
    setAttribute(Qt::WA_DeleteOnClose);
    windows::OpenWindows::instance().add(this);
    build();
    startUp();
}

frmAuswertung::~frmAuswertung()
{
    windows::OpenWindows::instance().remove(this);
}

// ------------------------------------------------------------------ controls

void frmAuswertung::build()
{
    m_tabArea = named<QWidget>(this, QStringLiteral("SSTabArea"));
    // The pages are plain widgets that placeControls stretches over the whole tab area, including
    // the strip under the tab bar. The bar therefore has to lie on top of them, which the raise
    // below ensures.
    for (int i = 0; i < 3; ++i) {
        auto* page = new QWidget(m_tabArea);
        page->setObjectName(QStringLiteral("SSTabPage%1").arg(i));
        m_pages.push_back(page);
    }
    m_tabs = named<QTabBar>(m_tabArea, QStringLiteral("SSTab"));
    m_tabs->addTab(QStringLiteral("Auswertung"));
    m_tabs->addTab(QStringLiteral("Tabelle"));
    m_tabs->addTab(QStringLiteral("Grafik"));
    m_tabs->raise();
    // Connected only after the three tabs were added, because adding the first tab to an empty
    // QTabBar already emits currentChanged. The handler passes m_shownTab, not the signal's new
    // index, and m_switching keeps it quiet.
    connect(m_tabs, &QTabBar::currentChanged, this, [this] {
        if (!m_switching)
            services::runStep([this] { SSTab_Click(m_shownTab); });
    });
    // The order matters: the pages and the button row create the controls, and the two connect
    // calls stand last so that these controls exist by then.
    buildSelectionPage(m_pages[0]);
    buildResultPages(m_pages[1], m_pages[2]);
    buildButtonRow();
    connectSavedComparisons();
    connectResultCommands();
}

void frmAuswertung::buildSelectionPage(QWidget* page)
{
    // The analysis kind.
    m_kindFrame = named<QGroupBox>(page, QStringLiteral("Frame1"));
    m_kindFrame->setTitle(QStringLiteral("Auswertung"));
    m_frequency = named<QRadioButton>(m_kindFrame, QStringLiteral("Option1"));
    m_frequency->setText(QStringLiteral("Frequency"));
    m_crosstab = named<QRadioButton>(m_kindFrame, QStringLiteral("Option2"));
    m_crosstab->setText(QStringLiteral("Crosstab"));
    // Carries index 3 as an element of a control array, though it is the only one created under
    // this name here.
    m_descriptives = named<QRadioButton>(m_kindFrame, QStringLiteral("Option4"), 3);
    m_descriptives->setText(QStringLiteral("Descriptives"));
    m_comparison = named<QRadioButton>(m_kindFrame, QStringLiteral("Option5"));
    m_comparison->setText(QStringLiteral("Comparative"));
    m_grouping = named<QCheckBox>(m_kindFrame, QStringLiteral("chkDescGroup"));
    m_grouping->setText(QStringLiteral("with Grouping"));
    m_flip = named<QCheckBox>(m_kindFrame, QStringLiteral("chkFlipXtab"));
    m_flip->setText(QStringLiteral("Flip Crosstab"));
    m_preserveLayout = named<QCheckBox>(page, QStringLiteral("chkPreserveLayout"));
    m_preserveLayout->setText(QStringLiteral("Preserve Layout"));
    m_instructionValues = named<QComboBox>(m_kindFrame, QStringLiteral("cbValuesInstruct"));
    // Checked before the toggled handlers below are connected. Otherwise kindChosen would run now
    // and reach for the comparison list, the second-variable pickers and the weight options, none
    // of which exist yet.
    m_frequency->setChecked(true);
    // The captions are sized for the interface font, in both languages: the
    // crosstab's flip gets the width of its German caption and the grouping
    // moves right beside it; "Preserve Layout", which belongs to the batch
    // runs, stands beside the frame (its place is the layout's).
    const int x[] = {120, 1670, 3220, 5470};
    QRadioButton* kinds[] = {m_frequency, m_crosstab, m_descriptives, m_comparison};
    for (int i = 0; i < 4; ++i) {
        // Places are in twips. The third option is wider than the others: it starts at 3220 and
        // its 2250 end exactly at 5470, where the fourth begins. The first ends at 120 + 1500 =
        // 1620, short of the second at 1670.
        kinds[i]->setGeometry(pixels(x[i], 240, (i == 2 ? 2250 : 1500), 300));
        // A change of kind makes two buttons toggle, one off and one on. Only the one switched on
        // reacts, so kindChosen runs once per change, whether the user or setAnalysisKind made it.
        connect(kinds[i], &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                services::runStep([this] { kindChosen(); });
        });
    }
    placeInstructionOptions();
    connect(m_grouping, &QCheckBox::clicked, this, [this] { services::runStep([this] { chkDescGroup_Click(); }); });
    // Listens to clicked, which a setChecked in code does not emit. After a click on the kind,
    // changes of weight and filter no longer refer to an entry until one is clicked in the list
    // again.
    connect(m_comparison, &QRadioButton::clicked, this, [this] { m_trendEntryEdit = false; });
    m_options = named<QPushButton>(page, QStringLiteral("cmd_ShowOptions"));
    m_options->setText(QStringLiteral("Optionen"));
    connect(m_options, &QPushButton::clicked, this, [this] { services::runStep([this] { cmd_ShowOptions_Click(); }); });
    m_descriptivesButton = named<QPushButton>(page, QStringLiteral("cmdDescriptives"));
    m_descriptivesButton->setText(QStringLiteral("Descriptives"));
    connect(m_descriptivesButton, &QPushButton::clicked, this, [this] { services::runStep([this] { cmdDescriptives_Click(); }); });
    m_creationMode = named<QCheckBox>(page, QStringLiteral("chkCodebookCreation"));
    m_creationMode->setText(QStringLiteral("Codebook Creation Mode"));
    connect(m_creationMode, &QCheckBox::clicked, this, [this] { services::runStep([this] { chkCodebookCreation_Click(); }); });

    // Study and variables.
    auto* studyCaption = named<QLabel>(page, QStringLiteral("Label1"), 0);
    // Both captions are named Label1; index 0 belongs to the study and 1 to the variable, matching
    // the keys Label1_0 and Label1_1 in placeControls.
    studyCaption->setText(QStringLiteral("Studie"));
    auto* variableCaption = named<QLabel>(page, QStringLiteral("Label1"), 1);
    variableCaption->setText(QStringLiteral("Variable"));
    auto* lblStudy = named<QLabel>(page, QStringLiteral("lblStudy"));
    lblStudy->setProperty("vtyNoLocalise", true);
    m_studyNumber = picker(page, QStringLiteral("dbcStudy_1"));
    m_studyTitle = picker(page, QStringLiteral("dbcStudy"));
    m_varName = picker(page, QStringLiteral("dbcVariable_1"));
    m_varLabel = picker(page, QStringLiteral("dbcVariable"));
    m_varUni = picker(page, QStringLiteral("dbcVariableUni"));
    m_var2Name = picker(page, QStringLiteral("dbcVariable_2"));
    m_var2Label = picker(page, QStringLiteral("dbcVariable2"));
    m_var2Uni = picker(page, QStringLiteral("dbcVariable2Uni"));
    m_varCaption = named<QLabel>(page, QStringLiteral("lblVariable"));
    m_varCaption->setProperty("vtyNoLocalise", true);
    m_var2Caption = named<QLabel>(page, QStringLiteral("lblVariable2"));
    m_var2Caption->setProperty("vtyNoLocalise", true);
    for (QComboBox* study : {m_studyNumber, m_studyTitle})
        connect(study, &QComboBox::activated, this, [this](int index) {
            // Number and title pickers list the studies in the order of m_studies, so one index
            // serves both. They have to be moved before StudyClick, because refreshWeights finds
            // the study through the number picker's index.
            if (index < 0 || index >= static_cast<int>(m_studies.size()))
                return;
            select(m_studyNumber, index);
            select(m_studyTitle, index);
            services::runStep([&] { StudyClick(m_studies[static_cast<std::size_t>(index)].number); });
        });
    // Only this picker passes true, which makes chooseVariable drop the window's own choice of
    // statistics even if the same variable is picked again. The label and Unicode pickers below
    // pass false and keep it in that case.
    connect(m_varName, &QComboBox::activated, this, [this](int i) {
        m_trendEntryEdit = false;
        services::runStep([&] { chooseVariable(m_varName->itemText(i), true); });
    });
    for (QComboBox* combo : {m_varLabel, m_varUni})
        connect(combo, &QComboBox::activated, this, [this](int i) {
            m_trendEntryEdit = false;
            if (i >= 0 && i < static_cast<int>(m_variables.size()))
                services::runStep([&] { chooseVariable(m_variables[static_cast<std::size_t>(i)].name, false); });
        });
    for (QComboBox* combo : {m_var2Name, m_var2Label, m_var2Uni})
        connect(combo, &QComboBox::activated, this, [this](int i) {
            m_trendEntryEdit = false;
            // The index is checked against m_variables because an empty picker or a study without
            // variables gives nothing to look up; the name then goes through the same path as
            // setVariable2.
            if (i >= 0 && i < static_cast<int>(m_variables.size()))
                services::runStep([&] { chooseVariable2(m_variables[static_cast<std::size_t>(i)].name); });
        });

    // Filter: none, a dataset part, the user's expression.
    m_filterFrame = named<QGroupBox>(page, QStringLiteral("fraFilter"));
    m_filterFrame->setTitle(QStringLiteral("Filter"));
    const char* filterCaptions[] = {"keiner", "Datensatz-Teile", "benutzerdefiniert"};
    for (int i = 0; i < 3; ++i) {
        // The index i is the filter's code throughout: 0 none, 1 dataset part, 2 user expression.
        // optFilter_Click, weightFilterChoice and the restoring of a comparison entry all count on
        // this order.
        auto* option = named<QRadioButton>(m_filterFrame, QStringLiteral("optFilter"), i);
        option->setText(QString::fromUtf8(filterCaptions[i]));
        // The captions run up to the part picker's left edge (1900).
        option->setGeometry(pixels(30, (240 + 360 * i), 1865, 300));
        connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                services::runStep([&] {
                    // optFilter_Click first brings the filter text up to date;
                    // UpdateComparisonEntry then reads that text through filterChoice. Swapped, an
                    // entry would be compared with the old filter.
                    optFilter_Click(i);
                    UpdateComparisonEntry();
                });
        });
        m_filterKinds.push_back(option);
    }
    // m_parts_ is the picker, m_parts the vector of records it lists; both are refilled together
    // in StudyClick, and an index in one is an index in the other.
    m_parts_ = picker(m_filterFrame, QStringLiteral("dbcParts"));
    // dbcParts_Change is a plain method and not bound to the picker's index, so it runs here for
    // the user's choice and is called by hand wherever code moves the picker with select.
    connect(m_parts_, &QComboBox::activated, this, [this] {
        services::runStep([this] {
            dbcParts_Change();
            UpdateComparisonEntry();
        });
    });
    m_filterText = named<QLineEdit>(m_filterFrame, QStringLiteral("txtFilter"));
    // editingFinished comes on Enter or when the box loses the focus, so the question about
    // changing a comparison entry is not put after each typed letter.
    connect(m_filterText, &QLineEdit::editingFinished, this, [this] { services::runStep([this] { UpdateComparisonEntry(); }); });
    m_filterText->setEnabled(false);

    // Weight: none, the study's two weights, a variable of the user's choice.
    m_weightFrame = named<QGroupBox>(page, QStringLiteral("Frame2"));
    m_weightFrame->setTitle(QStringLiteral("Gewichtung"));
    const char* weightCaptions[] = {"keine", "Repräsentativgewicht", "Haushaltsgewicht", ""};
    for (int i = 0; i < 4; ++i) {
        // The index is the weight's code: 0 none, 1 the representative weight, 2 the household
        // weight, 3 the user's variable. weightChoice returns it, and restored comparison entries
        // use it as an index into m_weights.
        auto* option = named<QRadioButton>(m_weightFrame, QStringLiteral("Option3"), i);
        option->setText(QString::fromUtf8(weightCaptions[i]));
        // Options 1 and 2 stand on the lines of the weight-name boxes; the
        // fourth, without caption, on the line of the weight pickers.
        option->setGeometry(pixels(120, (i == 3 ? 1140 : 240 + 280 * i), (i == 3 ? 300 : 2280), 270));
        connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                services::runStep([&] {
                    Option3_Click(i);
                    UpdateComparisonEntry();
                });
        });
        m_weights.push_back(option);
    }
    // Hidden, yet kept in step: it is filled, selected and enabled together with the two visible
    // weight pickers, so the three hold the same index.
    m_weightName = picker(m_weightFrame, QStringLiteral("dbcVarGewicht"));
    m_weightName->hide();
    m_weightLabel = picker(m_weightFrame, QStringLiteral("dbcVarGewicht_1"));
    m_weightUni = picker(m_weightFrame, QStringLiteral("dbcVarGewicht_1Uni"));
    m_weightLabel->setGeometry(pixels(420, 1110, 1300, 315));
    m_weightUni->setGeometry(pixels(1760, 1110, 1650, 315));
    // Choosing by label leaves the weight option as it is, while the Unicode picker below also
    // switches to option 3.
    connect(m_weightLabel, &QComboBox::activated, this, [this](int i) {
        services::runStep([&] {
            if (i >= 0 && i < static_cast<int>(m_variables.size()))
                chooseUserWeight(m_variables[static_cast<std::size_t>(i)].name, false);
            UpdateComparisonEntry();
        });
    });
    connect(m_weightUni, &QComboBox::activated, this, [this](int i) {
        services::runStep([&] {
            if (i >= 0 && i < static_cast<int>(m_variables.size()))
                chooseUserWeight(m_variables[static_cast<std::size_t>(i)].name, true);
            // Called here although a switch to option 3 already calls it: if that option was on
            // before, setChecked emits nothing, and the new weight variable would not reach the
            // entry.
            UpdateComparisonEntry();
        });
    });
    // Must follow the creation of the three weight pickers, because the connected handler runs at
    // once and Option3_Click enables or disables them. UpdateComparisonEntry returns early here,
    // since the kind is Frequency.
    m_weights[0]->setChecked(true);
    for (QComboBox* combo : {m_weightName, m_weightLabel, m_weightUni})
        combo->setEnabled(false);
    // These boxes are more than display: weightRE, weightHH, weightVariable and weightFilterChoice
    // read the names of the study's weights from their text, even while they are hidden.
    // refreshWeights fills them.
    m_weightRE = named<QLineEdit>(page, QStringLiteral("dt_WeightRE"));
    m_weightHH = named<QLineEdit>(page, QStringLiteral("dt_WeightHH"));
    for (QLineEdit* box : {m_weightRE, m_weightHH}) {
        box->setReadOnly(true);
        box->hide();
    }

    // The comparison list and the saved comparisons.
    m_trendLabel = named<QLabel>(page, QStringLiteral("lblTrend"));
    m_trendLabel->setText(QStringLiteral("Comparative"));
    m_trendList = named<QTreeWidget>(page, QStringLiteral("lst_TrendVars"));
    m_trendList->setHeaderLabels({QStringLiteral("Variable")});
    m_trendList->setRootIsDecorated(false);
    m_trendList->setAllColumnsShowFocus(true);
    // Selection and click are handled apart: a changed selection only updates the buttons, while a
    // click also loads the entry into the pickers.
    connect(m_trendList, &QTreeWidget::itemSelectionChanged, this, [this] { updateTrendButtons(); });
    connect(m_trendList, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { services::runStep([&] { lst_TrendVars_ItemClick(item); }); });
    m_trendTitle = named<QLineEdit>(page, QStringLiteral("txtTitle"));
    m_addTrend = named<QPushButton>(page, QStringLiteral("cmd_AddTrend"));
    m_addTrend->setText(QStringLiteral("zu Trend hinzufügen"));
    connect(m_addTrend, &QPushButton::clicked, this, [this] { services::runStep([this] { cmd_AddTrend_Click(); }); });
    m_deleteFromTrend = named<QPushButton>(page, QStringLiteral("cmd_DeleteFromTrend"));
    m_deleteFromTrend->setText(QStringLiteral("aus Trend entfernen"));
    connect(m_deleteFromTrend, &QPushButton::clicked, this, [this] { services::runStep([this] { cmd_DeleteFromTrend_Click(); }); });
    m_clearTrend = named<QPushButton>(page, QStringLiteral("cmd_ClearTrend"));
    m_clearTrend->setText(QStringLiteral("Trend löschen"));
    connect(m_clearTrend, &QPushButton::clicked, this, [this] { services::runStep([this] { cmd_ClearTrend_Click(); }); });
    m_savedLabel = named<QLabel>(page, QStringLiteral("lblSavedTrends"));
    m_savedLabel->setText(QStringLiteral("Saved Comparisons"));
    m_savedList = named<QTreeWidget>(page, QStringLiteral("lst_SavedTrends"));
    m_savedList->setHeaderLabels({QStringLiteral("Name")});
    m_savedList->setRootIsDecorated(false);
    m_saveTrend = named<QPushButton>(page, QStringLiteral("cmd_SaveTrend"));
    m_saveTrend->setText(QStringLiteral("Trend speichern"));
    m_loadTrend = named<QPushButton>(page, QStringLiteral("cmd_LoadTrend"));
    m_loadTrend->setText(QStringLiteral("Trend laden"));
    m_deleteSaved = named<QPushButton>(page, QStringLiteral("cmd_DelSavedTrend"));
    m_deleteSaved->setText(QStringLiteral("Trend löschen"));

    // Only the listed keys work in the pickers: they are chosen, not typed.
    for (QComboBox* combo : {m_studyNumber, m_studyTitle, m_varName, m_varLabel, m_varUni, m_var2Name, m_var2Label, m_var2Uni, m_parts_,
                             m_weightName, m_weightLabel, m_weightUni})
        combo->installEventFilter(this);
}

void frmAuswertung::buildResultPages(QWidget* table, QWidget* chart)
{
    // Title, explanation and chart area further down belong to the ChartTab; the window only keeps
    // pointers to them and must not delete them.
    m_variant = named<QComboBox>(table, QStringLiteral("cbValues"));
    m_title = named<QLabel>(table, QStringLiteral("lblLabel"));
    m_title->setProperty("vtyNoLocalise", true);
    m_title->setWordWrap(true);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_grid = named<QTableWidget>(table, QStringLiteral("mfgGrid"));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(false);
    m_chartTab = new ChartTab(chart);
    m_chartTab->setObjectName(QStringLiteral("ChartPage"));
    m_chartTitle = m_chartTab->titleLabel();
    m_chartTitle->setProperty("vtyNoLocalise", true);
    m_explain = m_chartTab->explanationLabel();
    m_explain->setProperty("vtyNoLocalise", true);
    m_chart = m_chartTab->chartArea();
    // The result commands get the window as a ResultHost, so they work with it through that
    // interface, and the chart tab as their second partner. The chart tab must therefore exist
    // before this line.
    ResultHost& host = *this;
    m_results = std::make_unique<ResultCommands>(host, *m_chartTab);
}

void frmAuswertung::buildButtonRow()
{
    // One row per button, so a new button needs only a new line here. Its name decides its
    // behaviour: the prefixes cmdTable, cmdGraph and cmdInstruction and the endings Load and
    // Delete are tested in this method and in startUp.
    struct Button {
        const char* name;
        const char* tip;
        const char* theme;
        QStyle::StandardPixmap fallback;
    };
    const Button buttons[] = {
        {"cmdPrint", "Print", "document-print", QStyle::SP_FileIcon},
        {"cmdPreview", "Preview", "document-print-preview", QStyle::SP_FileDialogContentsView},
        {"cmdCalculate", "Tabelle neu berechnen", "view-refresh", QStyle::SP_BrowserReload},
        {"cmdSetMissing", "Missing setzen/löschen", "edit-clear", QStyle::SP_DialogResetButton},
        {"cmdTableSave", "Save Table", "document-save", QStyle::SP_DialogSaveButton},
        {"cmdTableLoad", "Load Table", "document-open", QStyle::SP_DialogOpenButton},
        {"cmdTableDelete", "Delete Table", "edit-delete", QStyle::SP_TrashIcon},
        {"cmdGraphSave", "Save Graph", "document-save", QStyle::SP_DialogSaveButton},
        {"cmdGraphLoad", "Load Graph", "document-open", QStyle::SP_DialogOpenButton},
        {"cmdGraphDelete", "Delete Graph", "edit-delete", QStyle::SP_TrashIcon},
        {"cmdInstructionSave", "Save Instruction", "document-save", QStyle::SP_DialogSaveButton},
        {"cmdInstructionLoad", "Load Instruction", "document-open", QStyle::SP_DialogOpenButton},
        {"cmdInstructionDelete", "Delete Instruction", "edit-delete", QStyle::SP_TrashIcon},
        {"cmdInstructionSaveForAll", "Save Instruction for all Variables", "document-save-all", QStyle::SP_DialogApplyButton},
        {"cmdInstructionDeleteForAll", "Delete Instruction for all Variables", "edit-clear-all", QStyle::SP_DialogDiscardButton},
        {"cmdInstructionRunTableForAll", "Run Instruction and Save Table for all Variables", "media-playback-start", QStyle::SP_MediaPlay},
        {"cmdInstructionRunGraphForAll", "Run Instruction and Save Graph for all Variables", "media-seek-forward", QStyle::SP_MediaSeekForward},
    };
    for (const Button& b : buttons) {
        auto* button = named<QToolButton>(this, QString::fromLatin1(b.name));
        // Tips are read as UTF-8 because some contain umlauts; the object names are plain ASCII.
        button->setToolTip(QString::fromUtf8(b.tip));
        // The style's own standard icon steps in where the icon theme has none of that name.
        button->setIcon(QIcon::fromTheme(QString::fromLatin1(b.theme), style()->standardIcon(b.fallback)));
        button->setAutoRaise(true);
        // Loading and deleting follow the variable's stored results; the
        // instructions come with their own commands, the row keeps their places.
        const QString name = QString::fromLatin1(b.name);
        // By this rule cmdTableSave starts enabled and cmdTableLoad disabled.
        // cmdInstructionSaveForAll starts disabled through its prefix, as its ending matches
        // neither test.
        button->setEnabled(!name.startsWith(QLatin1String("cmdInstruction")) && !name.endsWith(QLatin1String("Load"))
                           && !name.endsWith(QLatin1String("Delete")));
        m_buttonRow.push_back(button);
    }
}

// ------------------------------------------------------------------ start-up

void frmAuswertung::startUp()
{
    // Fills and hides the controls for a fresh window. An exception anywhere goes to
    // HandleFailure, so the constructor still completes, with the remaining steps left out.
    services::ErrTag tag(QStringLiteral("[frmAuswertung.Form_Load]"));
    try {
        // Read once and kept for the window's life; titles, labels, part names and group names are
        // all taken in this language.
        m_englishContents = services::options().EnglishLanguage;
        const auto database = services::StudyDatabase().CurrentDatabase();
        m_creationMode->hide();
        // Without an open database there is no catalog: the study pickers stay empty, and the
        // methods that use m_catalog test it first.
        if (database) {
            m_catalog = std::make_unique<CodebookCatalog>(database, studyTreeTables());
            // The switch for creation mode shows only if both hold: the option is set and the
            // codebook has the fields that mode needs.
            if (services::databaseOptions().CodebookCreationMode && m_catalog->hasCreationFields())
                m_creationMode->show();
        }
        // setChecked does not emit clicked, so chkCodebookCreation_Click does not run; that is why
        // the dependent controls are updated by the direct call that follows.
        m_creationMode->setChecked(m_codebookCreation);
        ShowCodebookCreationControls();
        m_memory.userMissing = false;
        for (const char* hidden : {"cmdPreview", "cmdPrint", "cmdCalculate", "cmdSetMissing"})
            if (auto* w = findChild<QWidget*>(QString::fromLatin1(hidden)))
                w->hide();
        if (m_catalog) {
            m_studies = m_catalog->studies();
            QStringList titles;
            QStringList numbers;
            // Titles and numbers are collected in one pass so that both pickers share the index
            // order of m_studies.
            for (const StudyRecord& s : m_studies) {
                titles << s.titleIn(m_englishContents);
                numbers << s.number;
            }
            fill(m_studyTitle, titles);
            fill(m_studyNumber, numbers);
        }
        m_tabs->setCurrentIndex(0);
        ListSavedComparisons();
        for (QWidget* w : std::initializer_list<QWidget*>{m_grid, m_chart, m_chartTitle, m_parts_, m_variant, m_addTrend, m_clearTrend,
                                                           m_deleteFromTrend, m_trendLabel, m_savedLabel, m_deleteSaved, m_loadTrend,
                                                           m_saveTrend, m_savedList, m_explain})
            w->hide();
        for (QWidget* w : std::initializer_list<QWidget*>{m_deleteSaved, m_loadTrend, m_saveTrend})
            w->setEnabled(false);
        services::SetCtrlProps(this);
        // The window opens on the selection page, where the buttons for stored tables and graphs
        // are hidden. They are found by prefix, so a new button named that way is covered too.
        for (QToolButton* button : m_buttonRow)
            if (button->objectName().startsWith(QLatin1String("cmdTable")) || button->objectName().startsWith(QLatin1String("cmdGraph")))
                button->hide();
        m_filterKinds[0]->setChecked(true);
        // Called directly as well, because checking an option that is already on emits nothing. If
        // both run, the second pass changes nothing, as no part is selected.
        optFilter_Click(0);
        m_filterKinds[1]->setEnabled(false); // the parts come with a study
        // Counts the rows of the still empty list and so disables the buttons for clearing,
        // removing and saving.
        updateTrendButtons();
        m_trendList->hide();
        m_trendTitle->hide();
        applyPageVisibility(0);
    } catch (const std::exception& failure) {
        services::HandleFailure(failure);
    }
}

// ------------------------------------------------------------------ study

std::optional<QString> frmAuswertung::findStudy(const QString& studyNo) const
{
    // Compares without regard to case but returns the number as the codebook spells it, so callers
    // can afterwards compare it with ==.
    for (const StudyRecord& s : m_studies)
        if (s.number.compare(studyNo, Qt::CaseInsensitive) == 0)
            return s.number;
    return std::nullopt;
}

void frmAuswertung::setStudy(const QString& studyNo)
{
    // Moves both pickers silently and then runs StudyClick once, as a choice by the user would. An
    // unknown number changes nothing and is not reported.
    for (std::size_t i = 0; i < m_studies.size(); ++i)
        if (m_studies[i].number.compare(studyNo, Qt::CaseInsensitive) == 0) {
            select(m_studyTitle, static_cast<int>(i));
            select(m_studyNumber, static_cast<int>(i));
            StudyClick(m_studies[i].number);
            return;
        }
}

QString frmAuswertung::currentStudy() const
{
    // Empty when no study is chosen. The number comes from the record, not from the picker's text.
    const int i = m_studyNumber->currentIndex();
    return i >= 0 && i < static_cast<int>(m_studies.size()) ? m_studies[static_cast<std::size_t>(i)].number : QString();
}

// Switches the window to a study. The caller must already have set the study pickers, since
// refreshWeights reads the current study from them. Afterwards the second variable, the dataset
// part and the weight are back at "none".
void frmAuswertung::StudyClick(const QString& studyNo)
{
    services::ErrTag tag(QStringLiteral("[frmAuswertung.StudyClick]"));
    try {
        // Reads the variables again only for another study. Choosing the same study once more
        // keeps the loaded records and the variable fields, but still resets weight, part and
        // pickers.
        if (m_variablesStudy.isEmpty() || m_variablesStudy.compare(studyNo, Qt::CaseInsensitive) != 0) {
            loadVariables(studyNo);
            // These fields describe a variable of the previous study, and the add to a comparison
            // relies on them being empty until a variable is chosen.
            m_fields.dtTable.clear();
            m_fields.dtTable2.clear();
            m_fields.dtField.clear();
            m_fields.dtField2.clear();
            m_fields.dtMissing.clear();
            m_sMissing.clear();
            m_fields.dtMissing2.clear();
            m_fields.dtVarGroup.clear();
            m_fields.dtYear.clear();
            select(m_weightName, -1);
            select(m_weightLabel, -1);
            select(m_weightUni, -1);
        }
        // Goes before refreshWeights, which enables or disables the study's two weight options but
        // does not uncheck them. A weight the new study lacks would otherwise stay chosen on a
        // disabled option.
        m_weights[0]->setChecked(true);
        refreshWeights();
        if (m_catalog && m_catalog->hasParts()) {
            // The records are replaced together with the picker's entries; fill leaves no part
            // selected, so no index of the old study survives.
            m_parts.clear();
            m_parts = m_catalog->parts(studyNo);
            QStringList names;
            for (const PartRecord& p : m_parts)
                names << p.nameIn(m_englishContents);
            fill(m_parts_, names);
            m_filterKinds[0]->setChecked(true);
            const bool hasParts = !m_parts.empty();
            m_parts_->setVisible(hasParts);
            // The text box shows only with parts at first; choosing the user-defined filter shows
            // it in a study without parts as well.
            m_filterText->setVisible(hasParts);
            m_filterKinds[1]->setEnabled(hasParts);
            select(m_parts_, -1);
            for (QComboBox* combo : {m_varLabel, m_var2Label, m_varName, m_var2Name})
                select(combo, -1);
            m_varCaption->clear();
            m_var2Caption->clear();
        } else {
            // A codebook without dataset parts has none to choose.
            m_filterKinds[1]->setEnabled(false);
        }
        select(m_varLabel, -1);
        select(m_var2Name, -1);
        select(m_var2Label, -1);
        select(m_var2Uni, -1);
        // No part is chosen now, so this clears the criterion and the filter text, including an
        // expression the user typed for the previous study.
        dbcParts_Change();
    } catch (const std::exception& failure) {
        services::HandleFailure(failure);
    }
    // Stands after the handler so that the pointer returns to normal whether the switch succeeded
    // or failed.
    ui::MousePointer::setDefault();
}

// Replaces the study's variable records and fills the nine variable and weight pickers from them
// in the same order, so that an index means the same variable in each. Pointers obtained from
// variableNamed before this call are invalid after it.
void frmAuswertung::loadVariables(const QString& studyNo)
{
    m_variables = m_catalog ? m_catalog->variables(studyNo) : std::vector<VariableRecord>();
    // Remembered so that StudyClick can tell whether the loaded records already belong to the
    // chosen study.
    m_variablesStudy = studyNo;
    QStringList names, labels, entries;
    for (const VariableRecord& v : m_variables) {
        names << v.name;
        labels << v.labelIn(m_englishContents);
        entries << v.pickerText(m_englishContents);
    }
    for (QComboBox* combo : {m_varName, m_var2Name, m_weightName})
        fill(combo, names);
    for (QComboBox* combo : {m_varLabel, m_var2Label, m_weightLabel})
        fill(combo, labels);
    for (QComboBox* combo : {m_varUni, m_var2Uni, m_weightUni})
        fill(combo, entries);
}

// The study's weights: each shown with its option while the study has it.
void frmAuswertung::refreshWeights()
{
    // Looks the study up afresh through the number picker. With no study chosen the method returns
    // and leaves boxes and options as they were.
    const auto study = std::find_if(m_studies.begin(), m_studies.end(),
                                    [this](const StudyRecord& s) { return s.number.compare(currentStudy(), Qt::CaseInsensitive) == 0; });
    if (study == m_studies.end())
        return;
    const std::pair<QLineEdit*, std::pair<QString, QRadioButton*>> weights[] = {
        {m_weightHH, {study->weightHH, m_weights[2]}}, {m_weightRE, {study->weightRE, m_weights[1]}}};
    for (const auto& [box, weight] : weights) {
        const bool has = !weight.first.isEmpty();
        box->setText(has ? weight.first : QString());
        // The boxes show only on the first tab, but their text is set regardless, since the weight
        // getters read it from there.
        box->setVisible(has && m_shownTab == 0);
        weight.second->setEnabled(has);
    }
}

// ------------------------------------------------------------------ variables

std::optional<QString> frmAuswertung::findVariable(const QString& name) const
{
    // Like findStudy, turns a name in any case into the codebook's spelling, or reports that the
    // current study has no such variable.
    if (const VariableRecord* v = variableNamed(name))
        return v->name;
    return std::nullopt;
}

std::optional<QString> frmAuswertung::firstVariable() const
{
    // Empty before a study is chosen and for a study without variables.
    if (m_variables.empty())
        return std::nullopt;
    return m_variables.front().name;
}

// Finds the first variable of the current study with this name, ignoring case. The pointer leads
// into m_variables, so it is good only until loadVariables replaces them; callers also subtract
// the vector's start from it to get the picker index.
const VariableRecord* frmAuswertung::variableNamed(const QString& name) const
{
    for (const VariableRecord& v : m_variables)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

// Passes false, so setting the variable that is already shown keeps the window's own choice of
// statistics.
void frmAuswertung::setVariable(const QString& name) { chooseVariable(name, false); }

void frmAuswertung::setVariable2(const QString& name) { chooseVariable2(name); }

// A group's name in the contents language; empty when the variable has no
// group or the codebook no group table.
QString frmAuswertung::groupName(const VariableRecord& v) const
{
    // Both conditions are tested before the dereference, as the group is optional and there may be
    // no catalog.
    return v.group && m_catalog ? m_catalog->groupName(*v.group, m_englishContents) : QString();
}

// Makes a variable the one to analyse: moves its three pickers, copies table, field, missing
// values, year and group into m_fields, and updates the buttons for stored results. An unknown or
// empty name leaves all that untouched and only restores the mouse pointer.
void frmAuswertung::chooseVariable(const QString& name, bool fromNamePicker)
{
    const VariableRecord* v = variableNamed(name);
    if (!v) {
        ui::MousePointer::setDefault();
        return;
    }
    // A new variable gives way to the options' choice of statistics.
    const int index = static_cast<int>(v - m_variables.data());
    // Has to come before the pickers are moved, because it compares the new index with the one
    // still shown. Clearing dtDesc means that the statistics are again those of the options.
    if (fromNamePicker || m_varName->currentIndex() != index)
        m_fields.dtDesc.clear();
    for (QComboBox* combo : {m_varName, m_varLabel, m_varUni})
        select(combo, index);
    m_fields.dtTable = v->table;
    m_fields.dtField = v->field;
    m_fields.dtMissing = v->missing;
    m_sMissing = m_fields.dtMissing;
    // findStudy gives the codebook's spelling, so the comparison in the loop can be exact. If the
    // variable's study is not listed, dtYear keeps its former value.
    const auto study = findStudy(v->study);
    for (const StudyRecord& s : m_studies)
        if (study && s.number == *study)
            m_fields.dtYear = s.yearText();
    m_fields.dtVarGroup = groupName(*v);
    // In codebook creation mode the load and delete buttons follow what the
    // variable has stored: its instruction, and its table and chart as the
    // codebook holds them now.
    if (m_codebookCreation)
        for (const char* action : {"cmdInstructionDelete", "cmdInstructionLoad"})
            if (auto* button = findChild<QToolButton*>(QString::fromLatin1(action)))
                button->setEnabled(!v->instruction.isEmpty());
    storedResultsChanged();
}

// The counterpart for the second variable of a crosstab or a grouping. It fills the fields ending
// in 2, but writes the same dtYear and dtVarGroup as chooseVariable, so these follow whichever
// variable was chosen last. Statistics and stored-result buttons are not touched.
void frmAuswertung::chooseVariable2(const QString& name)
{
    const VariableRecord* v = variableNamed(name);
    if (!v) {
        ui::MousePointer::setDefault();
        return;
    }
    const int index = static_cast<int>(v - m_variables.data());
    for (QComboBox* combo : {m_var2Name, m_var2Label, m_var2Uni})
        select(combo, index);
    m_fields.dtTable2 = v->table;
    m_fields.dtField2 = v->field;
    m_fields.dtMissing2 = v->missing;
    for (const StudyRecord& s : m_studies)
        if (s.number.compare(v->study, Qt::CaseInsensitive) == 0)
            m_fields.dtYear = s.yearText();
    m_fields.dtVarGroup = groupName(*v);
}

// ------------------------------------------------------------------ weight

void frmAuswertung::Option3_Click(int index)
{
    // The pickers take input only while the user's own weight is selected. kindChosen makes an
    // exception for the comparison and enables them whatever the option.
    for (QComboBox* combo : {m_weightName, m_weightLabel, m_weightUni})
        combo->setEnabled(index == 3);
}

// Chooses the user's weight variable in all three pickers. An unknown name returns before anything
// changes, so the earlier weight stays.
void frmAuswertung::chooseUserWeight(const QString& name, bool selectOption)
{
    const VariableRecord* v = variableNamed(name);
    if (!v)
        return;
    const int index = static_cast<int>(v - m_variables.data());
    for (QComboBox* combo : {m_weightName, m_weightLabel, m_weightUni})
        select(combo, index);
    // Another weight variable: the next run computes anew.
    m_memory.key.clear();
    // Checking the option runs Option3_Click(3), which enables the pickers. It stands after the
    // select loop so that the handlers already find the new variable there.
    if (selectOption)
        m_weights[3]->setChecked(true);
}

void frmAuswertung::setWeightChoice(int choice)
{
    // A number outside 0 to 3 is ignored and the present weight stays.
    if (choice >= 0 && choice < static_cast<int>(m_weights.size()))
        m_weights[static_cast<std::size_t>(choice)]->setChecked(true);
}

QString frmAuswertung::weightRE() const { return m_weightRE->text(); }

QString frmAuswertung::weightHH() const { return m_weightHH->text(); }

int frmAuswertung::weightChoice() const
{
    for (std::size_t i = 0; i < m_weights.size(); ++i)
        if (m_weights[i]->isChecked())
            return static_cast<int>(i);
    // With no option checked the answer is "no weight".
    return 0;
}

// Gives the name of the variable to weight by, or an empty string for none. For a study weight it
// is the text of the hidden or shown box, for the user's weight the first part of the picker's
// entry.
QString frmAuswertung::weightVariable() const
{
    switch (weightChoice()) {
    case 1:
        return m_weightRE->text();
    case 2:
        return m_weightHH->text();
    case 3: {
        // The user's weight is the name before the Unicode picker's first ":".
        const QString entry = m_weightUni->currentText();
        const qsizetype colon = entry.indexOf(QLatin1Char(':'));
        // An entry "v7: Age" gives "v7". No colon (-1) or one at the very start (0) gives an empty
        // name.
        return colon >= 1 ? entry.left(colon) : QString();
    }
    default:
        return {};
    }
}

// ------------------------------------------------------------------ filter

void frmAuswertung::optFilter_Click(int index)
{
    // Locked first for all cases; only the user-defined filter opens it again, so a part's text
    // can be read but not edited.
    m_filterText->setEnabled(false);
    switch (index) {
    case 0:
        m_parts_->setEnabled(false);
        // Clears the filter only if a part was chosen. A typed expression stays in the locked box,
        // but has no effect, as filterChoice reads the text only for the other two kinds.
        if (m_parts_->currentIndex() >= 0) {
            select(m_parts_, -1);
            dbcParts_Change();
        }
        break;
    case 1:
        m_parts_->setEnabled(true);
        // Rewrites the filter text from the selected part, so an expression typed before is
        // replaced; with no part selected the text becomes empty.
        dbcParts_Change();
        break;
    case 2:
        m_parts_->setEnabled(false);
        // The text is not cleared, so a part's expression stays as a starting point for the user's
        // own.
        m_filterText->setEnabled(true);
        m_filterText->show();
        break;
    default:
        break;
    }
}

// Derives criterion and filter text from the selected part. It clears both first, so that nothing
// of an earlier part remains when no part is selected and the method ends early.
void frmAuswertung::dbcParts_Change()
{
    m_fields.dtCriteria.clear();
    Update_Filter();
    const int index = m_parts_->currentIndex();
    if (index < 0 || index >= static_cast<int>(m_parts.size()))
        return;
    const PartRecord& part = m_parts[static_cast<std::size_t>(index)];
    m_fields.dtCriteria = part.criterion.value_or(QString());
    if (!part.selectionVariable)
        return;
    // The selection variable must be one of the loaded study's variables. If not, the user is told
    // its name and the method ends before the filter text takes in the criterion.
    if (!variableNamed(*part.selectionVariable)) {
        ui::msgBox(text(QStringLiteral("Variable zum Datensatz-Teil nicht gefunden:")) + *part.selectionVariable, ui::vbOKOnly,
                   services::programTitle());
        ui::MousePointer::setDefault();
        return;
    }
    // Needed a second time: the first call ran while dtCriteria was empty, and only now does the
    // text include the criterion.
    Update_Filter();
}

// Builds the text from the part's variable and dtCriteria, so dtCriteria must be set before the
// call. A variable "split" with the criterion "2" gives "split = 2". With no part selected the box
// is emptied.
void frmAuswertung::Update_Filter()
{
    const int index = m_parts_->currentIndex();
    if (index >= 0 && index < static_cast<int>(m_parts.size()))
        m_filterText->setText(m_parts[static_cast<std::size_t>(index)].selectionVariable.value_or(QString()) + QStringLiteral(" = ")
                              + m_fields.dtCriteria);
    else
        m_filterText->clear();
}

FilterChoice frmAuswertung::filterChoice() const
{
    // Starts from the defaults, which are returned unchanged when neither a part nor the user's
    // expression is selected.
    FilterChoice f;
    if (m_filterKinds[2]->isChecked()) {
        f.kind = FilterChoice::Kind::User;
        f.text = m_filterText->text();
    } else if (m_filterKinds[1]->isChecked()) {
        f.kind = FilterChoice::Kind::Part;
        f.text = m_filterText->text();
        const int index = m_parts_->currentIndex();
        // With the part option on but no part chosen, the result has the kind and the text only;
        // number, name and criterion are filled just for a valid index.
        if (index >= 0 && index < static_cast<int>(m_parts.size())) {
            f.part = m_parts[static_cast<std::size_t>(index)].id;
            f.partName = m_parts_->currentText();
            f.criterion = m_fields.dtCriteria;
        }
    }
    return f;
}

// ------------------------------------------------------------------ kind

frmAuswertung::Kind frmAuswertung::analysisKind() const
{
    if (m_frequency->isChecked())
        return Kind::Frequency;
    if (m_crosstab->isChecked())
        return Kind::Crosstab;
    if (m_comparison->isChecked())
        return Kind::Comparison;
    if (m_descriptives->isChecked())
        return Kind::Descriptives;
    // Reached only if none of the four options is checked.
    return Kind::None;
}

void frmAuswertung::setAnalysisKind(Kind kind)
{
    // Checking the option triggers kindChosen through the toggled signal, so the controls follow.
    // If the kind is already set nothing happens, and None leaves the present kind alone.
    switch (kind) {
    case Kind::Frequency:
        m_frequency->setChecked(true);
        break;
    case Kind::Crosstab:
        m_crosstab->setChecked(true);
        break;
    case Kind::Descriptives:
        m_descriptives->setChecked(true);
        break;
    case Kind::Comparison:
        m_comparison->setChecked(true);
        break;
    case Kind::None:
        break;
    }
}

// Shows the controls the chosen kind needs and hides those of the others. It runs when one of the
// four kind options is switched on, by the user or by setAnalysisKind.
void frmAuswertung::kindChosen()
{
    QWidget* comparisonControls[] = {m_trendList, m_trendTitle, m_addTrend, m_deleteFromTrend, m_clearTrend, m_trendLabel,
                                     m_savedLabel, m_deleteSaved, m_loadTrend, m_saveTrend, m_savedList};
    const auto showComparison = [&](bool on) {
        for (QWidget* w : comparisonControls)
            w->setVisible(on);
    };
    if (m_frequency->isChecked()) {
        ShowCodebookCreationControls();
        showComparison(false);
        // A frequency table has no second variable, so its fields are emptied along with the
        // pickers; otherwise the earlier crosstab's second variable would remain in m_fields.
        m_fields.dtField2.clear();
        m_fields.dtTable2.clear();
        for (QComboBox* combo : {m_var2Label, m_var2Uni, m_var2Name}) {
            combo->hide();
            select(combo, -1);
        }
        m_weights[3]->setEnabled(true);
    } else if (m_crosstab->isChecked()) {
        ShowCodebookCreationControls();
        showComparison(false);
        m_var2Uni->show();
        m_var2Name->show();
        m_weights[3]->setEnabled(true);
    } else if (m_descriptives->isChecked()) {
        m_descriptivesButton->hide();
        ShowCodebookCreationControls();
        showComparison(false);
        // Comes after ShowCodebookCreationControls, and the button shows only in creation mode.
        m_descriptivesButton->setVisible(m_codebookCreation);
        const bool grouped = m_grouping->isChecked();
        for (QComboBox* combo : {m_var2Uni, m_var2Name})
            combo->setVisible(grouped);
        m_var2Label->hide();
        m_weights[3]->setEnabled(true);
    } else if (m_comparison->isChecked()) {
        showComparison(true);
        for (QComboBox* combo : {m_var2Label, m_var2Name, m_var2Uni})
            combo->hide();
        // Must precede the loop that enables the pickers: if it changes the option,
        // Option3_Click(0) runs at once and disables all three.
        m_weights[0]->setChecked(true);
        m_weights[1]->setEnabled(false);
        m_weights[2]->setEnabled(false);
        m_weights[3]->setEnabled(true);
        // In a comparison a weight variable may be picked before the fourth option is on; choosing
        // it in the Unicode picker then switches that option on.
        for (QComboBox* combo : {m_weightName, m_weightLabel, m_weightUni})
            combo->setEnabled(true);
        // The comparison's saved lists come with the saved comparisons.
        for (QWidget* w : std::initializer_list<QWidget*>{m_deleteSaved, m_loadTrend, m_saveTrend})
            w->setEnabled(false);
        // Runs after the three buttons were disabled and enables saving again if the list already
        // has entries. Loading and deleting stay disabled here.
        updateTrendButtons();
    }
    // Every kind, the comparison too, offers the study's weights it has.
    refreshWeights();
}

void frmAuswertung::chkDescGroup_Click()
{
    // The second variable serves as the grouping, so its pickers need both the tick and the
    // descriptives kind. Ticking the box under another kind hides them.
    const bool shown = m_grouping->isChecked() && m_descriptives->isChecked();
    for (QComboBox* combo : {m_var2Uni, m_var2Name})
        combo->setVisible(shown);
    m_var2Label->hide();
}

// Brings the controls that depend on creation mode in line with m_codebookCreation, the shown tab
// and the chosen kind. It must run again after a change of mode or kind, as the click handlers do;
// it changes no data.
void frmAuswertung::ShowCodebookCreationControls()
{
    const QStringList instructionButtons = {
        QStringLiteral("cmdInstructionDelete"), QStringLiteral("cmdInstructionLoad"), QStringLiteral("cmdInstructionSave"),
        QStringLiteral("cmdInstructionSaveForAll"), QStringLiteral("cmdInstructionDeleteForAll"),
        QStringLiteral("cmdInstructionRunGraphForAll"), QStringLiteral("cmdInstructionRunTableForAll")};
    for (const QString& name : instructionButtons)
        if (auto* button = findChild<QToolButton*>(name))
            button->setVisible(m_codebookCreation && m_shownTab == 0);
    m_preserveLayout->setVisible(m_codebookCreation);
    // Creation mode offers no comparison, so its option is locked while the mode is on.
    m_comparison->setEnabled(!m_codebookCreation);
    m_instructionValues->setVisible(m_codebookCreation && m_crosstab->isChecked());
    m_flip->setVisible(m_codebookCreation && m_crosstab->isChecked());
    m_descriptivesButton->setVisible(m_codebookCreation && m_descriptives->isChecked());
    // Stands last because the placement asks whether the display variant is hidden, which was
    // decided a few lines above.
    placeInstructionOptions();
}

// While the instruction's display variant shows, it is wide enough for its
// longest entry in the interface language, and the crosstab's flip and the
// grouping stand right of it; else they keep their designed places.
void frmAuswertung::placeInstructionOptions()
{
    constexpr int kDesigned = 1500;
    constexpr int kGap = 50;
    // isHidden asks whether this widget itself was hidden. It is false for a shown control in a
    // window that is not yet on screen, where isVisible would also be false and give the designed
    // width too early.
    const int width = m_instructionValues->isHidden() ? kDesigned : std::max(kDesigned, twipsForEntries(*m_instructionValues));
    m_instructionValues->setGeometry(pixels(120, 540, width, 315));
    // At the designed width of 1500 the flip starts at 120 + 1500 + 50 = 1670 and the grouping at
    // 1670 + 2250 + 50 = 3970, exactly the designed places. A width of 2000 moves them to 2170 and
    // 4470.
    const int flip = std::max(1670, 120 + width + kGap);
    m_flip->setGeometry(pixels(flip, 560, 2250, 300));
    m_grouping->setGeometry(pixels(std::max(3970, flip + 2250 + kGap), 560, 2250, 300));
}

void frmAuswertung::chkCodebookCreation_Click()
{
    // Stored before the controls are updated, since ShowCodebookCreationControls and
    // chooseVariable both read the member, not the checkbox.
    m_codebookCreation = m_creationMode->isChecked();
    ShowCodebookCreationControls();
    // The load and delete buttons follow what the chosen variable has stored.
    chooseVariable(m_varName->currentText(), false);
}

void frmAuswertung::cmdDescriptives_Click()
{
    // The dialog gets the window's own choice and the options' settings beside it. If it is
    // cancelled, nothing changes and no new run is forced.
    const auto chosen = showStatisticsChoice(this, m_fields.dtDesc, m_fields.dtDescDigits, services::options().Descriptives,
                                             services::options().DescriptivesDigits);
    if (!chosen)
        return;
    // The mask is stored as text because an empty dtDesc has its own meaning: no choice made in
    // this window, so the options' statistics apply.
    m_fields.dtDesc = QString::number(chosen->mask());
    m_fields.dtDescDigits = chosen->digitsSetting();
    forceRecalculation();
}

void frmAuswertung::cmd_ShowOptions_Click()
{
    // The opener is a replaceable function; while none is installed, the click does nothing.
    if (const auto& open = windows::windowOpeners().showOptionsDialog)
        open(this);
}

// ------------------------------------------------------------------ comparison list

void frmAuswertung::cmd_AddTrend_Click()
{
    // Takes the variable from the picker but its table and field from m_fields, so both must be
    // filled. This refuses an add before a study's variable has been chosen.
    const VariableRecord* v = variableNamed(m_varName->currentText());
    if (!v || m_fields.dtTable.isEmpty() || m_fields.dtField.isEmpty()) {
        ui::msgBox(text(QStringLiteral("Keine Variable ausgewählt")), ui::vbOKOnly, services::programTitle());
        giveKeysTo(SelectionControl::Variable);
        return;
    }
    const WeightFilterChoice choice = weightFilterChoice();
    // The user's weight needs its variable; without it the entry would name a weight that cannot
    // be applied, so it is refused before the item is built.
    if (choice.weight == 3 && choice.userWeightText.isEmpty()) {
        ui::msgBox(text(QStringLiteral("Gewichtungsvariable auswählen")), ui::vbOKOnly, services::programTitle());
        giveKeysTo(SelectionControl::Weight);
        return;
    }
    // The item is a snapshot: it copies the fields as they stand, so later choices in the pickers
    // leave the listed entry alone.
    ComparisonItem item;
    item.study = m_studyNumber->currentText();
    item.variable = m_varName->currentText();
    item.table = m_fields.dtTable;
    item.field = m_fields.dtField;
    item.missing = m_fields.dtMissing;
    item.year = m_fields.dtYear;
    item.group = m_fields.dtVarGroup;
    item.pickerText = m_varUni->currentText();
    setWeightAndFilter(item, choice);
    // Tested after weight and filter are set, as the finished item is what gets compared; the same
    // column is not listed twice.
    if (listHoldsColumnOf(m_items, item)) {
        ui::msgBox(text(QStringLiteral("Dieser Eintrag steht schon im Vergleich.")), ui::vbOKOnly, services::programTitle());
        return;
    }
    // m_items and the rows of m_trendList run in parallel: row i shows m_items[i]. Adding,
    // removing and clearing must change both. The new row is appended to the tree, which owns it.
    m_items.push_back(item);
    new QTreeWidgetItem(m_trendList, {entryTextOnAdd(item, choice, text)});
    updateTrendButtons();
}

// The weight and filter the pickers show.
WeightFilterChoice frmAuswertung::weightFilterChoice() const
{
    WeightFilterChoice c;
    c.weight = weightChoice();
    c.weightRE = m_weightRE->text();
    c.weightHH = m_weightHH->text();
    c.userWeightText = m_weightUni->currentText();
    const qsizetype colon = c.userWeightText.indexOf(QLatin1Char(':'));
    // For "v7: Age" the name is "v7"; an entry without a colon counts as the name as a whole.
    c.userWeight = colon < 0 ? c.userWeightText : c.userWeightText.left(colon);
    const FilterChoice filter = filterChoice();
    // Turns the kind into the index of its option in m_filterKinds, which lst_TrendVars_ItemClick
    // later uses to check that option again.
    c.filter = filter.kind == FilterChoice::Kind::User ? 2 : filter.kind == FilterChoice::Kind::Part ? 1 : 0;
    c.filterText = filter.text;
    c.partName = filter.partName;
    c.part = filter.part;
    return c;
}

void frmAuswertung::cmd_DeleteFromTrend_Click()
{
    // With no current row indexOfTopLevelItem gives -1, and the test below returns before the
    // current item is dereferenced. A row can be current without being selected, and such a row is
    // not deleted.
    const int index = m_trendList->indexOfTopLevelItem(m_trendList->currentItem());
    if (index < 0 || !m_trendList->currentItem()->isSelected())
        return;
    if (ui::msgBox(text(QStringLiteral("Möchten Sie die ausgewählte Variable aus dem Vergleich löschen?")), ui::vbYesNo,
                   services::programTitle())
        != ui::vbYes)
        return;
    // takeTopLevelItem hands the row over to the caller, so it has to be deleted here. The record
    // at the same index goes with it, which keeps list and m_items parallel.
    delete m_trendList->takeTopLevelItem(index);
    m_items.erase(m_items.begin() + index);
    updateTrendButtons();
}

void frmAuswertung::cmd_ClearTrend_Click()
{
    if (ui::msgBox(text(QStringLiteral("Möchten Sie den Vergleich leeren?")), ui::vbYesNo, services::programTitle()) != ui::vbYes)
        return;
    // Title, rows and records go together; only after the user agrees is any of them touched.
    m_trendTitle->clear();
    m_trendList->clear();
    m_items.clear();
    updateTrendButtons();
}

void frmAuswertung::updateTrendButtons()
{
    // Clearing and saving need at least one entry, removing needs a selected one. The rows are
    // counted, not m_items, so call this after the list has changed.
    m_clearTrend->setEnabled(m_trendList->topLevelItemCount() > 0);
    m_saveTrend->setEnabled(m_trendList->topLevelItemCount() > 0);
    m_deleteFromTrend->setEnabled(!m_trendList->selectedItems().isEmpty());
}

void frmAuswertung::setComparisonTitle(const QString& title) { m_trendTitle->setText(title); }

// A click on an entry chooses its study, variable, weight and filter in the
// pickers; a change of weight or filter after it refers to that entry.
void frmAuswertung::lst_TrendVars_ItemClick(QTreeWidgetItem* entry)
{
    // Off while the pickers are being set: the options' toggled handlers call
    // UpdateComparisonEntry, which would otherwise take the restoring for a change by the user and
    // ask about it.
    m_trendEntryEdit = false;
    const int index = m_trendList->indexOfTopLevelItem(entry);
    if (index >= 0 && index < static_cast<int>(m_items.size()) && !entry->text(0).isEmpty()) {
        // A copy, so the values being restored stay as they were while the handlers below run.
        const ComparisonItem item = m_items[static_cast<std::size_t>(index)];
        services::runStep([&] {
            // The order counts. Choosing the study resets variable, weight and filter, so it comes
            // first; the variable follows because it is looked up among that study's variables.
            setStudy(item.study);
            setVariable(item.variable);
            // Needs the names of this study's weights, which setStudy has just put into the two
            // boxes.
            const RestoredChoice restored = restoredChoice(item, m_weightHH->text(), m_weightRE->text());
            m_weights[static_cast<std::size_t>(restored.weight)]->setChecked(true);
            if (restored.weight == 3)
                chooseUserWeight(restored.userWeight, true);
            m_filterKinds[static_cast<std::size_t>(restored.filter)]->setChecked(true);
            if (restored.filter == 1) {
                // findText gives -1 for a part that is not in the list, and then no part is
                // selected. As select is silent, dbcParts_Change is called by hand.
                select(m_parts_, m_parts_->findText(restored.partName));
                dbcParts_Change();
                // Set last, because dbcParts_Change has just written the text derived from the
                // part and the entry's own text is to stand.
                m_filterText->setText(restored.filterText);
            } else if (restored.filter == 2) {
                m_filterText->setText(restored.filterText);
            }
        });
    }
    // From here on a change of weight or filter refers to the clicked entry; choosing another
    // variable or the kind switches this off again.
    m_trendEntryEdit = true;
}

// After a change of weight or filter: the clicked entry takes the new weight
// and filter, after the user agrees. A user weight without its variable is
// refused before anything changes, so the entry's text and its sub-items
// always tell the same weight.
void frmAuswertung::UpdateComparisonEntry()
{
    // The handlers of weight and filter call this after each change, so most calls are meant to
    // end here: it acts only in a comparison and only after an entry was clicked.
    if (!m_comparison->isChecked() || !m_trendEntryEdit)
        return;
    QTreeWidgetItem* entry = m_trendList->currentItem();
    const int index = m_trendList->indexOfTopLevelItem(entry);
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return;
    // A reference, not a copy: setWeightAndFilter below changes the stored entry itself.
    ComparisonItem& item = m_items[static_cast<std::size_t>(index)];
    const WeightFilterChoice choice = weightFilterChoice();
    switch (entryUpdate(item, choice)) {
    case EntryUpdate::Nothing:
        return;
    case EntryUpdate::NeedsWeightVariable:
        ui::msgBox(text(QStringLiteral("Gewichtungsvariable auswählen")), ui::vbOKOnly, services::programTitle());
        giveKeysTo(SelectionControl::Weight);
        return;
    case EntryUpdate::Ask:
        break;
    }
    // On "No" the entry keeps its values and the link to it is dropped, so further changes do not
    // ask again until an entry is clicked. On "Yes" the link remains and the next change asks
    // anew.
    if (ui::msgBox(text(QStringLiteral("Möchten Sie den ausgewählten Eintrag in der Vergleichsauswertung ändern?")),
                   ui::vbYesNo, services::programTitle())
        != ui::vbYes) {
        m_trendEntryEdit = false;
        return;
    }
    setWeightAndFilter(item, choice);
    // Uses the same text function as the add, so a changed row reads like a new one with these
    // values.
    entry->setText(0, entryTextOnAdd(item, choice, text));
    m_trendList->setFocus();
}

// ------------------------------------------------------------------ keys and layout

bool frmAuswertung::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses are filtered. Returning true swallows the key, returning false lets the
    // picker handle it.
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    if (watched == m_variant || watched == m_instructionValues)
        return true; // the display variant is chosen with the mouse only
    const int key = static_cast<QKeyEvent*>(event)->key();
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Shift:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Arrows and page keys move through the list, and Tab with its Shift form leaves the
        // picker; without these the keyboard user would be caught in it.
        return false;
    case Qt::Key_Delete:
        if (watched == m_parts_) {
            // Delete clears the part and goes back to no filter.
            services::runStep([this] {
                select(m_parts_, -1);
                dbcParts_Change();
                // Comes after the part and its text are cleared: checking this option runs
                // UpdateComparisonEntry, which should already see the empty filter.
                m_filterKinds[0]->setChecked(true);
            });
        }
        // In the other pickers Delete is swallowed without effect.
        return true;
    default:
        return true; // chosen from the list, not typed
    }
}

void frmAuswertung::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeControls();
}

void frmAuswertung::Form_Resize() { placeControls(); }

// Collects the window's measures in twips, lets layOutAnalysisWindow work out the places, and
// applies them in pixels. m_places outlives the call, so each run starts from the places of the
// one before.
void frmAuswertung::placeControls()
{
    // The places the layout left (the design's before the first run).
    if (m_places.empty())
        m_places = designPlaces();
    ControlPlaces& places = m_places;
    // The display variant shows its longest entry whole in the interface
    // language; the title begins after it.
    places[QStringLiteral("cbValues")].width = std::max(designPlaces().at(QStringLiteral("cbValues")).width, twipsForEntries(*m_variant));
    if (m_explain->isVisibleTo(this))
        places[QStringLiteral("txtExplain")] = twips(QRect(m_explain->pos(), m_explain->sizeHint()));
    LayoutFrame frame;
    // As a window of its own the frame counts as outer width; embedded in another widget, its
    // plain width does.
    frame.outerWidth = (window() == this ? frameGeometry().width() : width()) * kTwipsPerPixel;
    frame.innerWidth = width() * kTwipsPerPixel;
    frame.innerHeight = height() * kTwipsPerPixel;
    frame.tabStripHeight = m_tabs->sizeHint().height() * kTwipsPerPixel;
    frame.explainVisible = m_explain->isVisibleTo(this);
    frame.normalState = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
    const LayoutResult result = layOutAnalysisWindow(frame, places);
    // The layout may ask for another outer width. The difference between the parent's and this
    // window's width is added so the parent's border stays: with 820 and 800 pixels, a wanted 600
    // makes the parent 620 wide.
    if (result.outerWidth && parentWidget())
        parentWidget()->resize(twipsToPixels(result.outerWidth.value()) + (parentWidget()->width() - width()), parentWidget()->height());
    m_tabArea->setGeometry(pixels(places[QStringLiteral("SSTab")]));
    const QRect area = m_tabArea->rect();
    m_tabs->setGeometry(0, 0, area.width(), m_tabs->sizeHint().height());
    // The pages get the full area, tab strip included, so places inside a page count from the top
    // of the tab area.
    for (QWidget* page : m_pages)
        page->setGeometry(area);
    for (const auto& [name, place] : places) {
        // The tab control is placed above; array elements and the options
        // inside the weight frame keep their own places.
        if (name == QLatin1String("SSTab") || name.startsWith(QLatin1String("Label1_")) || name.startsWith(QLatin1String("Option3_")))
            continue;
        // The chart page lays out its own title, chart and explanation.
        if (name == QLatin1String("UniLabel1") || name == QLatin1String("txtExplain") || name == QLatin1String("picChart")
            || name == QLatin1String("MSChart1"))
            continue;
        // The key of a place is the widget's object name, and a place without such a widget is
        // passed over. The geometry is relative to the widget's own parent, be it a page or a
        // frame.
        if (auto* w = findChild<QWidget*>(name))
            w->setGeometry(pixels(place));
    }
    // The two captions above the pickers.
    for (QLabel* caption : findChildren<QLabel*>(QStringLiteral("Label1"))) {
        const int index = caption->property("ctrlIndex").toInt();
        caption->setGeometry(pixels(places[QStringLiteral("Label1_%1").arg(index)]));
    }
    m_trendList->setColumnWidth(0, twipsToPixels(result.trendColumnWidth));
    const int strip = m_tabs->sizeHint().height();
    // The chart tab lies on a page that reaches under the tab strip, so it is moved down by the
    // strip's height. In a very low window the rest could be negative: 20 - 30 gives -10, and the
    // height becomes 1.
    m_chartTab->setGeometry(0, strip, area.width(), std::max(area.height() - strip, 1));
    m_chartTab->layOut(chartMetrics());
}

// Puts this module's functions into the shared openers, through which the analysis window and the
// statistics dialog can be reached without knowing their classes. It has to run before either is
// asked for.
void installAnalysisWindows()
{
    // The window is created without a parent; it deletes itself when closed, so the caller must
    // not keep the pointer beyond that.
    windows::windowOpeners().createAnalysisWindow = []() -> windows::AnalysisWindow* { return new frmAuswertung(); };
    // The options dialog's choice of statistics: the options' own, no window's.
    windows::windowOpeners().chooseDescriptives = [](QWidget* owner, qint32 descriptives, const QString& digits)
        -> std::optional<std::pair<qint32, QString>> {
        // The two empty strings stand where a window would pass its own choice, so the dialog
        // works from the given options alone. Cancelling returns no value, which the caller can
        // tell apart from a choice with nothing ticked.
        const auto chosen = showStatisticsChoice(owner, QString(), QString(), descriptives, digits);
        if (!chosen)
            return std::nullopt;
        return std::pair<qint32, QString>(chosen->mask(), chosen->digitsSetting());
    };
}

} // namespace vty::analysis
