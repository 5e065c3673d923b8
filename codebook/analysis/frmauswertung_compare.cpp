// The analysis window's saved comparisons and analysis instructions: the
// commands that store, list, load and delete comparisons, and those that
// save, apply and delete a variable's instruction. The rules live in plain
// parts (savedcomparisons.h, comparisonentry.h, analysisinstruction.h,
// instructionstore.h); here they meet the window's controls and questions.
#include "frmauswertung.h"

#include "analysisinstruction.h"
#include "errhandler.h"
#include "instructionstore.h"
#include "messagebox.h"
#include "programinfo.h"
#include "runtimeerror.h"
#include "savedcomparisons.h"
#include "studydatabase.h"
#include "texttable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

namespace vty::analysis {

namespace {

QString text(const QString& german) { return services::GetText(german); }

// Any answer other than Yes counts as refusal, so callers can act on true without looking at how
// the box was closed.
bool yes(const QString& question)
{
    return ui::msgBox(question, ui::vbYesNo, services::programTitle()) == ui::vbYes;
}

// Same contract as yes(), but for OK/Cancel questions; the instruction commands use it before they
// overwrite or delete.
bool ok(const QString& question)
{
    return ui::msgBox(question, ui::vbOKCancel, services::programTitle()) == ui::vbOK;
}

void tell(const QString& message)
{
    ui::msgBox(message, ui::vbOKOnly, services::programTitle());
}

// Ties a row of the saved list to its database id: ListSavedComparisons writes the id under this
// role in column 0, and actOnChosenComparison reads it back from there. Both sides must use the
// same role and column.
constexpr int kIdRole = Qt::UserRole;

// Asks `question` about the saved comparison chosen in `list` (its name in
// brackets on a line of its own) and, when the user agrees, hands its id and
// name to `act` with the codebook's saved comparisons. Nothing happens when
// none is chosen or the codebook keeps no saved comparisons; failures go to
// the standard error box.
void actOnChosenComparison(const QTreeWidget* list, const QString& question, dao::Database* db,
                           const std::function<void(SavedComparisons&, qint64, const QString&)>& act)
{
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty())
        return;
    const qint64 id = selected.first()->data(0, kIdRole).toLongLong();
    const QString name = selected.first()->text(0);
    // The question comes before the database check, so a missing database is reported after the
    // user has agreed, not before.
    if (!yes(question + QStringLiteral("\n(") + name + QLatin1Char(')')))
        return;
    services::runStep([&] {
        // Thrown inside runStep so that a missing database reaches the error box like a failure of
        // the store itself; `db` is not dereferenced before this point.
        if (!db)
            throw ui::RuntimeError(ui::err::ObjectNotSet);
        SavedComparisons saved(*db);
        if (saved.tablesExist())
            act(saved, id, name);
    });
}

} // namespace

void frmAuswertung::connectSavedComparisons()
{
    connect(m_saveTrend, &QPushButton::clicked, this, [this] { services::runStep([this] { cmd_SaveTrend_Click(); }); });
    connect(m_loadTrend, &QPushButton::clicked, this, [this] { services::runStep([this] { cmd_LoadTrend_Click(); }); });
    connect(m_deleteSaved, &QPushButton::clicked, this, [this] { services::runStep([this] { cmd_DelSavedTrend_Click(); }); });
    connect(m_savedList, &QTreeWidget::itemSelectionChanged, this, [this] { lst_SavedTrends_Click(); });
    // Pairs each button's object name with its handler. The names are looked up at run time with
    // findChild, so renaming a button breaks the link without a compile error: the loop just skips
    // a name it does not find.
    const std::pair<const char*, void (frmAuswertung::*)()> instructionCommands[] = {
        {"cmdInstructionSave", &frmAuswertung::cmdInstructionSave_Click},
        {"cmdInstructionLoad", &frmAuswertung::cmdInstructionLoad_Click},
        {"cmdInstructionDelete", &frmAuswertung::cmdInstructionDelete_Click},
        {"cmdInstructionSaveForAll", &frmAuswertung::cmdInstructionSaveForAll_Click},
        {"cmdInstructionDeleteForAll", &frmAuswertung::cmdInstructionDeleteForAll_Click},
        {"cmdInstructionRunTableForAll", &frmAuswertung::cmdInstructionRunTableForAll_Click},
        {"cmdInstructionRunGraphForAll", &frmAuswertung::cmdInstructionRunGraphForAll_Click}};
    // The lambda takes a copy: clang before 16 cannot capture a structured binding.
    for (const auto& [name, command] : instructionCommands)
        if (auto* button = findChild<QToolButton*>(QString::fromLatin1(name))) {
            // Loading and deleting start disabled, the other five commands enabled. The
            // string_view makes this a comparison of characters; comparing two const char* values
            // would compare addresses.
            button->setEnabled(name != std::string_view("cmdInstructionLoad")
                               && name != std::string_view("cmdInstructionDelete"));
            connect(button, &QToolButton::clicked, this, [this, run = command] { services::runStep([&] { (this->*run)(); }); });
        }
}

