// Codebook creation mode: its controls, the instruction commands and the
// stored-result buttons. The rules of instructions live in plain parts
// (analysisinstruction.h, instructionstore.h); here they meet the controls
// and the questions.
#include "creationmode.h"

#include "analysispartshost.h"
#include "analysisselection.h"
#include "analysistwips.h"
#include "errhandler.h"
#include "formnames.h"
#include "frmdescriptives.h"
#include "messagebox.h"
#include "openwindows.h"
#include "options.h"
#include "programinfo.h"
#include "stores/instructionstore.h"
#include "stores/resultstore.h"
#include "studydatabase.h"
#include "windowkinds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QToolButton>

namespace vty::analysis {

namespace {

using controls::ok;
using controls::tell;

} // namespace

// The grouping control belongs to another part of the window. It is passed in because its place
// depends on the width of the variant list and the flip box, and only its geometry is set here.
CreationMode::CreationMode(const CreationControls& controls, QWidget* grouping, AnalysisSelection& selection, AnalysisPartsHost& host)
    : m_controls(controls), m_grouping(grouping), m_selection(selection), m_host(host)
{
    placeInstructionOptions();
    connect(m_controls.descriptivesButton, &QPushButton::clicked, this, [this] { services::runStep([this] { chooseStatistics(); }); });
    // Connected to clicked, which Qt emits for the user's click but not for setChecked. startUp
    // can therefore set the box without running switched.
    connect(m_controls.creationMode, &QCheckBox::clicked, this, [this] { services::runStep([this] { switched(); }); });
    // The instruction's display variant is chosen with the mouse only.
    controls::refuseKeys(m_controls.instructionValues);
}

// The buttons are looked up by object name in the window, and a name that is not found is skipped.
// Call this once, since a second call would connect each command again and run it twice per click.
void CreationMode::connectInstructionButtons()
{
    const QWidget& window = m_host.windowWidget();
    const std::pair<const char*, void (CreationMode::*)()> commands[] = {
        {"cmdInstructionSave", &CreationMode::saveInstruction},
        {"cmdInstructionLoad", &CreationMode::loadInstruction},
        {"cmdInstructionDelete", &CreationMode::deleteInstruction},
        {"cmdInstructionSaveForAll", &CreationMode::saveInstructionForAll},
        {"cmdInstructionDeleteForAll", &CreationMode::deleteInstructionForAll}};
    // The lambda takes a copy: clang before 16 cannot capture a structured binding.
    for (const auto& [name, command] : commands)
        if (auto* button = window.findChild<QToolButton*>(QString::fromLatin1(name))) {
            // Load and delete start disabled until variableChosen sees a record with an
            // instruction. The string_view makes the comparison one of text; two plain char
            // pointers would be compared by address.
            button->setEnabled(name != std::string_view("cmdInstructionLoad") && name != std::string_view("cmdInstructionDelete"));
            connect(button, &QToolButton::clicked, this, [this, run = command] { services::runStep([&] { (this->*run)(); }); });
        }
}

void CreationMode::hideSwitch() { m_controls.creationMode->hide(); }

// The mode itself stays as it was: the box is set from m_on, not the other way round. As
// setChecked does not reach switched, the controls are brought in line by the direct call.
void CreationMode::startUp(bool available)
{
    m_controls.creationMode->setVisible(available);
    m_controls.creationMode->setChecked(m_on);
    showControls();
}

bool CreationMode::flipped() const { return m_controls.flip->isChecked(); }

bool CreationMode::preserveLayout() const { return m_controls.preserveLayout->isChecked(); }

// This is -1 while the list has no current entry. instructionSelection raises that to 0 before
// storing, whereas this value goes out as it is.
int CreationMode::instructionVariant() const { return m_controls.instructionValues->currentIndex(); }

// Page, kind and mode are read at the time of the call, so it has to run again after any of them
// changes. The command buttons also need page 0, while the option controls depend on mode and kind
// alone.
void CreationMode::showControls()
{
    const QStringList instructionButtons = {
        QStringLiteral("cmdInstructionDelete"), QStringLiteral("cmdInstructionLoad"), QStringLiteral("cmdInstructionSave"),
        QStringLiteral("cmdInstructionSaveForAll"), QStringLiteral("cmdInstructionDeleteForAll"),
        QStringLiteral("cmdInstructionRunGraphForAll"), QStringLiteral("cmdInstructionRunTableForAll")};
    const QWidget& window = m_host.windowWidget();
    for (const QString& name : instructionButtons)
        if (auto* button = window.findChild<QToolButton*>(name))
            button->setVisible(m_on && m_host.shownPage() == 0);
    const auto kind = m_selection.kind().chosen();
    const bool crosstab = kind == AnalysisSelection::Kind::Crosstab;
    m_controls.preserveLayout->setVisible(m_on);
    m_selection.kind().offerComparison(!m_on);
    m_controls.instructionValues->setVisible(m_on && crosstab);
    m_controls.flip->setVisible(m_on && crosstab);
    m_controls.descriptivesButton->setVisible(m_on && kind == AnalysisSelection::Kind::Descriptives);
    // Must come after the setVisible calls above, because the layout depends on whether the
    // variant list is hidden.
    placeInstructionOptions();
}

// While the instruction's display variant shows, it is wide enough for its
// longest entry in the interface language, and the crosstab's flip and the
// grouping stand right of it; else they keep their designed places.
void CreationMode::placeInstructionOptions()
{
    constexpr int kDesigned = 1500;
    constexpr int kGap = 50;
    QComboBox* values = m_controls.instructionValues;
    // isHidden reports the list's own state even before the window is on screen. isVisible would
    // be false until then, and the list would get the designed width although it is about to show.
    const int width = values->isHidden() ? kDesigned : std::max(kDesigned, controls::twipsForEntries(*values));
    values->setGeometry(pixels(120, 540, width, 315));
    // In twips: at the designed width of 1500 this gives 120 + 1500 + 50 = 1670, and the grouping
    // lands at 1670 + 2250 + 50 = 3970, both the designed places. A list 2000 wide moves them to
    // 2170 and 4470.
    const int flip = std::max(1670, 120 + width + kGap);
    m_controls.flip->setGeometry(pixels(flip, 560, 2250, 300));
    m_grouping->setGeometry(pixels(std::max(3970, flip + 2250 + kGap), 560, 2250, 300));
}

void CreationMode::switched()
{
    // m_on is set first, since showControls, variableChosen and storedResultsChanged all go by it
    // and not by the box.
    m_on = m_controls.creationMode->isChecked();
    showControls();
    chooseVariableAgain();
}

// Chooses the current variable once more by name. The instruction commands end with this whether
// they succeeded, failed or were declined.
void CreationMode::chooseVariableAgain() { m_selection.chooseVariable(m_selection.variableName(), false); }

void CreationMode::chooseStatistics()
{
    const SelectionFields fields = m_selection.fields();
    const auto chosen = showStatisticsChoice(&m_host.windowWidget(), fields.dtDesc, fields.dtDescDigits, m_host.options().Descriptives,
                                             m_host.options().DescriptivesDigits);
    // A dismissed dialog yields no value, so the selection keeps its statistics and no
    // recalculation is forced.
    if (!chosen)
        return;
    m_selection.setStatistics(QString::number(chosen->mask()), chosen->digitsSetting());
    m_host.forceRecalculation();
}

// ------------------------------------------------------------------ stored results

void CreationMode::variableChosen(const VariableRecord& v)
{
    // Goes by the instruction in the record passed in, without asking the database. Outside
    // creation mode the two buttons keep their state.
    if (m_on)
        for (const char* action : {"cmdInstructionDelete", "cmdInstructionLoad"})
            if (auto* button = m_host.windowWidget().findChild<QToolButton*>(QString::fromLatin1(action)))
                button->setEnabled(!v.instruction.isEmpty());
    storedResultsChanged();
}

// The load and delete buttons of the stored table and chart follow the
// chosen variable's row in codebook creation mode only, as its store
// commands do; outside it they are not touched, and a codebook without the
// optional fields is never asked for them.
void CreationMode::storedResultsChanged()
{
    // Leaving here also means that the browser windows below are not notified outside creation
    // mode.
    if (!m_on)
        return;
    bool table = false;
    bool graph = false;
    dao::Database* db = m_host.codebookDatabase();
    // Without a chosen variable or an open codebook both flags stay false, which disables all four
    // buttons.
    if (const auto key = m_selection.chosenVariable(); key && db) {
        const ResultStore store(*db);
        const auto storedTable = store.table(*key);
        const auto storedGraph = store.graph(*key);
        // A row that exists but holds no content counts as nothing stored, so there is nothing to
        // load or delete.
        table = storedTable && !storedTable->content.isEmpty();
        graph = storedGraph && !storedGraph->empty();
    }
    const std::pair<const char*, bool> enabled[] = {
        {"cmdTableLoad", table}, {"cmdTableDelete", table}, {"cmdGraphLoad", graph}, {"cmdGraphDelete", graph}};
    for (const auto& [name, on] : enabled)
        if (auto* button = m_host.windowWidget().findChild<QToolButton*>(QString::fromLatin1(name)))
            button->setEnabled(on);
    // A pane that shows the variable shows what is stored now.
    if (const auto key = m_selection.chosenVariable())
        for (windows::BrowserWindow* browser : windows::OpenWindows::instance().formsAs<windows::BrowserWindow>(windows::kFrmExplorer))
            browser->storedResultsChanged(key->study, key->variable);
}

// ------------------------------------------------------------------ instructions

InstructionSelection CreationMode::instructionSelection() const
{
    InstructionSelection s = m_selection.instructionSelection();
    s.variant = std::max(0, m_controls.instructionValues->currentIndex());
    s.flipped = m_controls.flip->isChecked();
    return s;
}

// Tells the user the reason itself when it returns false, so callers just skip the write. The
// semicolon has its own message; the remaining problems share the general one.
bool CreationMode::storable(const BuiltInstruction& built)
{
    if (built.problem == InstructionProblem::Separator) {
        tell(m_host.text(QStringLiteral("Eine Anweisung kann keinen Text mit Semikolon speichern.")));
        return false;
    }
    if (built.problem != InstructionProblem::None) {
        tell(m_host.text(QStringLiteral("Fehler")));
        return false;
    }
    return true;
}

void CreationMode::saveInstruction()
{
    const VariableRecord* v = m_selection.chosenRecord();
    const auto db = m_host.codebookDatabase();
    BuiltInstruction built = buildInstruction(instructionSelection(), true);
    // A missing variable or codebook is turned into a build problem so that storable reports it.
    // It also guarantees that v and db are not null once storable has returned true.
    if (!v || !db)
        built.problem = InstructionProblem::Incomplete;
    // The order matters: an instruction that cannot be stored is reported before any question.
    // chosenInstruction reads the codebook afresh, so the overwrite question also appears for an
    // instruction stored since the variable was chosen.
    if (storable(built)
        && (chosenInstruction().isEmpty() || ok(m_host.text(QStringLiteral("Möchten Sie die gespeicherte Anweisung überschreiben?"))))) {
        // The codebook is written before the copy in memory. If the write throws, the selection
        // still holds the old instruction.
        InstructionStore(*db).write(v->study, v->name, built.text);
        m_selection.setChosenInstruction(built.text);
    }
    chooseVariableAgain();
}

void CreationMode::saveInstructionForAll()
{
    const auto db = m_host.codebookDatabase();
    BuiltInstruction built = buildInstruction(instructionSelection(), false);
    if (m_selection.currentStudy().isEmpty() || !db)
        built.problem = InstructionProblem::Incomplete;
    // Unlike the single save, this asks every time, without looking whether any variable already
    // has an instruction.
    if (storable(built)
        && ok(m_host.text(QStringLiteral("Möchten Sie für alle Variablen dieser Studie die gewählte Anweisung speichern (und "
                                  "vorhandene überschreiben)?")))) {
        InstructionStore(*db).writeForStudy(m_selection.variablesStudy(), built.text);
        m_selection.setInstructionOfAll(built.text);
    }
    chooseVariableAgain();
}

void CreationMode::deleteInstruction()
{
    const VariableRecord* v = m_selection.chosenRecord();
    const auto db = m_host.codebookDatabase();
    // Three outcomes: no variable or codebook gives an error, an empty instruction passes
    // silently, and only an existing one leads to the question.
    if (!v || !db || !m_selection.hasVariable())
        tell(m_host.text(QStringLiteral("Fehler")));
    else if (!chosenInstruction().isEmpty() && ok(m_host.text(QStringLiteral("Möchten Sie die gespeicherte Anweisung löschen?")))) {
        InstructionStore(*db).clear(v->study, v->name);
        m_selection.setChosenInstruction(QString());
    }
    chooseVariableAgain();
}

void CreationMode::deleteInstructionForAll()
{
    const auto db = m_host.codebookDatabase();
    if (m_selection.currentStudy().isEmpty() || !db)
        tell(m_host.text(QStringLiteral("Fehler")));
    else if (ok(m_host.text(QStringLiteral("Möchten Sie für alle Variablen dieser Studie die gespeicherten Anweisungen löschen?")))) {
        InstructionStore(*db).clearForStudy(m_selection.variablesStudy());
        m_selection.setInstructionOfAll(QString());
    }
    chooseVariableAgain();
}

// The codebook's row takes precedence over the copy in the selection. A missing row reads as
// empty, without a codebook the copy is returned, and without a chosen record the result is empty.
QString CreationMode::chosenInstruction()
{
    const VariableRecord* v = m_selection.chosenRecord();
    dao::Database* db = m_host.codebookDatabase();
    if (!v || !db)
        return v ? v->instruction : QString();
    const QString now = InstructionStore(*db).instruction(v->study, v->name).value_or(QString());
    // The copy is refreshed only when it differs, so a mere query can change the selection's
    // record.
    if (now != v->instruction)
        m_selection.setChosenInstruction(now);
    return now;
}

// Returns an empty text on success, otherwise the reason. Parsing and checking come before the
// first change, so a rejected instruction leaves the controls as they were.
QString CreationMode::applyChosenInstruction()
{
    const VariableRecord* v = m_selection.chosenRecord();
    // No chosen record is treated like text that cannot be parsed, and gives the same reason.
    const auto instruction = v ? parseInstruction(chosenInstruction()) : std::nullopt;
    if (!instruction)
        return unreadableInstructionText(m_host.textLookup());
    const InstructionContext context = m_selection.instructionContext();
    const ApplyProblem problem = checkApplicable(*instruction, context);
    if (problem != ApplyProblem::None)
        return applyProblemText(problem, m_host.textLookup());

    // The whole instruction is known to fit: apply it.
    m_selection.applyInstruction(*instruction, context);
    m_controls.instructionValues->setCurrentIndex(instruction->variant);
    // An instruction may carry no flip setting; then the box keeps its present state.
    if (instruction->flipped)
        m_controls.flip->setChecked(*instruction->flipped);
    m_host.forceRecalculation();
    return {};
}

void CreationMode::loadInstruction()
{
    // The detailed reason is dropped here in favour of the general message. The batch run calls
    // applyChosenInstruction directly and passes the reason on.
    if (!applyChosenInstruction().isEmpty())
        tell(m_host.text(QStringLiteral("Fehler")));
    chooseVariableAgain();
}

} // namespace vty::analysis
