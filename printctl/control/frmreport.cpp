/*
 * Runs the report dialog, of which theDialog() holds at most one loaded at a time. The constructor
 * builds the controls and wires their signals, Form_Load fills lists and captions, and the
 * handlers then keep the enabled states, the table list and the action buttons in step with the
 * entries. Values come from the user or, through receiveProperties, from code. cmdCreate_Click
 * corrects pending entries, takes a copy with dialogValues() and has it read and run as a
 * ReportCommand; preview and print go through it and look at m_reportBuilt to see whether there is
 * something to show.
 */
#include "frmreport.h"

#include "codebookfile.h"
#include "contentlanguage.h"
#include "dialogchoices.h"
#include "fileidentity.h"
#include "frmmultistudies.h"
#include "interfacelanguage.h"
#include "itemlist.h"
#include "language.h"
#include "reportcaptions.h"
#include "reportdatabase.h"
#include "reportprogress.h"
#include "tablechoices.h"

#include "dao.h"
#include "document/printdocument.h"
#include "messagebox.h"
#include "rendering/drawtarget.h"
#include "runtimeerror.h"
#include "windows/previewwindow.h"
#include "windows/printjobs.h"
#include "windows/progresswindows.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScopeGuard>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>

namespace vty::printctl {

namespace {

QPointer<frmReport>& theDialog()
{
    // Handed out by reference, so that load(), unload() and the destructor can set it. A QPointer
    // turns null by itself when the dialog is deleted.
    static QPointer<frmReport> dialog;
    return dialog;
}

// The control's own title of message boxes that have none of their own.
const QString& controlTitle()
{
    static const QString title = QStringLiteral("Folivo13");
    return title;
}

void warn(const QString& english, const QString& german)
{
    ui::messageService().showMessage(ui::MessageBoxRequest::fromStyle(ui::byDialogLanguage(DialogLanguage(), english, german),
                                                                     ui::vbOKOnly | ui::vbExclamation, controlTitle()));
}

// A number as the user's regional settings write it ("0,6" in German).
QString regionalNumber(double value)
{
    QLocale locale;
    // Without this a German 1234.5 would be written "1.234,5". The seven significant digits below
    // hide what widening a single-precision value adds: 0.6 held as 0.6000000238 is written "0,6".
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 7);
}

// The progress of a build in the dialog: its status bar's first panel.
class DialogReportProgress final : public InteractiveReportProgress {
public:
    explicit DialogReportProgress(QLabel& panel) : m_panel(&panel) {}
    void statusBar(const QString& text) override
    {
        // If the label is gone, the text is dropped.
        if (m_panel) {
            m_panel->setText(text);
            // setText alone asks for a repaint that would wait until the build returns to the
            // event loop; repaint() draws the text at once.
            m_panel->repaint();
        }
    }

private:
    QPointer<QLabel> m_panel;
};

} // namespace

// ---------------------------------------------------------------- lifetime

frmReport& frmReport::load()
{
    QPointer<frmReport>& dialog = theDialog();
    if (!dialog) {
        // The pointer is set before Form_Load runs, so that code called from there finds this
        // dialog through loaded() and load() does not make a second one. The reference returned
        // holds until the dialog is deleted.
        dialog = new frmReport;
        dialog->Form_Load();
    }
    return *dialog;
}

// Unlike load(), makes nothing: null when no dialog is loaded.
frmReport* frmReport::loaded() { return theDialog().data(); }

frmReport::frmReport() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("frmReport"));
    m_c = buildReportForm(*this);
    // The controls must exist first: the handlers are connected to the pointers in m_c.
    connectHandlers();
}

frmReport::~frmReport()
{
    // After unload() another dialog may stand in the slot by the time this one is deleted; it must
    // stay there.
    if (theDialog() == this)
        theDialog() = nullptr;
}

void frmReport::Form_Load()
{
    m_c.txtPicZoom->setText(QStringLiteral("0,60"));
    for (QLineEdit* margin : m_c.txtMargin)
        margin->setText(QStringLiteral("10"));
    {
        const QSignalBlocker quiet(m_c.cmbPaperSize);
        m_c.cmbPaperSize->clear();
        m_c.cmbPaperSize->addItems(paperNames());
        // Filling an empty box makes Qt select its first entry; the empty text leaves the paper
        // size open. The font box below is treated the same way.
        m_c.cmbPaperSize->setEditText(QString());
    }
    // commitFontName uses a position in m_fonts as an index into the box, so both must hold the
    // same names in the same order.
    m_fonts = QFontDatabase::families();
    {
        const QSignalBlocker quiet(m_c.cmbTableFontName);
        m_c.cmbTableFontName->clear();
        m_c.cmbTableFontName->addItems(m_fonts);
        m_c.cmbTableFontName->setEditText(QString());
    }
    // Starts in English. Qt's own texts are not touched here; they change in optGUILang_Click.
    SetCaptions(1);
    // With the database box empty this opens no file; it sets the enabled states that go with
    // having no codebook.
    txtSelectedDatabase_Change();
    m_c.TabStrip1->setCurrentIndex(pageOfTabKey(QStringLiteral("C")));
}

void frmReport::closeEvent(QCloseEvent* event)
{
    // Closing the window unloads the dialog, as Exit does.
    event->accept();
    unload();
}

void frmReport::cmdExit_Click()
{
    // Closed, not only hidden: when it is the last window of the program,
    // the program ends with it.
    close();
}