// ------------------------------------------------------------------ saved comparisons

void frmAuswertung::ListSavedComparisons()
{
    // Without a database or the comparison tables the function returns before it clears anything,
    // so the list and its buttons stay as they were.
    const auto db = codebook();
    if (!db)
        return;
    SavedComparisons saved(*db);
    if (!saved.tablesExist())
        return;
    m_savedList->clear();
    m_deleteSaved->setEnabled(false);
    m_loadTrend->setEnabled(false);
    const std::vector<SavedComparison> list = saved.list();
    // A list with entries enables both buttons even though no row need be chosen yet. A click in
    // that state ends quietly in actOnChosenComparison; from the first selection change on,
    // lst_SavedTrends_Click decides.
    if (!list.empty()) {
        m_deleteSaved->setEnabled(true);
        m_loadTrend->setEnabled(true);
    }
    for (const SavedComparison& c : list) {
        auto* item = new QTreeWidgetItem(m_savedList, {c.name});
        item->setData(0, kIdRole, c.id);
    }
}

void frmAuswertung::lst_SavedTrends_Click()
{
    const bool selected = !m_savedList->selectedItems().isEmpty();
    m_loadTrend->setEnabled(selected);
    m_deleteSaved->setEnabled(selected);
}

void frmAuswertung::cmd_SaveTrend_Click()
{
    // Declining stores nothing but still reads the list again from the codebook.
    if (!yes(text(QStringLiteral("Möchten Sie diesen Vergleich speichern?")))) {
        services::runStep([this] { ListSavedComparisons(); });
        return;
    }
    services::runStep([this] {
        const auto db = codebook();
        if (!db)
            throw ui::RuntimeError(ui::err::ObjectNotSet);
        SavedComparisons saved(*db);
        // Must come before nameExists and save, which work on these tables. Listing, loading and
        // deleting create nothing; they do no work when the tables are missing.
        saved.createMissingTables();
        // The comparison's title serves as the name, and the user is asked for one just when the
        // title is empty.
        QString name = m_trendTitle->text();
        if (name.isEmpty())
            name = ui::inputBox(text(QStringLiteral("Bitte einen Namen eingeben:")), {}, name);
        // Repeats until the name is free or empty. With "A" already stored and "A" as the title,
        // the user is told so and asked again; answering "B" leaves the loop and saves under "B",
        // while an empty answer ends the command with nothing saved.
        while (!name.isEmpty() && saved.nameExists(name)) {
            tell(text(QStringLiteral("Name bereits vorhanden.")));
            name = ui::inputBox(text(QStringLiteral("Bitte einen Namen eingeben:")), {}, name);
        }
        if (name.isEmpty())
            return;
        // What is stored is m_items, not the rows of the visible list, so the two must describe
        // the same entries.
        saved.save(name, m_items);
        ListSavedComparisons();
    });
}

