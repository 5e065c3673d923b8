/*
 * Builds the options dialog in code, shows an options record in it and puts the edited values into
 * force. m_pending is the record being edited: fillFromRecord turns it into a form state and
 * showFormState writes that into the controls, while formState reads the controls back for an
 * apply. Only cmdApply_Click commits; loading a file or choosing descriptives changes m_pending
 * and waits for it. The controls of all pages must exist before the first fill. File and folder
 * choices go through m_chooser, which is chooseWithFileDialog unless replaced.
 */
#include "frmoptions.h"

#include "codebooksession.h"
#include "ctrlprops.h"
#include "dboptions.h"
#include "document/textmeasurer.h"
#include "errhandler.h"
#include "filedialog.h"
#include "filedialogtexts.h"
#include "formnames.h"
#include "helpers.h"
#include "language.h"
#include "messagebox.h"
#include "openwindows.h"
#include "optionscommit.h"
#include "optionsini.h"
#include "programinfo.h"
#include "syssettings.h"
#include "texttable.h"
#include "windowopeners.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vty::options {

using services::OptionsRecord;

namespace {

// The object name is more than a label: buildApplicationPage finds its buttons by it. Controls
// that share a name, such as the eight chkHeader boxes, are told apart by the ctrlIndex property.
// The parent owns the new widget.
template <typename T>
T* named(const char* name, QWidget* parent, std::optional<int> index = std::nullopt)
{
    auto* widget = new T(parent);
    widget->setObjectName(QString::fromUtf8(name));
    if (index)
        widget->setProperty("ctrlIndex", *index);
    return widget;
}

QCheckBox* check(const char* name, const char* caption, QWidget* parent, std::optional<int> index = std::nullopt)
{
    auto* box = named<QCheckBox>(name, parent, index);
    // The captions are narrow literals with umlauts, so they are decoded as UTF-8 explicitly.
    box->setText(QString::fromUtf8(caption));
    return box;
}

QLabel* label(const char* name, const char* caption, QWidget* parent)
{
    auto* l = named<QLabel>(name, parent);
    l->setText(QString::fromUtf8(caption));
    return l;
}

QGroupBox* frame(const char* name, const char* caption, QWidget* parent)
{
    auto* g = named<QGroupBox>(name, parent);
    g->setTitle(QString::fromUtf8(caption));
    return g;
}

// A list to choose from: no typed character reaches it, yet it can show a
// text that is not in its list (an imported font size, say).
QComboBox* chooseOnlyCombo(const char* name, QWidget* parent)
{
    auto* combo = named<QComboBox>(name, parent);
    // The combo has no line edit until it is editable, so this call must come before lineEdit().
    // It is also what lets showFormState display a text with setEditText that is not in the list.
    combo->setEditable(true);
    combo->lineEdit()->setReadOnly(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

// A font name can be typed here. The completer extends it inline while typing, and completeFont
// settles on an entry of the list when editing ends.
QComboBox* fontCombo(const char* name, QWidget* parent)
{
    auto* combo = named<QComboBox>(name, parent);
    combo->setProperty("Tag", QStringLiteral("user_defined")); // the dialog fills it itself
    // The completer belongs to the line edit, which exists only once the combo is editable; the
    // completer calls below rely on this order. NoInsert keeps typed text from becoming a new
    // entry.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    combo->completer()->setCompletionMode(QCompleter::InlineCompletion);
    return combo;
}

// The order matters beyond looks: completedFont takes the first family that fits what was typed.
QStringList sortedFonts()
{
    QStringList fonts = QFontDatabase::families();
    services::SortStrings(fonts);
    return fonts;
}

QString pickerTitle(Picker picker)
{
    switch (picker) {
    case Picker::Database: return services::GetText(QStringLiteral("Datenbank auswählen"));
    case Picker::Data: return services::GetText(QStringLiteral("Auswertungs-Dateien-Pfad auswählen"));
    case Picker::Questionnaire: return services::GetText(QStringLiteral("Fragebogen-Pfad auswählen"));
    case Picker::Spss: return services::GetText(QStringLiteral("SPSS-Dateien Pfad auswählen"));
    // Skin leaves the switch and gets its title from the return below, which also gives every path
    // through the function a result.
    case Picker::Skin: break;
    }
    return services::GetText(QStringLiteral("Skin-Datei auswählen"));
}

// Gives null when no main window is open, so the caller has to test the result.
QWidget* mainWindow()
{
    return windows::OpenWindows::instance().first(windows::kFrmMain);
}

// Qt's own file dialog that, for a save, refuses a file that may not be
// written before it asks whether to replace it.
class RefusingFileDialog : public QFileDialog {
public:
    RefusingFileDialog(QWidget* owner, const ChooseRequest& request, const QString& folder)
        : QFileDialog(owner, request.title, folder), m_refusal(request.refusal)
    {
    }

    // Returning without the base call keeps the dialog open, so another name can be chosen. The
    // base accept, which asks about replacing an existing file, runs only when no reason against
    // the file was given. Open and folder requests pass straight through.
    void accept() override
    {
        const QStringList chosen = selectedFiles();
        if (acceptMode() == AcceptSave && m_refusal && !chosen.isEmpty()) {
            if (const std::optional<QString> reason = m_refusal(chosen.constFirst())) {
                ui::msgBox(*reason, ui::vbOKOnly, services::programTitle());
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    std::function<std::optional<QString>(const QString&)> m_refusal;
};

} // namespace

// An empty string means that nothing was chosen; the callers take it as a cancel and leave their
// boxes alone.
QString chooseWithFileDialog(QWidget* owner, const ChooseRequest& request)
{
    const ui::FileDialogStart start = ui::fileDialogStart(request.startFolder);
    RefusingFileDialog dialog(owner, request, start.folder);
    ui::setUpFileDialog(dialog, services::session().language());
    // A folder request ends in this branch: filter, suffix, preset and refusal play no part in it.
    if (request.kind == ChooseRequest::Kind::Folder) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    }
    dialog.setNameFilters(services::CFileDialog::nameFilters(request.filter));
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (request.kind == ChooseRequest::Kind::SaveFile) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    // A preset with an asterisk is a pattern and not a file name, so it is not selected; the file
    // part of the start folder, if there is one, is used instead.
    if (!request.preset.isEmpty() && !request.preset.contains(QLatin1Char('*')))
        dialog.selectFile(request.preset);
    else if (!start.file.isEmpty())
        dialog.selectFile(start.file);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// The results are positions in the constructor's tab list: 1 is Auswertung, 2 is Drucken, and 0 is
// Anwendung, which also serves a null or unknown opener. Reordering the tabs means changing these
// numbers.
int firstTabFor(const QWidget* opener)
{
    if (!opener)
        return 0;
    if (opener->objectName() == windows::kFrmAuswertung)
        return 1;
    if (opener->objectName() == windows::kFrmPrint)
        return 2;
    return 0;
}

// Adding count before subtracting keeps the left side of the modulo from going negative: of three
// tabs, going back from 0 gives (0 + 3 - 1) % 3 = 2, and going forward from 2 gives 0. Without
// tabs the result is 0, since a modulo by zero must not happen.
int nextTab(int current, int count, bool backwards)
{
    if (count <= 0)
        return 0;
    return backwards ? (current + count - 1) % count : (current + 1) % count;
}

// The first font that starts with the typed text wins, whatever the case. With Arial and Courier
// New in the list, "cour" gives 1. A text that fits nothing gives 0, the first font, and so does
// an empty text, because every name starts with it. Only an empty list gives no index.
std::optional<int> completedFont(const QStringList& fonts, const QString& typed)
{
    if (fonts.isEmpty())
        return std::nullopt;
    for (int i = 0; i < fonts.size(); ++i)
        if (fonts.at(i).startsWith(typed, Qt::CaseInsensitive))
            return i;
    return 0;
}

// ------------------------------------------------------------------ load

frmOptions::frmOptions(QWidget* parent)
    : QDialog(parent)
    , m_pending(services::options())
    , m_chooser(chooseWithFileDialog)
{
    setObjectName(windows::kFrmOptions);
    setWindowTitle(QStringLiteral("Optionen"));
    setModal(true);

    auto* outer = new QVBoxLayout(this);
    m_tabs = named<QTabWidget>("tbsOptions", this);
    outer->addWidget(m_tabs);
    // The order is fixed by other code: the build calls below address the pages as 0, 1 and 2,
    // compactFrames takes page 1, and firstTabFor returns these positions.
    const char* const tabTitles[] = {"Anwendung", "Auswertung", "Drucken"};
    for (int i = 0; i < 3; ++i) {
        auto* page = named<QWidget>("picOptions", m_tabs, i);
        m_tabs->addTab(page, QString::fromUtf8(tabTitles[i]));
    }
    buildApplicationPage(m_tabs->widget(0));
    buildAnalysisPage(m_tabs->widget(1));
    buildPrintPage(m_tabs->widget(2));
    // This works on the layouts of the analysis page, so it has to follow buildAnalysisPage.
    compactFrames();

    auto* buttons = new QHBoxLayout;
    auto* ok = named<QPushButton>("cmdOK", this);
    ok->setText(QStringLiteral("OK"));
    auto* cancel = named<QPushButton>("cmdCancel", this);
    cancel->setText(QStringLiteral("Abbrechen"));
    auto* apply = named<QPushButton>("cmdApply", this);
    apply->setText(QStringLiteral("Übernehmen"));
    auto* save = named<QToolButton>("cmdSave", this);
    save->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    save->setToolTip(QStringLiteral("Optionen in ini-Datei speichern"));
    auto* load = named<QToolButton>("cmdLoad", this);
    load->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    load->setToolTip(QStringLiteral("Optionen aus ini-Datei laden"));
    buttons->addStretch();
    for (QPushButton* b : {ok, cancel, apply}) {
        // Push buttons in a QDialog are auto-default, so Enter in a text box would press one of
        // them. With this off, Enter merely ends the editing of the box.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addSpacing(12);
    buttons->addWidget(save);
    buttons->addWidget(load);
    outer->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &frmOptions::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &frmOptions::cmdCancel_Click);
    connect(apply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
    connect(save, &QToolButton::clicked, this, &frmOptions::cmdSave_Click);
    connect(load, &QToolButton::clicked, this, &frmOptions::cmdLoad_Click);

    // Ctrl+Tab and Ctrl+Shift+Tab go round the tabs from any control.
    auto* forward = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    // Qt reports Tab with Shift held as Key_Backtab, so the backward shortcut has to name that
    // key.
    auto* backward = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this);
    connect(forward, &QShortcut::activated, this,
            [this] { setCurrentTab(nextTab(currentTab(), m_tabs->count(), false)); });
    connect(backward, &QShortcut::activated, this,
            [this] { setCurrentTab(nextTab(currentTab(), m_tabs->count(), true)); });

    // The fill comes last: it needs the controls of all three pages, and the values it writes then
    // stand over whatever this call put into the same controls.
    services::SetCtrlProps(this);
    fillFromRecord(m_pending);
}

// Runs at construction and after an ini file was loaded. It rewrites the controls from the record,
// so edits that were not applied are lost, and it returns to the first tab. The font lists are
// filled before the form state is shown, because the state takes its font names from them.
void frmOptions::fillFromRecord(const OptionsRecord& record)
{
    const QStringList fonts = sortedFonts();
    fillFontList(m_fixedFont, fonts, record.FixedFont);
    fillFontList(m_propFont, fonts, record.PropFont);

    const services::DatabaseOptions& database = services::databaseOptions();
    // Box 3 is the group header. Its caption comes from the open database, in the session's
    // language. When the database has no group information the box is only hidden: formState and
    // showFormState still carry its tick.
    QCheckBox* group = m_header[3];
    if (database.ShowVarGroupInfo) {
        group->setText(
            ui::byLanguage(services::session().language(), database.VarGroupInfoNameEnglish, database.VarGroupInfoName));
        group->setVisible(true);
    } else {
        group->setVisible(false);
    }
    setCurrentTab(0);
    OptionsFormState state = fillFormState(record, services::GetFormStatus(), services::session().language());
    // A font that is not installed under exactly that name shows no font.
    state.cmbFixedFont = m_fixedFont->currentText();
    // With the names read back from the combos, showFormState finds both texts equal and leaves
    // the selection made by fillFontList alone.
    state.cmbPropFont = m_propFont->currentText();
    showFormState(state);
}

// Used for both font boxes. It replaces the whole list, so a selection made before is gone and
// only the option's value decides what is shown.
void frmOptions::fillFontList(QComboBox* combo, const QStringList& fonts, const QString& option)
{
    combo->clear();
    combo->addItems(fonts);
    // The option selects the font of exactly that name; a font this system
    // prints in a stand-in (the defaults Arial and Courier New) selects the
    // stand-in, so that applying the dialog keeps a working font; otherwise
    // no font.
    qsizetype index = fonts.lastIndexOf(option);
    if (index < 0 && !option.trimmed().isEmpty())
        index = fonts.lastIndexOf(printctl::printFontFamily(option));
    combo->setCurrentIndex(static_cast<int>(index));
    // Index -1 stands for no font, and the text is emptied as well, so that the box does not go on
    // showing a name that is not selected.
    if (combo->currentIndex() < 0)
        combo->setEditText(QString());
}

// Runs when editing of a font box ends. Text that equals the selected entry is left alone;
// anything else is replaced by the entry completedFont picks. A half-typed name thus becomes a
// full one, and an unknown or empty text becomes the first font. With an empty list the text stays
// as typed.
void frmOptions::completeFont(QComboBox* combo)
{
    const QString typed = combo->currentText();
    if (combo->currentIndex() >= 0 && combo->itemText(combo->currentIndex()) == typed)
        return;
    QStringList fonts;
    for (int i = 0; i < combo->count(); ++i)
        fonts << combo->itemText(i);
    if (const auto index = completedFont(fonts, typed))
        combo->setCurrentIndex(*index);
}

int frmOptions::currentTab() const { return m_tabs->currentIndex(); }

// A position outside the tabs, such as -1 or 3, is ignored and the current tab stays.
void frmOptions::setCurrentTab(int tab)
{
    if (tab >= 0 && tab < m_tabs->count())
        m_tabs->setCurrentIndex(tab);
}

QString frmOptions::fixedText(const char* german, const char* english) const
{
    // byLanguage takes the English text first, while this method takes the German one first; the
    // swap here is deliberate and must stay.
    return QString::fromUtf8(ui::byLanguage(services::session().language(), english, german));
}

// ------------------------------------------------------------------ pages

QLineEdit* frmOptions::pathRow(QGridLayout* grid, int row, const char* labelName, const char* labelText,
                               const char* box, const char* button)
{
    // The grid was made on the group box, so this is the group box and not the tab page. The new
    // controls become its children, and the page still finds them by name because findChild
    // searches nested children too.
    QWidget* page = grid->parentWidget();
    auto* l = label(labelName, labelText, page);
    auto* edit = named<QLineEdit>(box, page);
    auto* dots = named<QPushButton>(button, page);
    dots->setText(QStringLiteral("..."));
    // Like the buttons at the bottom, the picker buttons must not react to Enter in a text box.
    dots->setAutoDefault(false);
    dots->setFixedWidth(dots->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    l->setBuddy(edit);
    grid->addWidget(l, row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(dots, row, 2);
    edit->installEventFilter(this); // double-click opens a file picker
    return edit;
}

// Lays out the six path rows, the check boxes, the list height and the two font boxes from top to
// bottom. Hidden controls are still created, since formState and showFormState use every one of
// them without a null test.
void frmOptions::buildApplicationPage(QWidget* page)
{
    auto* pageLayout = new QVBoxLayout(page);
    auto* sample = frame("fraSample1", "", page);
    pageLayout->addWidget(sample);
    auto* grid = new QGridLayout(sample);
    m_databaseName = pathRow(grid, 0, "Label1", "Datenbankname", "txtDatabaseName", "cmdDatabaseName");
    m_databasePath = pathRow(grid, 1, "Label2", "Pfad zu Datenbank", "txtDatabasePath", "cmdDatabasePath");
    m_questionnairePath =
        pathRow(grid, 2, "Label3", "Pfad zu Fragebögen", "txtQuestionnairePath", "cmdQuestionnairePath");
    m_dataPath = pathRow(grid, 3, "Label11", "Pfad zu Daten", "txtDataPath", "cmdDataPath");
    m_spssPath = pathRow(grid, 4, "Label16", "Pfad zu SPSS Dateien", "txtSPSSPath", "cmdSPSSPath");
    m_skinPath = pathRow(grid, 5, "Label18", "Skin Datei (n. Neustart)", "txtSkinPath", "cmdSkinPath");
    for (int column = 0; column < 3; ++column)
        grid->itemAtPosition(5, column)->widget()->setVisible(false); // the skin is not used

    // Rows 0 to 5 hold the paths. addCheck captures the counter by reference and moves it on, so
    // the order of the calls is the order on the page, and a hidden box uses up a row number too.
    int row = 6;
    auto addCheck = [&](const char* name, const char* caption, bool visible = true) {
        QCheckBox* box = check(name, caption, sample);
        grid->addWidget(box, row++, 0, 1, 3);
        box->setVisible(visible);
        return box;
    };
    m_arrangeTwoWindows = addCheck("chkArrangeTwoWindows", "Suchergebnis immer in zwei Fenstern nebeneinander");
    m_alignSBVTop = addCheck("chkbAlignSBVTop", "Statusleiste der Variablen oben");
    m_autoVarWidth = addCheck("chkbAutoVarWidth", "Spaltenbreite für Variable automatisch anpassen");
    m_sys = addCheck("chkbSys", "Begrüßungsdialog beim Start anzeigen");
    m_showCards = addCheck("chkbShowCards", "ShowCards anzeigen");
    m_skin = addCheck("chkbSkin", "Skin aktivieren (n. Neustart)", false);

    m_assignListHeight = named<QLineEdit>("txtAssignListHeight", sample);
    auto* heightLabel = label("lblAssignListHeight", "Höhe der Zuordnungsliste", sample);
    heightLabel->setBuddy(m_assignListHeight);
    grid->addWidget(heightLabel, row, 0);
    grid->addWidget(m_assignListHeight, row++, 1);
    m_fixedFont = fontCombo("cmbFixedFont", sample);
    auto* fixedLabel = label("lblFixedFont", "Festbreiten-Schrift", sample);
    fixedLabel->setBuddy(m_fixedFont);
    grid->addWidget(fixedLabel, row, 0);
    grid->addWidget(m_fixedFont, row++, 1, 1, 2);
    m_propFont = fontCombo("cmbPropFont", sample);
    auto* propLabel = label("lblPropFont", "Proportional-Schrift", sample);
    propLabel->setBuddy(m_propFont);
    grid->addWidget(propLabel, row, 0);
    grid->addWidget(m_propFont, row++, 1, 1, 2);
    for (QComboBox* combo : {m_fixedFont, m_propFont})
        connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [this, combo] { completeFont(combo); });
    m_dataOnCD = addCheck("chkDataOnCD", "Daten-Dateien auf CD-ROM", false);
    m_takeSameVarWindow = addCheck("chkTakeSameVarWindow", "Immer gleiches Variablenfenster benutzen", false);
    grid->setRowStretch(row, 1);

    // pathRow returns only the edit box, so the button is looked up by its object name. The name
    // here must match the one given to pathRow, or the lookup gives null and the click stays
    // unconnected.
    connect(page->findChild<QPushButton*>(QStringLiteral("cmdDatabaseName")), &QPushButton::clicked, this,
            &frmOptions::cmdDatabaseName_Click);
    struct Folder {
        const char* button;
        QLineEdit* box;
        const char* german;
        const char* english;
        const char* tag;
    };
    // One entry per folder button that behaves alike. The database name button is not among them,
    // since it chooses a file and fills two boxes, and the skin button goes through pick.
    const Folder folders[] = {
        {"cmdDatabasePath", m_databasePath, "Datenbankpfadsauswahl", "Database Path Selection",
         "[frmOptions.cmdDatabasePath_Click]"},
        {"cmdDataPath", m_dataPath, "Datenpfadauswahl", "Data Path Selection", "[frmOptions.cmdDataPath_Click]"},
        {"cmdQuestionnairePath", m_questionnairePath, "Fragebogenpfadauswahl", "QuestionnairePath Selection",
         "[frmOptions.cmdQuestionnairePath_Click]"},
        {"cmdSPSSPath", m_spssPath, "SPSS-Dateien Pfadauswahl", "SPSS Files Path Selection",
         "[frmOptions.cmdSPSSPath_Click]"},
    };
    // The lambda copies the entry, because the table is a local array that is gone when a button
    // is clicked. The pointers in the copy stay valid: they lead to string literals and to boxes
    // that the dialog owns.
    for (const Folder& f : folders)
        connect(page->findChild<QPushButton*>(QString::fromUtf8(f.button)), &QPushButton::clicked, this,
                [this, f] { chooseFolder(f.box, QString::fromUtf8(f.german), QString::fromUtf8(f.english), f.tag); });
    connect(page->findChild<QPushButton*>(QStringLiteral("cmdSkinPath")), &QPushButton::clicked, this,
            [this] { pick(Picker::Skin); });
}

// Builds one group box each for frequencies, cross tables, descriptives, graphics and comparison.
// The toggles that enable other boxes are connected at the end; their first state comes from
// showFormState.
void frmOptions::buildAnalysisPage(QWidget* page)
{
    auto* pageLayout = new QVBoxLayout(page);

    auto* freq = frame("FrameFreq", "Häufigkeitstabelle", page);
    auto* freqLayout = new QVBoxLayout(freq);
    m_cumulatedPercent = check("chkCumulatedPercent", "kumulierte Prozente anzeigen", freq);
    m_autoColWidth = check("chkAutoColWidth", "Spaltenbreiten automatisch (auch für Kreuztabelle)", freq);
    m_separateValidCases = check("chkSeparateValidCases", "Gültige Werte absetzen", freq);
    for (QCheckBox* b : {m_cumulatedPercent, m_autoColWidth, m_separateValidCases})
        freqLayout->addWidget(b);
    pageLayout->addWidget(freq);

    auto* xtab = frame("Frame3", "Kreuztabelle", page);
    auto* xtabGrid = new QGridLayout(xtab);
    m_includeMissingXtab = check("chkIncludeMissingXtab", "fehlende Werte anzeigen", xtab);
    m_includeMissingInPercentXtab = check("chkIncludeMissingInPercentXtab", "in Prozentuierung", xtab);
    m_includeNinXTab = check("chkIncludeNinXTab", "N für Summen anzeigen", xtab);
    m_showPercentSign = check("chkShowPercentSign", "%-Zeichen anzeigen", xtab);
    m_commaInPercent = check("chkCommaInPercent", "Komma statt Punkt verwenden", xtab);
    m_noColumnLabels = check("chkNoColumnLabels", "keine Labels in Spalten", xtab);
    m_noRowLabels = check("chkNoRowLabels", "keine Labels in Zeilen", xtab);
    m_includeNinXTabPercent = check("chkIncludeNinXTabPercent", "N für Prozente anzeigen", xtab);
    m_includeNinXTabPercentNFirst = check("chkIncludeNinXTabPercentNFirst", "N zuerst", xtab);
    m_showValidSums = check("chkShowValidSums", "Gült. Summe zeigen", xtab);
    const int indent = 20;
    // The position in each array is the row in the grid. Each dependent box must come right after
    // the one it depends on, as rows 0 and 1 on the left and rows 2 and 3 on the right do, or the
    // indent below points to the wrong box.
    QCheckBox* const left[] = {m_includeMissingXtab, m_includeMissingInPercentXtab, m_includeNinXTab,
                               m_showPercentSign, m_commaInPercent};
    QCheckBox* const right[] = {m_noColumnLabels, m_noRowLabels, m_includeNinXTabPercent,
                                m_includeNinXTabPercentNFirst, m_showValidSums};
    for (int i = 0; i < 5; ++i) {
        xtabGrid->addWidget(left[i], i, 0);
        xtabGrid->addWidget(right[i], i, 1);
    }
    // The dependent boxes stand indented under the boxes they depend on.
    for (QCheckBox* dependent : {m_includeMissingInPercentXtab, m_includeNinXTabPercentNFirst})
        dependent->setStyleSheet(QStringLiteral("QCheckBox { margin-left: %1px; }").arg(indent));
    pageLayout->addWidget(xtab);

    auto* desc = frame("fraDesc", "Descriptives", page);
    auto* descGrid = new QGridLayout(desc);
    m_askMissing = check("chkAskMissing", "nach Missing-Werten fragen", desc);
    m_includeMissingDesc = check("chkIncludeMissingDesc", "fehlende Werte anzeigen", desc);
    auto* descriptives = named<QPushButton>("cmdDescriptives", desc);
    descriptives->setText(QStringLiteral("Descriptives"));
    descriptives->setAutoDefault(false);
    descGrid->addWidget(m_askMissing, 0, 0);
    descGrid->addWidget(m_includeMissingDesc, 1, 0);
    descGrid->addWidget(descriptives, 0, 1, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
    connect(descriptives, &QPushButton::clicked, this, &frmOptions::cmdDescriptives_Click);
    pageLayout->addWidget(desc);

    auto* graph = frame("fraSample2", "Grafik", page);
    auto* graphGrid = new QGridLayout(graph);
    m_includeMissing = check("chkIncludeMissing", "fehlende Werte anzeigen", graph);
    m_takeAbsolutValues = check("chkTakeAbsolutValues", "Absolute Werte für Häufigkeitstabellen", graph);
    m_graphColor = check("chkGraphColor", "in Farbe", graph);
    m_trendGraphLine = check("chkTrendGraphLine", "Trend als Linie", graph);
    QCheckBox* const graphChecks[] = {m_includeMissing, m_takeAbsolutValues, m_graphColor, m_trendGraphLine};
    for (int i = 0; i < 4; ++i)
        graphGrid->addWidget(graphChecks[i], i, 0);
    m_maxItems = named<QLineEdit>("txtMaxItems", graph);
    m_startItem = named<QLineEdit>("txtStartItem", graph);
    m_fontName = named<QLineEdit>("txtFontName", graph);
    auto* maxLabel = label("lblMaxItems", "maximale Anzahl Werte", graph);
    auto* startLabel = label("lblStartItem", "Startwert", graph);
    auto* fontLabel = label("lblFontName", "Schriftart für Grafik", graph);
    maxLabel->setBuddy(m_maxItems);
    startLabel->setBuddy(m_startItem);
    graphGrid->addWidget(maxLabel, 0, 1);
    graphGrid->addWidget(m_maxItems, 1, 1);
    graphGrid->addWidget(startLabel, 2, 1);
    graphGrid->addWidget(m_startItem, 3, 1);
    graphGrid->addWidget(fontLabel, 4, 1);
    graphGrid->addWidget(m_fontName, 5, 1);
    // The font name is hidden but not dropped: its text still passes through showFormState and
    // formState like that of a visible box.
    fontLabel->setVisible(false);
    m_fontName->setVisible(false);
    pageLayout->addWidget(graph);

    auto* trend = frame("fraTrend", "Vergleich", page);
    auto* trendGrid = new QGridLayout(trend);
    trendGrid->addWidget(label("lblVarLabels", "Variablenbeschriftung", trend), 0, 0);
    const char* const headerCaptions[] = {"Studie",
                                          "Variable",
                                          "Jahr",
                                          "Gruppe",
                                          "von erster verfügbaren Variable",
                                          "Variablenbeschriftung hinzufügen",
                                          "Gewichtung",
                                          "Filter"};
    // The position in m_header, the ctrlIndex property and the place of the caption are the same
    // number. Other methods rely on it: box 3 gets its caption from the database, and box 4
    // governs box 5.
    for (int i = 0; i < 8; ++i)
        m_header[static_cast<std::size_t>(i)] = check("chkHeader", headerCaptions[i], trend, i);
    // Boxes 0 to 3, 6 and 7 fill rows 1 to 6 of the left column; 4 and 5 stand on the right under
    // the value labels.
    const int leftHeaders[] = {0, 1, 2, 3, 6, 7};
    for (int i = 0; i < 6; ++i)
        trendGrid->addWidget(m_header[static_cast<std::size_t>(leftHeaders[i])], i + 1, 0);
    trendGrid->addWidget(label("lblValLabels", "Wertbeschriftung", trend), 0, 1);
    trendGrid->addWidget(m_header[4], 1, 1);
    trendGrid->addWidget(m_header[5], 2, 1);
    trendGrid->addWidget(label("lblWeight", "Standardgewichtung", trend), 3, 1);
    const char* const weightCaptions[] = {"keine Gewichtung", "Repräsentativgewicht", "Haushaltsgewicht"};
    // Radio buttons with the same parent exclude each other, so trend as the common parent makes
    // these three a group without a QButtonGroup. The position in m_weight is the number that
    // formState stores in optWeight.
    for (int i = 0; i < 3; ++i) {
        auto* option = named<QRadioButton>("optWeight", trend, i);
        option->setText(QString::fromUtf8(weightCaptions[i]));
        m_weight[static_cast<std::size_t>(i)] = option;
        trendGrid->addWidget(option, i + 4, 1);
    }
    pageLayout->addWidget(trend);
    pageLayout->addStretch();

    // Only the three governing boxes are connected. A change of a dependent box does not call the
    // update, so the update can clear box 5 without calling itself again.
    connect(m_header[4], &QCheckBox::toggled, this, &frmOptions::updateDependentBoxes);
    connect(m_includeMissingXtab, &QCheckBox::toggled, this, &frmOptions::updateDependentBoxes);
    connect(m_includeNinXTabPercent, &QCheckBox::toggled, this, &frmOptions::updateDependentBoxes);
}

// Lays out the report options in one grid. The combos show their values through setEditText later,
// so a value that is not among their entries can appear as well.
void frmOptions::buildPrintPage(QWidget* page)
{
    auto* pageLayout = new QVBoxLayout(page);
    auto* report = frame("Frame1", "Bericht", page);
    auto* grid = new QGridLayout(report);
    m_pageNumber = chooseOnlyCombo("cmbPageNumber", report);
    m_date = chooseOnlyCombo("cmbDate", report);
    m_fontSize = chooseOnlyCombo("cmbFontSize", report);
    const std::pair<const char*, const char*> comboLabels[] = {
        {"Label9", "Seitenzahlen"}, {"Label10", "Datum"}, {"Label13", "Schriftgrad"}};
    QComboBox* const combos[] = {m_pageNumber, m_date, m_fontSize};
    for (int i = 0; i < 3; ++i) {
        auto* l = label(comboLabels[i].first, comboLabels[i].second, report);
        l->setBuddy(combos[i]);
        grid->addWidget(l, i, 0);
        grid->addWidget(combos[i], i, 1);
    }
    // The three combos take rows 0 to 2, so the controls after them count on from 3.
    int row = 3;
    m_includeVars = check("chkIncludeVars", "Berichte mit vollem Fragetext drucken", report);
    m_includeShowCards = check("chkIncludeShowCards", "Berichte mit ShowCards drucken", report);
    m_includeTables = check("chkIncludeTables", "Berichte mit Tabelle drucken", report);
    m_includeGraphs = check("chkIncludeGraphs", "Berichte mit Grafik drucken", report);
    for (QCheckBox* b : {m_includeVars, m_includeShowCards, m_includeTables, m_includeGraphs})
        grid->addWidget(b, row++, 0, 1, 2);
    m_maxLevel = named<QLineEdit>("maxlevel", report);
    m_maxLevel->setMaximumWidth(60);
    auto* levelLabel = label("lblMaxLevel", "maximale Ebenen bei Strukturansicht", report);
    levelLabel->setBuddy(m_maxLevel);
    grid->addWidget(m_maxLevel, row, 0);
    grid->addWidget(levelLabel, row++, 1);
    m_landscape = check("chkLandscape", "Tabelle/Grafik im Querformat", report);
    grid->addWidget(m_landscape, row++, 0, 1, 2);
    m_zoomFactor = named<QLineEdit>("zoomfactor", report);
    m_zoomFactor->setMaximumWidth(60);
    auto* zoomLabel = label("lblZoomFactor", "Größe in %", report);
    zoomLabel->setBuddy(m_zoomFactor);
    grid->addWidget(m_zoomFactor, row, 0);
    grid->addWidget(zoomLabel, row++, 1);
    grid->setColumnStretch(1, 1);
    pageLayout->addWidget(report);
    pageLayout->addStretch();
}

void frmOptions::compactFrames()
{
    // The rows of the analysis page's frames stand close together, as in the
    // designed dialog (8565 twips high), so that this tallest page fits on a
    // laptop screen; the columns keep their distance.
    QWidget* analysisPage = m_tabs->widget(1);
    for (QGroupBox* frame : analysisPage->findChildren<QGroupBox*>()) {
        // Only the frequency frame has a plain box layout; the others use grids. A grid loses just
        // its vertical spacing, so that its columns do not move together, while a box layout has a
        // single spacing to set.
        if (auto* grid = qobject_cast<QGridLayout*>(frame->layout())) {
            grid->setVerticalSpacing(0);
            grid->setContentsMargins(8, 2, 8, 4);
        } else if (QLayout* rows = frame->layout()) {
            rows->setSpacing(0);
            rows->setContentsMargins(8, 2, 8, 4);
        }
    }
    analysisPage->layout()->setSpacing(2);
}

// The dependents are treated in two ways. Box 5 loses its tick when box 4 is off, so ticking box 4
// again does not bring it back. The two cross table boxes are only greyed out and keep their tick,
// which formState still reports while they are disabled.
void frmOptions::updateDependentBoxes()
{
    m_header[5]->setEnabled(m_header[4]->isChecked());
    if (!m_header[4]->isChecked())
        m_header[5]->setChecked(false);
    m_includeMissingInPercentXtab->setEnabled(m_includeMissingXtab->isChecked());
    m_includeNinXTabPercentNFirst->setEnabled(m_includeNinXTabPercent->isChecked());
}

// ------------------------------------------------------------------ values

OptionsFormState frmOptions::formState() const
{
    // A plain reading of the controls, hidden and disabled ones included; number fields are passed
    // on as typed, without parsing. Each field has its counterpart in showFormState, so a new
    // control must be added to both, or its value is lost after an apply.
    OptionsFormState s;
    s.txtDatabaseName = m_databaseName->text();
    s.txtDatabasePath = m_databasePath->text();
    s.txtQuestionnairePath = m_questionnairePath->text();
    s.txtDataPath = m_dataPath->text();
    s.txtSPSSPath = m_spssPath->text();
    s.txtSkinPath = m_skinPath->text();
    s.chkArrangeTwoWindows = m_arrangeTwoWindows->isChecked();
    s.chkbAlignSBVTop = m_alignSBVTop->isChecked();
    s.chkbAutoVarWidth = m_autoVarWidth->isChecked();
    s.chkbSys = m_sys->isChecked();
    s.chkbShowCards = m_showCards->isChecked();
    s.chkbSkin = m_skin->isChecked();
    s.chkDataOnCD = m_dataOnCD->isChecked();
    s.chkTakeSameVarWindow = m_takeSameVarWindow->isChecked();
    s.txtAssignListHeight = m_assignListHeight->text();
    s.cmbFixedFont = m_fixedFont->currentText();
    s.cmbPropFont = m_propFont->currentText();
    s.chkCumulatedPercent = m_cumulatedPercent->isChecked();
    s.chkAutoColWidth = m_autoColWidth->isChecked();
    s.chkSeparateValidCases = m_separateValidCases->isChecked();
    s.chkIncludeMissingXtab = m_includeMissingXtab->isChecked();
    s.chkIncludeMissingInPercentXtab = m_includeMissingInPercentXtab->isChecked();
    s.chkIncludeNinXTab = m_includeNinXTab->isChecked();
    s.chkShowPercentSign = m_showPercentSign->isChecked();
    s.chkCommaInPercent = m_commaInPercent->isChecked();
    s.chkNoColumnLabels = m_noColumnLabels->isChecked();
    s.chkNoRowLabels = m_noRowLabels->isChecked();
    s.chkIncludeNinXTabPercent = m_includeNinXTabPercent->isChecked();
    s.chkIncludeNinXTabPercentNFirst = m_includeNinXTabPercentNFirst->isChecked();
    s.chkShowValidSums = m_showValidSums->isChecked();
    s.chkAskMissing = m_askMissing->isChecked();
    s.chkIncludeMissingDesc = m_includeMissingDesc->isChecked();
    s.chkIncludeMissing = m_includeMissing->isChecked();
    s.chkTakeAbsolutValues = m_takeAbsolutValues->isChecked();
    s.chkGraphColor = m_graphColor->isChecked();
    s.chkTrendGraphLine = m_trendGraphLine->isChecked();
    s.txtMaxItems = m_maxItems->text();
    s.txtStartItem = m_startItem->text();
    s.txtFontName = m_fontName->text();
    for (std::size_t i = 0; i < m_header.size(); ++i)
        s.chkHeader[i] = m_header[i]->isChecked();
    // If no weight button is checked, optWeight keeps its initial value; showFormState has to
    // expect a state without a weight.
    for (std::size_t i = 0; i < m_weight.size(); ++i)
        if (m_weight[i]->isChecked())
            s.optWeight = static_cast<int>(i);
    s.cmbPageNumber = m_pageNumber->currentText();
    s.cmbDate = m_date->currentText();
    s.cmbFontSize = m_fontSize->currentText();
    s.chkIncludeVars = m_includeVars->isChecked();
    s.chkIncludeShowCards = m_includeShowCards->isChecked();
    s.chkIncludeTables = m_includeTables->isChecked();
    s.chkIncludeGraphs = m_includeGraphs->isChecked();
    s.chkLandscape = m_landscape->isChecked();
    s.maxlevel = m_maxLevel->text();
    s.zoomfactor = m_zoomFactor->text();
    return s;
}

// Writes a whole state into the controls, both for a freshly filled record and for the state that
// comes back from an apply. The check boxes emit toggled on the way, so dependent boxes may be
// switched in between; the call at the end settles them.
void frmOptions::showFormState(const OptionsFormState& s)
{
    m_databaseName->setText(s.txtDatabaseName);
    m_databasePath->setText(s.txtDatabasePath);
    m_questionnairePath->setText(s.txtQuestionnairePath);
    m_dataPath->setText(s.txtDataPath);
    m_spssPath->setText(s.txtSPSSPath);
    m_skinPath->setText(s.txtSkinPath);
    m_arrangeTwoWindows->setChecked(s.chkArrangeTwoWindows);
    m_alignSBVTop->setChecked(s.chkbAlignSBVTop);
    m_autoVarWidth->setChecked(s.chkbAutoVarWidth);
    m_sys->setChecked(s.chkbSys);
    m_showCards->setChecked(s.chkbShowCards);
    m_skin->setChecked(s.chkbSkin);
    m_dataOnCD->setChecked(s.chkDataOnCD);
    m_takeSameVarWindow->setChecked(s.chkTakeSameVarWindow);
    m_assignListHeight->setText(s.txtAssignListHeight);
    // Written only if it differs, so that a font selected in the list is not touched without need.
    if (m_fixedFont->currentText() != s.cmbFixedFont)
        m_fixedFont->setEditText(s.cmbFixedFont);
    if (m_propFont->currentText() != s.cmbPropFont)
        m_propFont->setEditText(s.cmbPropFont);
    m_cumulatedPercent->setChecked(s.chkCumulatedPercent);
    m_autoColWidth->setChecked(s.chkAutoColWidth);
    m_separateValidCases->setChecked(s.chkSeparateValidCases);
    m_includeMissingXtab->setChecked(s.chkIncludeMissingXtab);
    m_includeMissingInPercentXtab->setChecked(s.chkIncludeMissingInPercentXtab);
    m_includeNinXTab->setChecked(s.chkIncludeNinXTab);
    m_showPercentSign->setChecked(s.chkShowPercentSign);
    m_commaInPercent->setChecked(s.chkCommaInPercent);
    m_noColumnLabels->setChecked(s.chkNoColumnLabels);
    m_noRowLabels->setChecked(s.chkNoRowLabels);
    m_includeNinXTabPercent->setChecked(s.chkIncludeNinXTabPercent);
    m_includeNinXTabPercentNFirst->setChecked(s.chkIncludeNinXTabPercentNFirst);
    m_showValidSums->setChecked(s.chkShowValidSums);
    m_askMissing->setChecked(s.chkAskMissing);
    m_includeMissingDesc->setChecked(s.chkIncludeMissingDesc);
    m_includeMissing->setChecked(s.chkIncludeMissing);
    m_takeAbsolutValues->setChecked(s.chkTakeAbsolutValues);
    m_graphColor->setChecked(s.chkGraphColor);
    m_trendGraphLine->setChecked(s.chkTrendGraphLine);
    m_maxItems->setText(s.txtMaxItems);
    m_startItem->setText(s.txtStartItem);
    m_fontName->setText(s.txtFontName);
    // The boxes are set in rising order, so box 4 is set before box 5. The other way round, box 4
    // going off would clear a tick that had just been set from the state.
    for (std::size_t i = 0; i < m_header.size(); ++i)
        m_header[i]->setChecked(s.chkHeader[i]);
    if (s.optWeight) // with no weight chosen the buttons stay as they are
        m_weight[static_cast<std::size_t>(*s.optWeight)]->setChecked(true);
    // setEditText shows the text even if the list has no such entry; selecting by index could not.
    m_pageNumber->setEditText(s.cmbPageNumber);
    m_date->setEditText(s.cmbDate);
    m_fontSize->setEditText(s.cmbFontSize);
    m_includeVars->setChecked(s.chkIncludeVars);
    m_includeShowCards->setChecked(s.chkIncludeShowCards);
    m_includeTables->setChecked(s.chkIncludeTables);
    m_includeGraphs->setChecked(s.chkIncludeGraphs);
    m_landscape->setChecked(s.chkLandscape);
    m_maxLevel->setText(s.maxlevel);
    m_zoomFactor->setText(s.zoomfactor);
    // A box that already has its value emits no toggled, so the update has to be called once here.
    // It also overrules the state: box 5 ends up without a tick if box 4 is off, even if s asked
    // for it.
    updateDependentBoxes();
}

// ------------------------------------------------------------------ buttons

bool frmOptions::cmdApply_Click()
{
    // m_pending goes in beside the form because it holds values that no control shows, such as the
    // choice made in cmdDescriptives_Click.
    AppliedOptions applied = applyFormState(formState(), m_pending);
    // On failure the method leaves before m_pending or any control is changed, so the user's input
    // stays and can be applied again.
    if (!commitOptions(applied))
        return false;
    // The committed record becomes the base of further edits, and the controls then show the state
    // that belongs to it, which may differ from what was typed.
    m_pending = applied.record;
    showFormState(applied.shown);
    return true;
}

// Closing goes through cmdCancel_Click and so through reject(): the dialog's result is Rejected
// after OK as well, and a caller cannot tell from it whether options were applied.
void frmOptions::cmdOK_Click()
{
    // A failed apply keeps the dialog open, so that the edits are not lost.
    if (cmdApply_Click())
        cmdCancel_Click();
}

// Drops edits that were not applied but does not take back an earlier Apply. The dialog is modal,
// so it closes first; only then can the main window, if there is one, be activated and take the
// focus.
void frmOptions::cmdCancel_Click()
{
    reject();
    if (QWidget* main = mainWindow()) {
        main->activateWindow();
        main->setFocus();
    }
}

void frmOptions::cmdDescriptives_Click()
{
    const auto& choose = windows::windowOpeners().chooseDescriptives;
    // The opener is a replaceable function that may not be set; the button then does nothing.
    if (!choose)
        return;
    // The choice waits for Apply like every other edit of the dialog.
    if (const auto chosen = choose(this, m_pending.Descriptives, m_pending.DescriptivesDigits)) {
        // Both values are replaced together, and without a choice both stay. No control shows
        // them, so nothing has to be refreshed here.
        m_pending.Descriptives = chosen->first;
        m_pending.DescriptivesDigits = chosen->second;
    }
}

// Builds the request that saving and loading share. Both start in the database folder of the
// options in force, not in the one typed into the dialog. Only a save carries a refusal, which
// RefusingFileDialog asks before it accepts a file.
ChooseRequest frmOptions::optionFileRequest(ChooseRequest::Kind kind) const
{
    ChooseRequest request;
    request.kind = kind;
    request.title = kind == ChooseRequest::Kind::SaveFile
        ? fixedText("Optionen in ini-Datei speichern", "Save options to ini-File")
        : fixedText("Optionen aus ini-Datei laden", "Load options from ini-File");
    request.filter = fixedText("INI-Dateien (*.ini)|*.ini", "INI-Files (*.ini)|*.ini");
    request.defaultSuffix = QStringLiteral("ini");
    request.startFolder = services::options().DatabasePath;
    if (kind == ChooseRequest::Kind::SaveFile)
        request.refusal = services::optionFileRefusal; // before the question whether to replace it
    return request;
}

// Edits that were not applied do not get into the file: whoever wants them saved has to press
// Apply first.
void frmOptions::cmdSave_Click()
{
    services::ErrTag tag(QStringLiteral("[frmOptions.cmdSave_Click]"));
    const QString path = m_chooser(this, optionFileRequest(ChooseRequest::Kind::SaveFile));
    if (!path.isEmpty())
        services::OptionsToIniFile(path, services::options()); // the options in force
}

// Replaces the dialog's contents with those of a file. Input typed since the last Apply is
// overwritten as well, because it stands only in the controls and not in m_pending.
void frmOptions::cmdLoad_Click()
{
    services::ErrTag tag(QStringLiteral("[frmOptions.cmdLoad_Click]"));
    const QString path = m_chooser(this, optionFileRequest(ChooseRequest::Kind::OpenFile));
    if (path.isEmpty())
        return;
    // The file changes the dialog only; Apply puts it into force.
    OptionsRecord imported = m_pending;
    // The import works on a copy, so a failed one is simply dropped, and neither m_pending nor the
    // controls show half a file.
    if (!services::OptionsFromIniFile(path, imported))
        return;
    m_pending = imported;
    fillFromRecord(m_pending);
}

// The button's way to a database file; a double-click on either database box goes through pick
// instead. This one starts in the database folder in force. If the chosen path cannot be split,
// both boxes stay as they are.
void frmOptions::cmdDatabaseName_Click()
{
    services::ErrTag tag(QStringLiteral("[frmOptions.cmdDatabaseName_Click]"));
    ChooseRequest request;
    request.kind = ChooseRequest::Kind::OpenFile;
    request.title = fixedText("Datenbankdatei auswählen", "Select Database File");
    request.filter = fixedText("Datenbank Dateien (*.mdb;*.trvx)|*.mdb;*.trvx",
                               "Database Files (*.mdb;*.trvx)|*.mdb;*.trvx");
    request.defaultSuffix = QStringLiteral("mdb");
    request.startFolder = services::options().DatabasePath;
    const QString path = m_chooser(this, request);
    if (path.isEmpty())
        return;
    // The name and its folder go together, so that they name the chosen file.
    if (const auto split = splitChosenPath(path)) {
        m_databaseName->setText(split->name);
        m_databasePath->setText(split->folder);
    }
}

// Serves the four folder buttons. The result is only text in the box and takes effect with Apply;
// after a cancel the old text stays.
void frmOptions::chooseFolder(QLineEdit* box, const QString& germanTitle, const QString& englishTitle,
                              const char* tag)
{
    services::ErrTag errTag(QString::fromUtf8(tag));
    ChooseRequest request;
    request.kind = ChooseRequest::Kind::Folder;
    // Here too byLanguage wants the English title first, although the parameters of this method
    // begin with the German one.
    request.title = ui::byLanguage(services::session().language(), englishTitle, germanTitle);
    // Starts from the text in the box rather than from the option in force, so a second choice
    // begins where the first one ended, even before an Apply.
    request.startFolder = folderChooserStart(box->text());
    const QString folder = m_chooser(this, request);
    if (!folder.isEmpty())
        box->setText(normaliseFolder(folder));
}

// The double-click way to a path: the user opens a file, and its folder, its name or both go into
// the boxes. What to start from and which files to offer comes from pickerSetup.
void frmOptions::pick(Picker picker)
{
    const PickerSetup& setup = pickerSetup(picker);
    ChooseRequest request;
    request.kind = ChooseRequest::Kind::OpenFile;
    request.title = pickerTitle(picker);
    const services::OptionDescriptor* start = services::findOption(QLatin1String(setup.startOption));
    // An option name that is not found gives an empty start folder, as does an option without a
    // value; the home folder then takes its place.
    request.startFolder = start ? services::optionValue(services::options(), *start).toString() : QString();
    if (request.startFolder.isEmpty())
        request.startFolder = QDir::homePath();
    request.preset = QString::fromUtf8(setup.preset);
    // For a database the name in force replaces the general preset, so the dialog opens with the
    // current file selected.
    if (picker == Picker::Database && !services::options().DatabaseName.isEmpty())
        request.preset = services::options().DatabaseName;
    request.filter = QString::fromUtf8(setup.filter);
    // The empty string of a cancelled dialog goes into pickedText as well, so that function has to
    // deal with it. Without a result no box changes.
    const auto picked = pickedText(picker, m_chooser(this, request));
    if (!picked)
        return;
    // The picker's value is the index, so the boxes must stand in the order of the Picker values.
    // Database leads to the path box; the name box is filled separately.
    QLineEdit* const boxes[] = {m_databasePath, m_dataPath, m_questionnairePath, m_spssPath, m_skinPath};
    if (picked->databaseName)
        m_databaseName->setText(*picked->databaseName);
    if (picked->folder)
        boxes[static_cast<int>(picker)]->setText(*picked->folder);
}

// pathRow installs this filter on each path box. Both database boxes lead to the same picker,
// since it can fill the two together. Every other event and every other object goes on to QDialog.
bool frmOptions::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_databaseName || watched == m_databasePath)
            pick(Picker::Database);
        else if (watched == m_dataPath)
            pick(Picker::Data);
        else if (watched == m_questionnairePath)
            pick(Picker::Questionnaire);
        else if (watched == m_spssPath)
            pick(Picker::Spss);
        else if (watched == m_skinPath)
            pick(Picker::Skin);
        else
            return QDialog::eventFilter(watched, event);
        // True ends the event here, so the edit box does not also select the word under the mouse.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vty::options