void frmReport::unload()
{
    // The next method call of the control loads a fresh dialog.
    if (theDialog() == this)
        theDialog() = nullptr;
    // Deferred, because unload() runs inside the close event of this very dialog, and Exit reaches
    // it from a button's signal: both still use the object when they return.
    deleteLater();
}

// ---------------------------------------------------------------- wiring

void frmReport::connectHandlers()
{
    // Handlers run from the controls' signals: a failure cannot travel back
    // through Qt, so it is reported where it happens.
    const auto guarded = [this](std::function<void()> handler) {
        // Wraps a handler for use as a slot. The handler is moved in and lives as long as the
        // connection; these two kinds of error end in an error box under the dialog's name, others
        // are not caught here.
        return [this, handler = std::move(handler)] {
            try {
                handler();
            } catch (const ui::RuntimeError& error) {
                ShowErrorBox(objectName(), error.number(), error.description());
            } catch (const dao::DaoError& error) {
                ShowErrorBox(objectName(), error);
            }
        };
    };
    const auto onTicked = [&](QAbstractButton* button, std::function<void()> handler) {
        // toggled comes for changes made by code too, so receiveProperties runs the same handlers
        // as a click. Setting a box to the state it has sends nothing.
        connect(button, &QAbstractButton::toggled, this, guarded(std::move(handler)));
    };
    const auto onSelected = [&](QRadioButton* option, std::function<void()> handler) {
        // A change within a group of options sends toggled twice, off for the old one and on for
        // the new; the handler runs for the new one.
        connect(option, &QRadioButton::toggled, this,
                [option, run = guarded(std::move(handler))](bool on) {
                    if (on && option)
                        run();
                });
    };
    const auto onClicked = [&](QPushButton* button, std::function<void()> handler) {
        connect(button, &QPushButton::clicked, this, guarded(std::move(handler)));
    };
    const auto onCommitted = [&](QComboBox* box, std::function<void()> handler) {
        // Qt sends editingFinished when Return is pressed or the box loses the focus, not for text
        // set by code; writeCombo corrects such text itself.
        connect(box->lineEdit(), &QLineEdit::editingFinished, this, guarded(std::move(handler)));
    };

    onClicked(m_c.cmdOpen, [this] { cmdOpen_Click(); });
    onClicked(m_c.cmdSelectItem, [this] { cmdSelectItem_Click(); });
    onClicked(m_c.cmdPreview, [this] { cmdPreview_Click(); });
    onClicked(m_c.cmdPrint, [this] { cmdPrint_Click(); });
    onClicked(m_c.cmdExit, [this] { cmdExit_Click(); });
    onClicked(m_c.cmdCreate, [this] { cmdCreate_Click(); });

    for (int i = 1; i <= 2; ++i)
        onSelected(m_c.optGUILang[static_cast<std::size_t>(i)], [this, i] { optGUILang_Click(i); });
    for (const ReportKind kind : kReportKinds)
        onSelected(m_c.option(kind), [this, kind] { optContent_Click(kind); });

    // Not just the languages matter here: a failed build switches Preview and Print off, and a
    // change in one of these boxes sets the three action buttons anew from the entries.
    for (QAbstractButton* box : std::initializer_list<QAbstractButton*>{m_c.chkLanguage[0], m_c.chkLanguage[1],
                                                                         m_c.chkNoEmpty, m_c.chkNoEmptyEn,
                                                                         m_c.chkPictureSequence})
        onTicked(box, [this] { chkLanguage_Click(); });
    onTicked(m_c.chkTables, [this] { applyGoverned(GoverningBox::Tables, m_c.chkTables->isChecked()); });
    onTicked(m_c.chkGraphs, [this] { applyGoverned(GoverningBox::Graphs, m_c.chkGraphs->isChecked()); });
    onTicked(m_c.chkShowCards, [this] { applyGoverned(GoverningBox::ShowCards, m_c.chkShowCards->isChecked()); });
    onTicked(m_c.chkAlternateRowColors, [this] {
        applyGoverned(GoverningBox::AlternateRowColors, m_c.chkAlternateRowColors->isChecked());
    });
    onTicked(m_c.chkFirstColumnWidthDefault, [this] {
        applyGoverned(GoverningBox::FirstColumnWidthDefault, m_c.chkFirstColumnWidthDefault->isChecked());
    });

    connect(m_c.txtStudies, &QLineEdit::textChanged, this, guarded([this] { chkLanguage_Click(); }));
    // editTextChanged covers typing and text set by code, activated the choice of the entry
    // already shown, which changes no text.
    connect(m_c.cmbTable, &QComboBox::editTextChanged, this, guarded([this] { chkLanguage_Click(); }));
    connect(m_c.cmbTable, &QComboBox::activated, this, guarded([this] { chkLanguage_Click(); }));
    connect(m_c.txtSelectedDatabase, &QPlainTextEdit::textChanged, this,
            guarded([this] { txtSelectedDatabase_Change(); }));

    // The list, position, font and width boxes are corrected when the user
    // commits an entry, not while it is typed.
    onCommitted(m_c.cmbPageNumberLocation, [this] { commitPosition(*m_c.cmbPageNumberLocation, false); });
    onCommitted(m_c.cmbDateLocation, [this] { commitPosition(*m_c.cmbDateLocation, true); });
    onCommitted(m_c.cmbFontSize, [this] { commitValue(*m_c.cmbFontSize, ValueList::FontSize); });
    onCommitted(m_c.cmbMinRows, [this] { commitValue(*m_c.cmbMinRows, ValueList::MinRows); });
    onCommitted(m_c.cmbPaperSize, [this] { commitValue(*m_c.cmbPaperSize, ValueList::PaperSize); });
    onCommitted(m_c.cmbTableFontName, [this] { commitFontName(); });
    connect(m_c.txtFirstColumnWidth, &QLineEdit::editingFinished, this, guarded([this] { commitFirstColumnWidth(); }));

    // Line edits and labels have no signal for a double-click, so eventFilter picks it out of
    // their events.
    for (QWidget* w : std::initializer_list<QWidget*>{m_c.txtTableHeaderColor, m_c.picTableHeader,
                                                       m_c.txtTableBodyColor, m_c.picTableBody, m_c.txtCustomLogo})
        w->installEventFilter(this);
}