void frmAuswertung::cmd_LoadTrend_Click()
{
    const auto load = [this](SavedComparisons& saved, qint64 id, const QString& name) {
        // The entries are read completely before the window is touched; when the id is no longer
        // found, the comparison on screen stays intact.
        const auto entries = saved.load(id);
        if (!entries) {
            tell(text(QStringLiteral("Vergleich nicht gefunden")));
            return;
        }
        // The visible list and m_items are emptied together and refilled in one loop, so that row
        // n of the list stands for m_items[n].
        m_trendList->clear();
        m_items.clear();
        for (const ComparisonItem& item : *entries) {
            m_items.push_back(item);
            new QTreeWidgetItem(m_trendList, {entryTextOnLoad(item, text)});
        }
        m_trendTitle->setText(name);
        updateTrendButtons();
    };
    actOnChosenComparison(m_savedList, text(QStringLiteral("Möchten Sie einen Vergleich laden?")), codebook(), load);
}

void frmAuswertung::cmd_DelSavedTrend_Click()
{
    const auto remove = [this](SavedComparisons& saved, qint64 id, const QString&) {
        if (!saved.remove(id)) {
            tell(text(QStringLiteral("Vergleich nicht gefunden")));
            return;
        }
        // The list is read again from the codebook instead of dropping one row, which also sets
        // the two buttons anew: after the last comparison is deleted, both are disabled.
        ListSavedComparisons();
    };
    actOnChosenComparison(m_savedList, text(QStringLiteral("Möchten Sie einen gespeicherten Vergleich löschen?")),
                          codebook(), remove);
}

// ------------------------------------------------------------------ instructions

InstructionSelection frmAuswertung::instructionSelection() const
{
    InstructionSelection s;
    s.variableHasData = !m_fields.dtTable.isEmpty() && !m_fields.dtField.isEmpty();
    // Comparative is the fallback when none of the three tested buttons is checked.
    s.kind = m_frequency->isChecked()      ? InstructionSelection::Kind::Frequency
        : m_crosstab->isChecked()          ? InstructionSelection::Kind::Crosstab
        : m_descriptives->isChecked()      ? InstructionSelection::Kind::Descriptives
                                           : InstructionSelection::Kind::Comparative;
    s.secondHasData = !m_fields.dtTable2.isEmpty() && !m_fields.dtField2.isEmpty();
    s.secondVariable = m_var2Name->currentText();
    s.statistics = m_fields.dtDesc;
    s.grouped = m_grouping->isChecked();
    // -1 stands for no checked button; otherwise the value is the button's position in
    // m_filterKinds. applyChosenInstruction uses the stored filter as an index into the same
    // container, so reordering the buttons would change what stored instructions mean. The weight
    // below follows the same scheme.
    s.filterOption = -1;
    for (std::size_t i = 0; i < m_filterKinds.size(); ++i)
        if (m_filterKinds[i]->isChecked())
            s.filterOption = int(i);
    s.filterText = m_filterText->text();
    s.partName = m_parts_->currentText();
    s.weightOption = -1;
    for (std::size_t i = 0; i < m_weights.size(); ++i)
        if (m_weights[i]->isChecked())
            s.weightOption = int(i);
    s.weightRE = m_weightRE->text();
    s.weightHH = m_weightHH->text();
    s.userWeightText = m_weightUni->currentText();
    // A combo box without a current entry reports index -1; it becomes variant 0 here.
    s.variant = std::max(0, m_instructionValues->currentIndex());
    s.flipped = m_flip->isChecked();
    return s;
}

// The chosen variable's record, or nothing.
VariableRecord* frmAuswertung::chosenRecord()
{
    // Case is ignored, and the first match wins. The pointer leads into m_variables, so it must
    // not be kept across a change to that container; callers also have to expect nullptr.
    for (VariableRecord& v : m_variables)
        if (v.name.compare(m_varName->currentText(), Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

// Writes nothing itself: it reports why an instruction cannot be stored and returns whether the
// caller may go on. Callers put it on the left of &&, so the confirmation question appears only
// for an instruction that can be written.
bool frmAuswertung::storeInstruction(const BuiltInstruction& built)
{
    if (built.problem == InstructionProblem::Separator) {
        tell(text(QStringLiteral("Eine Anweisung kann keinen Text mit Semikolon speichern.")));
        return false;
    }
    // Also covers Incomplete, which the save commands set themselves when the variable, study or
    // database is missing.
    if (built.problem != InstructionProblem::None) {
        tell(text(QStringLiteral("Fehler")));
        return false;
    }
    return true;
}

void frmAuswertung::cmdInstructionSave_Click()
{
    VariableRecord* v = chosenRecord();
    const auto db = codebook();
    BuiltInstruction built = buildInstruction(instructionSelection(), true);
    // Marking the instruction incomplete makes storeInstruction return false, and the
    // short-circuit below then keeps a null `v` or `db` from being dereferenced.
    if (!v || !db)
        built.problem = InstructionProblem::Incomplete;
    if (storeInstruction(built)
        && (v->instruction.isEmpty() || ok(text(QStringLiteral("Möchten Sie die gespeicherte Anweisung überschreiben?"))))) {
        // The codebook is written first and the record in memory second, so a write that throws
        // leaves the record with its old text. Without the second step chosenRecord would go on
        // delivering the old instruction to the load command and the batch run.
        InstructionStore(*db).write(v->study, v->name, built.text);
        v->instruction = built.text;
    }
    // Reached after success, refusal and a declined question alike, so the variable is chosen anew
    // in each of these cases.
    chooseVariable(m_varName->currentText(), false);
}

void frmAuswertung::cmdInstructionSaveForAll_Click()
{
    const auto db = codebook();
    BuiltInstruction built = buildInstruction(instructionSelection(), false);
    if (m_studyNumber->currentText().isEmpty() || !db)
        built.problem = InstructionProblem::Incomplete;
    // One question covers the whole study; existing instructions are not asked about one by one.
    if (storeInstruction(built)
        && ok(text(QStringLiteral("Möchten Sie für alle Variablen dieser Studie die gewählte Anweisung speichern (und "
                                  "vorhandene überschreiben)?")))) {
        // The store is addressed by m_variablesStudy, the study m_variables belongs to, so the
        // codebook and the records updated in the loop below stay in step.
        InstructionStore(*db).writeForStudy(m_variablesStudy, built.text);
        for (VariableRecord& v : m_variables)
            v.instruction = built.text;
    }
    chooseVariable(m_varName->currentText(), false);
}

void frmAuswertung::cmdInstructionDelete_Click()
{
    VariableRecord* v = chosenRecord();
    const auto db = codebook();
    // Three outcomes: an error when the variable, the database or the variable's data fields are
    // missing, no message at all when no instruction is stored, and otherwise the question before
    // deleting.
    if (!v || !db || m_fields.dtTable.isEmpty() || m_fields.dtField.isEmpty())
        tell(text(QStringLiteral("Fehler")));
    else if (!v->instruction.isEmpty() && ok(text(QStringLiteral("Möchten Sie die gespeicherte Anweisung löschen?")))) {
        InstructionStore(*db).clear(v->study, v->name);
        v->instruction.clear();
    }
    chooseVariable(m_varName->currentText(), false);
}

void frmAuswertung::cmdInstructionDeleteForAll_Click()
{
    const auto db = codebook();
    if (m_studyNumber->currentText().isEmpty() || !db)
        tell(text(QStringLiteral("Fehler")));
    else if (ok(text(QStringLiteral("Möchten Sie für alle Variablen dieser Studie die gespeicherten Anweisungen löschen?")))) {
        // As when saving, the codebook comes first and the records in memory follow, so a failure
        // in the store leaves them unchanged.
        InstructionStore(*db).clearForStudy(m_variablesStudy);
        for (VariableRecord& v : m_variables)
            v.instruction.clear();
    }
    chooseVariable(m_varName->currentText(), false);
}

// Returns an empty string on success, otherwise the reason as text. The work has two halves:
// parsing and checking, which touch no control, and then setting the controls in the order a user
// would. A refused instruction therefore leaves the window's settings as they were. Both the load
// command and the batch run rely on this.
QString frmAuswertung::applyChosenInstruction()
{
    const VariableRecord* v = chosenRecord();
    // A variable without a record and a text that cannot be parsed end in the same message.
    const auto instruction = v ? parseInstruction(v->instruction) : std::nullopt;
    if (!instruction)
        return unreadableInstructionText(text);
    // Collects what the window offers at this moment, because an instruction may name a variable,
    // part or weight that the current pickers do not contain.
    InstructionContext context;
    context.variableHasData = !m_fields.dtTable.isEmpty() && !m_fields.dtField.isEmpty();
    for (const VariableRecord& r : m_variables)
        context.variables << r.name;
    for (int i = 0; i < m_parts_->count(); ++i)
        context.partNames << m_parts_->itemText(i);
    for (int i = 0; i < m_weightUni->count(); ++i)
        context.userWeightEntries << m_weightUni->itemText(i);
    const ApplyProblem problem = checkApplicable(*instruction, context);
    if (problem != ApplyProblem::None)
        return applyProblemText(problem, text);

    // The whole instruction is known to fit: apply it.
    using In = AnalysisInstruction;
    // Any kind other than crosstab and descriptives selects the frequency button.
    QRadioButton* kind = instruction->kind == In::Kind::Crosstab       ? m_crosstab
                       : instruction->kind == In::Kind::Descriptives ? m_descriptives
                                                                     : m_frequency;
    // click() instead of setChecked(), so that whatever is connected to the button's clicked
    // signal runs as well. The second variable is chosen afterwards, when the kind is already set.
    kind->click();
    if (instruction->kind == In::Kind::Crosstab)
        chooseVariable2(instruction->secondVariable);
    if (instruction->kind == In::Kind::Descriptives) {
        // For descriptives, a second variable means grouping: if one is named, the box is checked
        // and the variable chosen; if it is empty, the box is cleared and the second variable left
        // alone.
        m_grouping->setChecked(!instruction->secondVariable.isEmpty());
        if (!instruction->secondVariable.isEmpty())
            chooseVariable2(instruction->secondVariable);
        m_fields.dtDesc = instruction->statistics;
    }
    const int filter = int(instruction->filter);
    m_filterKinds[std::size_t(filter)]->click();
    // Part and free text exclude each other, so setting one empties the other: a part clears the
    // text, and a text sets the part picker to -1. Other filters leave both fields as they are.
    if (instruction->filter == In::Filter::Part) {
        m_filterText->clear();
        m_parts_->setCurrentIndex(m_parts_->findText(instruction->filterArgument));
        dbcParts_Change();
    } else if (instruction->filter == In::Filter::User) {
        m_filterText->setText(instruction->filterArgument);
        m_parts_->setCurrentIndex(-1);
    }
    m_weights[std::size_t(instruction->weight)]->click();
    if (instruction->weight == In::Weight::Representative)
        m_weightRE->setText(instruction->weightVariable);
    else if (instruction->weight == In::Weight::Household)
        m_weightHH->setText(instruction->weightVariable);
    else if (instruction->weight == In::Weight::User) {
        // The position found among the picker's entries is used directly as an index into
        // m_variables, so both must list the variables in the same order.
        const int entry = userWeightEntry(context.userWeightEntries, instruction->weightVariable);
        chooseUserWeight(m_variables[std::size_t(entry)].name, true);
    }
    m_instructionValues->setCurrentIndex(instruction->variant);
    // The flip setting is optional in an instruction; when it is absent, the box keeps its present
    // state.
    if (instruction->flipped)
        m_flip->setChecked(*instruction->flipped);
    // Comes last, when all settings are in place. The function itself computes nothing: the batch
    // run calls TAB1 as a separate step afterwards.
    forceRecalculation();
    return {};
}

void frmAuswertung::cmdInstructionLoad_Click()
{
    // The detailed reason is reduced to a general error message here; the batch run is the caller
    // that passes it on.
    if (!applyChosenInstruction().isEmpty())
        tell(text(QStringLiteral("Fehler")));
    chooseVariable(m_varName->currentText(), false);
}

} // namespace vty::analysis