bool frmReport::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // An event filter sees mouse events of a disabled widget too; without this test a greyed
        // colour box would still open its dialog.
        if (widget && widget->isEnabled()) {
            if (watched == m_c.txtTableHeaderColor || watched == m_c.picTableHeader) {
                chooseColor(*m_c.txtTableHeaderColor, *m_c.picTableHeader);
                // Swallowed, so that the line edit does not go on to select a word.
                return true;
            }
            if (watched == m_c.txtTableBodyColor || watched == m_c.picTableBody) {
                chooseColor(*m_c.txtTableBodyColor, *m_c.picTableBody);
                return true;
            }
            if (watched == m_c.txtCustomLogo) {
                chooseLogo();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- language

void frmReport::SetCaptions(qint32 language)
{
    // Another code leaves captions and language as they were.
    if (language != 1 && language != 2)
        return;
    // From here on messages and commitPosition, which ask DialogLanguage(), use the new language.
    setDialogLanguage(language);
    const auto& tabs = reportTabs();
    // Position i in reportTabs is page i of TabStrip1: the two must keep the same order.
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        const int page = static_cast<int>(i);
        m_c.TabStrip1->setTabText(page, QString::fromUtf8(ui::byDialogLanguage(language, tabs[i].english, tabs[i].german)));
        m_c.TabStrip1->setTabToolTip(page, QString::fromUtf8(tabs[i].toolTip));
    }
    setWindowTitle(reportWindowTitle(language));
    refillPositions(*m_c.cmbPageNumberLocation, language);
    refillPositions(*m_c.cmbDateLocation, language);
    for (const Caption& caption : reportCaptions()) {
        const QString text = QString::fromUtf8(ui::byDialogLanguage(language, caption.english, caption.german));
        // One caption may go to several controls of that name. The kind of control decides where
        // the text goes; one that is no button, frame or label is passed over.
        for (QWidget* control : m_c.named(QLatin1String(caption.control))) {
            if (auto* button = qobject_cast<QAbstractButton*>(control))
                button->setText(text);
            else if (auto* frame = qobject_cast<QGroupBox*>(control))
                frame->setTitle(text);
            else if (auto* label = qobject_cast<QLabel*>(control))
                label->setText(text);
        }
    }
    // Last, when the new captions are in place: their lengths differ between the languages.
    layOutForEveryPage(m_c);
}

void frmReport::refillPositions(QComboBox& box, qint32 language)
{
    // Read before clear(), which empties the text as well. The position is then put back under its
    // name in the new language, so a switch of language keeps the user's choice.
    const QString remembered = box.currentText();
    const QSignalBlocker quiet(&box);
    box.clear();
    box.addItems(positionNames(language));
    box.setEditText(translatedPosition(remembered, language));
}

void frmReport::optGUILang_Click(int index)
{
    SetCaptions(index);
    // The switch is the user's choice of language for everything the control
    // shows from now on: Qt's own texts (its file and colour dialogs, the
    // buttons of its boxes) follow it too.
    ui::useQtTranslations(ui::qtLanguage(ui::fromDialogCode(index)));
}

// ---------------------------------------------------------------- report types and rules

std::optional<ReportKind> frmReport::selectedKind() const
{
    // Before a report type is chosen there is none; the callers hand that on as an empty optional.
    for (const ReportKind kind : kReportKinds) {
        if (m_c.option(kind)->isChecked())
            return kind;
    }
    return std::nullopt;
}

void frmReport::setEnabled(const QString& control, bool enabled)
{
    for (QWidget* widget : m_c.named(control))
        widget->setEnabled(enabled);
}

void frmReport::optContent_Click(ReportKind kind)
{
    const bool database = !m_c.txtSelectedDatabase->toPlainText().isEmpty();
    const ReportTypeStates states = reportTypeStates(kind, database);
    // states.enabled is indexed by the number of the group, so its order is that of TypeGroup.
    // Controls outside these groups keep their state.
    for (int g = 0; g < kTypeGroupCount; ++g) {
        for (const QString& control : typeGroupMembers(static_cast<TypeGroup>(g)))
            setEnabled(control, states.enabled[static_cast<std::size_t>(g)]);
    }
    // The refill must come before chkLanguage_Click, which reads the table box: filling it sends
    // no signal, so the buttons would otherwise go by the old table.
    refillTables(states.refill);
    chkLanguage_Click();
}

void frmReport::chkLanguage_Click()
{
    // Gives Create, Preview and Print one common state, from the two languages, the studies, the
    // report type and the table. It overrides what the last build left in Preview and Print.
    const bool enabled = actionButtonsEnabled(m_c.chkLanguage[0]->isChecked(), m_c.chkLanguage[1]->isChecked(),
                                              m_c.txtStudies->text(), selectedKind(), m_c.cmbTable->currentText());
    m_c.cmdCreate->setEnabled(enabled);
    m_c.cmdPreview->setEnabled(enabled);
    m_c.cmdPrint->setEnabled(enabled);
}

void frmReport::applyGoverned(GoverningBox box, bool ticked)
{
    // Controls missing from the result keep their state. The tick of chkAlternateRowColors goes
    // along whichever box has changed.
    for (const auto& [control, enabled] : governedStates(box, ticked, m_c.chkAlternateRowColors->isChecked()))
        setEnabled(control, enabled);
}

void frmReport::refillTables(TableList list)
{
    switch (list) {
    case TableList::StudyViews: FillStudyViews(); break;
    case TableList::CategoryTables: FillCategoryTables(); break;
    case TableList::Unchanged: break;
    }
}

namespace {

// The chosen codebook opened for reading its tables, or nothing after the
// message that says why not: what the name leads to where that cannot be
// read as a codebook, a database that is none, an object the programs read
// that it holds as what may run without end, the error box of a failed
// open (‹place›).
std::shared_ptr<dao::Database> openChosenCodebook(const QString& path, const QString& place)
{
    const ui::Language language = ui::fromDialogCode(DialogLanguage());
    // The file is looked at before it is opened, then the open database is asked whether it is a
    // codebook, and a codebook has its objects checked. The first problem found is the one shown.
    std::optional<QString> problem = codebookdb::codebookFileProblem(path, language);
    if (!problem) {
        try {
            std::shared_ptr<dao::Database> database = dao::DBEngine::instance().openDatabase(path, false, true);
            problem = codebookdb::isCodebook(*database) ? codebookdb::codebookObjectProblem(*database, path, language)
                                                        : codebookdb::notACodebookText(path, language);
            if (!problem)
                return database;
            // Closed before the message, so that the file is not held open while the user reads
            // it.
            database->close();
        } catch (const dao::DaoError& error) {
            // plainFailure may have a plain text for the error; when it gives nothing, the box
            // with number and description takes its place.
            problem = codebookdb::plainFailure(error);
            if (!problem) {
                ShowErrorBox(place, error.number(), error.description());
                return nullptr;
            }
        }
    }
    ui::messageService().showMessage(ui::MessageBoxRequest::fromStyle(*problem, ui::vbOKOnly | ui::vbExclamation, controlTitle()));
    // The user has been told: the callers take null as an empty list and say nothing more.
    return nullptr;
}

} // namespace

void frmReport::FillStudyViews()
{
    QStringList views;
    const QString path = m_c.txtSelectedDatabase->toPlainText();
    if (!path.isEmpty()) {
        try {
            if (const std::shared_ptr<dao::Database> database = openChosenCodebook(path, QStringLiteral("FillStudyViews.frmReport"))) {
                views = studyViews(*database);
                database->close();
            }
        } catch (const dao::DaoError& error) {
            ShowErrorBox(QStringLiteral("FillStudyViews.frmReport"), error);
        }
    }
    // Blocked, since clear() and addItems could run chkLanguage_Click on a half-filled box; the
    // callers of refillTables run it once the list stands. An empty list gets index -1, otherwise
    // the first view is chosen.
    const QSignalBlocker quiet(m_c.cmbTable);
    m_c.cmbTable->clear();
    m_c.cmbTable->addItems(views);
    m_c.cmbTable->setCurrentIndex(views.isEmpty() ? -1 : 0);
}

void frmReport::FillCategoryTables()
{
    QStringList tables;
    const QString path = m_c.txtSelectedDatabase->toPlainText();
    if (!path.isEmpty()) {
        const QFileInfo file(path);
        // A hidden file is not opened even when it exists. It then gets the text of
        // codebookFileProblem if there is one, and otherwise the message that it was not found;
        // either way the table list ends up empty.
        if (file.isFile() && !file.isHidden()) {
            try {
                if (const std::shared_ptr<dao::Database> database =
                        openChosenCodebook(path, QStringLiteral("FillCategoryTables.frmReport"))) {
                    tables = categoryTables(*database);
                    database->close();
                }
            } catch (const dao::DaoError& error) {
                ShowErrorBox(QStringLiteral("FillCategoryTables.frmReport"), error);
            }
        } else if (const std::optional<QString> problem =
                       codebookdb::codebookFileProblem(path, ui::fromDialogCode(DialogLanguage()))) {
            ui::messageService().showMessage(ui::MessageBoxRequest::fromStyle(*problem, ui::vbOKOnly | ui::vbExclamation, controlTitle()));
        } else {
            ui::messageService().showMessage(ui::MessageBoxRequest::fromStyle(
                ui::byDialogLanguage(DialogLanguage(), QStringLiteral("Error: %1 not found."),
                                     QStringLiteral("Fehler: %1 nicht gefunden."))
                    .arg(path),
                ui::vbOKOnly, controlTitle()));
        }
    }
    const QSignalBlocker quiet(m_c.cmbTable);
    m_c.cmbTable->clear();
    m_c.cmbTable->addItems(tables);
    m_c.cmbTable->setCurrentIndex(tables.isEmpty() ? -1 : 0);
}

void frmReport::txtSelectedDatabase_Change()
{
    // Read before the refill, which chooses the first table of the new list. Written back
    // afterwards, the old name stands in the box even if the new codebook has no such table.
    const QString remembered = m_c.cmbTable->currentText();
    const bool chosen = !m_c.txtSelectedDatabase->toPlainText().isEmpty();
    const std::optional<ReportKind> kind = selectedKind();
    if (chosen) {
        refillTables(tableListOf(kind));
        if (!remembered.isEmpty())
            writeCombo(*m_c.cmbTable, remembered);
    }
    const std::array<bool, kDatabaseGroupCount> states = databaseStates(chosen, kind);
    for (int g = 0; g < kDatabaseGroupCount; ++g) {
        for (const QString& control : databaseGroupMembers(static_cast<DatabaseGroup>(g)))
            setEnabled(control, states[static_cast<std::size_t>(g)]);
    }
    chkLanguage_Click();
}

// ---------------------------------------------------------------- commits

void frmReport::commitPosition(QComboBox& box, bool date)
{
    const QString corrected = committedPosition(box.currentText(), date, DialogLanguage());
    // An entry that is right is not written again: setEditText would move the caret to the end.
    // The commits of values and of the column width keep to the same rule.
    if (corrected != box.currentText())
        box.setEditText(corrected);
}

void frmReport::commitValue(QComboBox& box, ValueList list)
{
    const QString corrected = committedValue(list, box.currentText());
    if (corrected != box.currentText())
        box.setEditText(corrected);
}

void frmReport::commitFontName()
{
    QComboBox& box = *m_c.cmbTableFontName;
    // A negative index means that no font fits; the typed name then stays as it is.
    const int index = completedFontIndex(box.currentText(), m_fonts);
    if (index >= 0 && m_fonts.at(index) != box.currentText())
        box.setCurrentIndex(index);
}

void frmReport::commitFirstColumnWidth()
{
    const QString corrected = committedFirstColumnWidth(m_c.txtFirstColumnWidth->text());
    if (corrected != m_c.txtFirstColumnWidth->text())
        m_c.txtFirstColumnWidth->setText(corrected);
}

void frmReport::commitPendingEdits()
{
    // Create can be reached from code while a box still has the focus; its editingFinished has
    // then not come, and dialogValues() would take the uncorrected text.
    commitPosition(*m_c.cmbPageNumberLocation, false);
    commitPosition(*m_c.cmbDateLocation, true);
    commitValue(*m_c.cmbFontSize, ValueList::FontSize);
    commitValue(*m_c.cmbMinRows, ValueList::MinRows);
    commitValue(*m_c.cmbPaperSize, ValueList::PaperSize);
    commitFontName();
    commitFirstColumnWidth();
}

// ---------------------------------------------------------------- writes of code

void frmReport::selectOption(QRadioButton* option)
{
    option->setChecked(true); // its toggled signal runs the handler when the choice changes
}

void frmReport::writeCombo(QComboBox& box, const QString& text)
{
    box.setEditText(text);
    // Text set by code raises no editingFinished, so the correction that follows a user's entry is
    // run here. cmbTable has none and takes the text as given.
    if (&box == m_c.cmbPageNumberLocation)
        commitPosition(box, false);
    else if (&box == m_c.cmbDateLocation)
        commitPosition(box, true);
    else if (&box == m_c.cmbFontSize)
        commitValue(box, ValueList::FontSize);
    else if (&box == m_c.cmbMinRows)
        commitValue(box, ValueList::MinRows);
    else if (&box == m_c.cmbPaperSize)
        commitValue(box, ValueList::PaperSize);
    else if (&box == m_c.cmbTableFontName)
        commitFontName();
}

void frmReport::setSelectedDatabase(const QString& path)
{
    // setPlainText reports a change even for an equal text, and the codebook would be read again.
    if (m_c.txtSelectedDatabase->toPlainText() != path)
        m_c.txtSelectedDatabase->setPlainText(path); // runs txtSelectedDatabase_Change
}

// ---------------------------------------------------------------- the hand-over

void frmReport::receiveProperties(const PrinterProperties& p, const QString& version)
{
    // The order matters: choosing the report type can refill the table list and select its first
    // entry, so p.Table is written after it. Setting the database at the end may refill once more,
    // and txtSelectedDatabase_Change then puts the table just written back.
    const auto tick = [](QCheckBox* box, bool on) { box->setChecked(on); };
    const auto option = [this](QRadioButton* button) { selectOption(button); };

    m_c.txtStartVar->setText(p.StartVar);
    m_c.txtEndVar->setText(p.EndVar);
    m_c.txtStartPage->setText(QString::number(p.StartPageNo));
    tick(m_c.chkTOCcomplete, false);
    // A code that names no content language leaves both ticks as they were.
    if (const std::optional<ContentLanguage> language = contentLanguageOfControlCode(p.ReportLanguage)) {
        tick(m_c.chkLanguage[0], printsOriginal(*language));
        tick(m_c.chkLanguage[1], printsEnglish(*language));
    }
    // The hand-over has checked every code (checkHandOver).
    const ReportKind kind = *reportKindOfCode(p.ReportType);
    option(m_c.option(kind));
    m_c.txtVariable->setText(p.Variable);
    option(m_c.optOrientation[static_cast<std::size_t>(p.Orientation)]);
    option(m_c.optPicHandling[static_cast<std::size_t>(p.PicHandling)]);
    tick(m_c.chkNoEmpty, p.NoEmpty);
    tick(m_c.chkNoEmptyEn, p.NoEmptyEn);
    m_c.txtPicZoom->setText(regionalNumber(p.PicZoom));
    tick(m_c.chkPictureSequence, p.PictureSequence);
    m_c.txtStudies->setText(p.Studies);
    if (!p.Table.isEmpty())
        writeCombo(*m_c.cmbTable, p.Table);
    tick(m_c.chkCompleteQuestionText, p.CompleteQuestionText);
    tick(m_c.chkShowCards, p.ShowCards);
    writeCombo(*m_c.cmbFontSize, QString::number(p.ReportFontSize));
    writeCombo(*m_c.cmbPageNumberLocation, locationName(p.PageNumberLocation, 6));
    writeCombo(*m_c.cmbDateLocation, locationName(p.DateLocation, 4));
    m_c.txtMaxLevels->setText(p.MaxLevels);
    m_c.txtGraphZoom->setText(regionalNumber(p.GraphZoom));
    m_c.txtTableZoom->setText(regionalNumber(p.TableZoom));
    writeCombo(*m_c.cmbPaperSize, paperName(p.PaperSize));
    writeCombo(*m_c.cmbTableFontName, p.TableFontName);
    tick(m_c.chkTables, p.AnalysisTable);
    tick(m_c.chkGraphs, p.AnalysisGraph);
    tick(m_c.chkKeepTableWithTitle, p.AnalysisTableKeepTitleOnSamePage);
    tick(m_c.chkKeepGraphWithTitle, p.AnalysisGraphKeepTitleOnSamePage);
    writeCombo(*m_c.cmbMinRows, QString::number(p.AnalysisTableMinRows));
    option(m_c.optGUILang[static_cast<std::size_t>(p.Language)]);
    // The raw string has a box of its own for tables; for graphs it is kept in m_tag, which
    // dialogValues() reads back. With another report type both keep what they had.
    if (kind == ReportKind::TableRawString)
        m_c.txtRawString->setText(p.TableRawString);
    else if (kind == ReportKind::GraphRawString)
        m_tag = p.GraphRawString;
    // The order top, left, right, bottom is the index order of txtMargin and of the margins that
    // dialogValues() fills.
    const std::array<qint32, 4> margins = {p.MarginTop, p.MarginLeft, p.MarginRight, p.MarginBottom};
    for (std::size_t i = 0; i < margins.size(); ++i)
        m_c.txtMargin[i]->setText(QString::number(margins[i]));
    m_c.txtTableBodyColor->setText(QString::number(p.TableBodyColor));
    m_c.txtTableHeaderColor->setText(QString::number(p.TableHeaderColor));
    // No handler follows the text of the colour boxes, so the swatches are painted here.
    paintSwatch(*m_c.picTableBody, m_c.txtTableBodyColor->text().toInt());
    paintSwatch(*m_c.picTableHeader, m_c.txtTableHeaderColor->text().toInt());
    tick(m_c.chkShowCardsAlwaysOrg, p.ShowCardsAlwaysOrg);
    m_c.txtTableAlternateBodyColor->setText(QString::number(p.TableAlternateBodyColor));
    tick(m_c.chkAlternateRowColors, p.AlternateRowColors);
    m_c.txtVersion->setText(QStringLiteral("Version ") + version);
    m_c.txtLinebreakFactor->setText(regionalNumber(p.LinebreakFactor));
    // The codebook's tables are read once: a codebook that cannot be read
    // is said once.
    if (m_c.txtSelectedDatabase->toPlainText() != p.DatabaseFile)
        setSelectedDatabase(p.DatabaseFile);
    else
        txtSelectedDatabase_Change();
}

// ---------------------------------------------------------------- selection

void frmReport::cmdSelectItem_Click()
{
    const QString path = m_c.txtSelectedDatabase->toPlainText();
    if (path.isEmpty()) {
        warn(QStringLiteral("Please select a database!"), QStringLiteral("Bitte eine Datenbank auswählen"));
        return;
    }
    const bool studies = tableListOf(selectedKind()) == TableList::StudyViews;
    CVTYDBase reader;
    if (reader.OpenDataBase(path) != readresult::Ok)
        return;
    const QString table = m_c.cmbTable->currentText();
    if (table.isEmpty()) {
        warn(QStringLiteral("Please select a table!"), QStringLiteral("Bitte eine Tabelle auswählen!"));
        return;
    }
    RecordsetPtr rows;
    const qint16 result = studies ? reader.ReadStudies(table, rows) : reader.ReadNodes(table, rows);
    if (result == readresult::NoRecords) {
        warn(QStringLiteral("No records in %1!").arg(table), QStringLiteral("Keine Datensätze in %1!").arg(table));
        return;
    }
    if (result != readresult::Ok || !rows)
        return;
    QStringList entries;
    for (; !rows->eof(); rows->moveNext())
        entries << (studies ? Tcf(*rows, QStringLiteral("id_StudyNo"))
                            : nodeEntry(Tcf(*rows, QStringLiteral("id")), Tcf(*rows, QStringLiteral("dt_EnIndicatorName"))));
    // Both are closed before the picker opens, so the codebook is not held open while the user
    // chooses.
    rows->close();
    reader.CloseDataBase();

    const qint32 language = DialogLanguage();
    const QString caption = studies ? ui::byDialogLanguage(language, QStringLiteral("Select Studies"),
                                                           QStringLiteral("Studien auswählen"))
                                    : ui::byDialogLanguage(language, QStringLiteral("Select Nodes"),
                                                           QStringLiteral("Knoten auswählen"));
    frmMultiStudies picker(caption, pickerLists(entries, m_c.txtStudies->text()), language, this);
    // Cancel keeps the text. A new text runs chkLanguage_Click through textChanged.
    if (const std::optional<QString> chosen = picker.pick())
        m_c.txtStudies->setText(*chosen);
}

// ---------------------------------------------------------------- database, colours, logo

void frmReport::cmdOpen_Click()
{
    const QString current = m_c.txtSelectedDatabase->toPlainText();
    FileChoice choice;
    choice.filter = QStringLiteral("MDB-Files (*.mdb *.trvx)");
    choice.selectedFilter = choice.filter;
    // Starts where the current codebook lies, with its name cleaned first; with none chosen, in
    // the home folder.
    choice.folder = current.isEmpty() ? QDir::homePath() : files::folderOf(files::cleanAbsoluteName(current));
    const std::optional<QString> path = choiceDialogs().openFile(this, choice);
    if (!path)
        return; // Cancel keeps the database chosen before, and its list
    setSelectedDatabase(*path);
    // Picking the same file again sends no change, so a report type with a table list has it read
    // here in any case. After a new file this also replaces the old table name, which
    // txtSelectedDatabase_Change put back, by the first table of the list.
    refillTables(tableListOf(selectedKind()));
    chkLanguage_Click();
}

void frmReport::paintSwatch(QLabel& swatch, qint32 rgb)
{
    QPalette palette = swatch.palette();
    palette.setColor(QPalette::Window, colorFromLong(rgb));
    swatch.setPalette(palette);
}

void frmReport::chooseColor(QLineEdit& box, QLabel& swatch)
{
    bool ok = false;
    // Blanks around the number do not matter (" 255 " gives 255); text that is no whole number
    // opens the dialog at colour value 0.
    const qint32 current = box.text().trimmed().toInt(&ok);
    const std::optional<QColor> chosen = choiceDialogs().color(this, colorFromLong(ok ? current : 0));
    if (!chosen)
        return;
    const qint32 rgb = longFromColor(*chosen);
    box.setText(QString::number(rgb));
    paintSwatch(swatch, rgb);
}

void frmReport::chooseLogo()
{
    FileChoice choice;
    choice.filter = QStringLiteral("JPG-Files (*.jpg);;BMP-Files (*.bmp)");
    // Must be written as in the filter list, or the dialog does not preselect it.
    choice.selectedFilter = QStringLiteral("BMP-Files (*.bmp)");
    const QString current = m_c.txtCustomLogo->text();
    choice.folder = current.isEmpty() ? QDir::homePath() : files::folderOf(files::cleanAbsoluteName(current));
    if (const std::optional<QString> path = choiceDialogs().openFile(this, choice))
        m_c.txtCustomLogo->setText(*path); // Cancel keeps the logo chosen before
}

// ---------------------------------------------------------------- building, preview and print

ReportDialogValues frmReport::dialogValues() const
{
    // Copies the entries as they stand, numbers as typed text; turning them into values is left to
    // readReportCommand. commitPendingEdits() must run first, or a half-typed entry goes along.
    ReportDialogValues v;
    v.selectedDatabase = m_c.txtSelectedDatabase->toPlainText();
    v.kind = selectedKind();
    v.originalLanguage = m_c.chkLanguage[0]->isChecked();
    v.englishLanguage = m_c.chkLanguage[1]->isChecked();
    v.variable = m_c.txtVariable->text();
    v.landscape = m_c.optOrientation[1]->isChecked();
    // Option 2 is asked first, then 1; with neither ticked the value is 0.
    v.picHandlingOption = m_c.optPicHandling[2]->isChecked() ? 2 : m_c.optPicHandling[1]->isChecked() ? 1 : 0;
    v.noEmpty = m_c.chkNoEmpty->isChecked();
    v.noEmptyEn = m_c.chkNoEmptyEn->isChecked();
    v.picZoom = m_c.txtPicZoom->text();
    v.pictureSequence = m_c.chkPictureSequence->isChecked();
    v.studies = m_c.txtStudies->text();
    v.table = m_c.cmbTable->currentText();
    v.completeQuestionText = m_c.chkCompleteQuestionText->isChecked();
    v.showCards = m_c.chkShowCards->isChecked();
    v.tables = m_c.chkTables->isChecked();
    v.graphs = m_c.chkGraphs->isChecked();
    v.fontSize = m_c.cmbFontSize->currentText();
    v.pageNumberLocation = m_c.cmbPageNumberLocation->currentText();
    v.dateLocation = m_c.cmbDateLocation->currentText();
    v.maxLevels = m_c.txtMaxLevels->text();
    v.graphZoom = m_c.txtGraphZoom->text();
    v.paperSize = m_c.cmbPaperSize->currentText();
    v.tableFontName = m_c.cmbTableFontName->currentText();
    v.sortNodes = m_c.chkSort->isChecked();
    v.tableZoom = m_c.txtTableZoom->text();
    v.keepTableWithTitle = m_c.chkKeepTableWithTitle->isChecked();
    v.keepGraphWithTitle = m_c.chkKeepGraphWithTitle->isChecked();
    v.minRows = m_c.cmbMinRows->currentText();
    for (std::size_t i = 0; i < 4; ++i)
        v.margins[i] = m_c.txtMargin[i]->text();
    v.showCardsAlwaysOrg = m_c.chkShowCardsAlwaysOrg->isChecked();
    v.tableHeaderColor = m_c.txtTableHeaderColor->text();
    v.tableBodyColor = m_c.txtTableBodyColor->text();
    v.englishLogo = m_c.chkEnglishLogo->isChecked();
    v.showTableTitle = m_c.chkShowTableTitle->isChecked();
    v.firstColumnWidthDefault = m_c.chkFirstColumnWidthDefault->isChecked();
    v.firstColumnWidth = m_c.txtFirstColumnWidth->text();
    v.oneColumn = m_c.optColumns[1]->isChecked();
    v.tableOfContents = m_c.chkTOC->isChecked();
    v.repeatHeader = m_c.chkRepeatHeader->isChecked();
    v.alternateRowColors = m_c.chkAlternateRowColors->isChecked();
    v.tableAlternateBodyColor = m_c.txtTableAlternateBodyColor->text();
    v.minRowsQT = m_c.cmbMinRowsQT->currentText();
    v.missingSymbol = m_c.cmbMissingSymbol->currentText();
    v.addCont = m_c.chkAddCont->isChecked();
    v.reportLabelUser = m_c.txtReportLabelUser->text();
    v.databaseUser = m_c.txtDatabaseUser->text();
    v.studyTitleUser = m_c.txtStudyTitleUser->text();
    v.columnBreakFix = m_c.cmbColumnBreakFix->currentText();
    v.titleVarname = m_c.chkTitleVarname->isChecked();
    v.startVar = m_c.txtStartVar->text();
    v.endVar = m_c.txtEndVar->text();
    v.startPage = m_c.txtStartPage->text();
    v.tocComplete = m_c.chkTOCcomplete->isChecked();
    v.linebreakFactor = m_c.txtLinebreakFactor->text();
    v.showCardsAppendix = m_c.chkShowCardsAppendix->isChecked();
    v.pageBreaksForVars = m_c.chkPageBreaksForVars->isChecked();
    v.noLogo = m_c.chkNoMorvaneLogo->isChecked();
    v.varCount = m_c.chkVarCount->isChecked();
    v.customLogo = m_c.txtCustomLogo->text();
    v.rawString = m_c.txtRawString->text();
    // Has no control of its own: the text comes from receiveProperties.
    v.graphRawString = m_tag;
    v.dialogLanguage = DialogLanguage();
    return v;
}

void frmReport::cmdCreate_Click()
{
    commitPendingEdits();
    const ReportCommand command = readReportCommand(dialogValues());
    // Where readReportCommand hands back a text for the picture zoom or the linebreak factor, it
    // replaces the one in the box, so that the dialog shows it.
    if (command.picZoomText)
        m_c.txtPicZoom->setText(*command.picZoomText);
    if (command.linebreakFactorText)
        m_c.txtLinebreakFactor->setText(*command.linebreakFactorText);
    DialogReportProgress progress(*m_c.Panel1);
    const std::optional<bool> built = runReportCommand(command, progress);
    // There are three results: no value leaves m_reportBuilt and the buttons as they were; false
    // switches Preview and Print off until chkLanguage_Click runs again; true marks the report as
    // built and switches them on.
    if (!built)
        return;
    m_reportBuilt = *built;
    m_c.cmdPreview->setEnabled(*built);
    m_c.cmdPrint->setEnabled(*built);
}

void frmReport::runPreviewOrPrint(bool preview)
{
    // The codebook the report is made from is held while the run lasts:
    // once the preview has closed (or the print has ended) the document is
    // printed no more, and a descriptor kept of the codebook would name a
    // file that another program may replace or remove meanwhile.
    const auto releaseAtTheEnd = qScopeGuard([] { PrintDocument().releaseSourceFiles(); });
    // cmdCreate_Click leaves the flag alone when the run gives no value; an earlier success would
    // then pass for this one.
    m_reportBuilt = false;
    // The report's font: the table font at the report's font size. A size
    // that is no number stops here.
    bool sizeOk = false;
    // Read by the regional settings: in German "8,5" gives 8.5. A text such as "abc" raises the
    // type mismatch before anything is built; the guarded slot shows it, and the release above
    // still happens.
    const double size = QLocale().toDouble(m_c.cmbFontSize->currentText(), &sizeOk);
    if (!sizeOk)
        throw ui::RuntimeError(ui::err::TypeMismatch);
    m_reportFont = QFont(m_c.cmbTableFontName->currentText());
    m_reportFont.setPointSizeF(size);

    cmdCreate_Click();
    if (!m_reportBuilt) {
        ui::messageService().showMessage(ui::MessageBoxRequest::fromStyle(
            ui::byDialogLanguage(DialogLanguage(), QStringLiteral("Cancel"), QStringLiteral("Abbruch")), ui::vbOKOnly, controlTitle()));
    } else if (PrintDocument().PrintQueue().count() > 0) {
        // Reached with at least one entry in the queue; a report that was built but is empty opens
        // nothing and shows no message.
        if (preview)
            PreviewDoc(PrintDocument(), this, true);
        else
            PrintDoc(PrintDocument(), this, true);
    }
    // Printing leaves the last progress text in the panel.
    if (preview)
        m_c.Panel1->clear();
}

void frmReport::cmdPreview_Click() { runPreviewOrPrint(true); }

void frmReport::cmdPrint_Click() { runPreviewOrPrint(false); }

} // namespace vty::printctl
