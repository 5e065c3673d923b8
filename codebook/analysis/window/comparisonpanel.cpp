// The comparison list and the saved comparisons: the commands that add,
// remove and clear entries, restore a clicked entry into the pickers and
// rewrite it, and store, list, load and delete comparisons. The rules live
// in plain parts (comparisonentry.h, savedcomparisons.h); here they meet the
// controls and the questions.
#include "comparisonpanel.h"

#include "analysispartshost.h"
#include "analysisselection.h"
#include "errhandler.h"
#include "messagebox.h"
#include "programinfo.h"
#include "runtimeerror.h"
#include "stores/savedcomparisons.h"
#include "studydatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>

namespace vty::analysis {

namespace {

using controls::tell;
using controls::yes;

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
    if (!yes(question + QStringLiteral("\n(") + name + QLatin1Char(')')))
        return;
    services::runStep([&] {
        if (!db)
            throw ui::RuntimeError(ui::err::ObjectNotSet);
        SavedComparisons saved(*db);
        if (saved.tablesExist())
            act(saved, id, name);
    });
}

} // namespace

ComparisonPanel::ComparisonPanel(const ComparisonControls& controls, AnalysisSelection& selection, AnalysisPartsHost& host)
    : m_controls(controls), m_selection(selection), m_host(host)
{
    connectControls();
}

void ComparisonPanel::connectControls()
{
    const ComparisonControls& c = m_controls;
    connect(c.list, &QTreeWidget::itemSelectionChanged, this, [this] { updateButtons(); });
    connect(c.list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { services::runStep([&] { entryClicked(item); }); });
    connect(c.add, &QPushButton::clicked, this, [this] { services::runStep([this] { addChosen(); }); });
    connect(c.remove, &QPushButton::clicked, this, [this] { services::runStep([this] { removeChosen(); }); });
    connect(c.clear, &QPushButton::clicked, this, [this] { services::runStep([this] { clear(); }); });
    connect(c.save, &QPushButton::clicked, this, [this] { services::runStep([this] { save(); }); });
    connect(c.load, &QPushButton::clicked, this, [this] { services::runStep([this] { load(); }); });
    connect(c.deleteSaved, &QPushButton::clicked, this, [this] { services::runStep([this] { deleteSaved(); }); });
    // A click on the entry that is selected already chooses it too.
    connect(c.savedList, &QTreeWidget::itemSelectionChanged, this, [this] { savedChosen(); });
    connect(c.savedList, &QTreeWidget::itemClicked, this, [this] { savedChosen(); });
}

QString ComparisonPanel::title() const { return m_controls.title->text(); }

void ComparisonPanel::setTitle(const QString& title) { m_controls.title->setText(title); }

void ComparisonPanel::startUp()
{
    const ComparisonControls& c = m_controls;
    listSaved();
    for (QWidget* w : std::initializer_list<QWidget*>{c.add, c.clear, c.remove, c.label, c.savedLabel, c.deleteSaved, c.load, c.save,
                                                       c.savedList})
        w->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{c.deleteSaved, c.load, c.save})
        w->setEnabled(false);
}

void ComparisonPanel::hideList()
{
    updateButtons();
    m_controls.list->hide();
    m_controls.title->hide();
}

void ComparisonPanel::setListColumnWidth(int width) { m_controls.list->setColumnWidth(0, width); }

void ComparisonPanel::show(bool shown)
{
    const ComparisonControls& c = m_controls;
    for (QWidget* w : std::initializer_list<QWidget*>{c.list, c.title, c.add, c.remove, c.clear, c.label, c.savedLabel, c.deleteSaved,
                                                       c.load, c.save, c.savedList})
        w->setVisible(shown);
}

void ComparisonPanel::kindChosen()
{
    // The comparison's saved lists come with the saved comparisons.
    for (QWidget* w : std::initializer_list<QWidget*>{m_controls.deleteSaved, m_controls.load, m_controls.save})
        w->setEnabled(false);
    updateButtons();
}

// ------------------------------------------------------------------ the list

void ComparisonPanel::addChosen()
{
    const VariableRecord* v = m_selection.chosenRecord();
    if (!v || !m_selection.hasVariable()) {
        tell(m_host.text(QStringLiteral("Keine Variable ausgewählt")));
        m_host.giveKeysTo(SelectionControl::Variable);
        return;
    }
    const WeightFilterChoice choice = m_selection.weightFilterChoice();
    if (choice.weight == 3 && choice.userWeightText.isEmpty()) {
        tell(m_host.text(QStringLiteral("Gewichtungsvariable auswählen")));
        m_host.giveKeysTo(SelectionControl::Weight);
        return;
    }
    const SelectionFields& fields = m_selection.fields();
    ComparisonItem item;
    item.study = m_selection.currentStudy();
    item.variable = m_selection.variableName();
    item.table = fields.dtTable;
    item.field = fields.dtField;
    item.missing = fields.dtMissing;
    item.year = fields.dtYear;
    item.group = fields.dtVarGroup;
    item.pickerText = m_selection.variableEntry();
    setWeightAndFilter(item, choice);
    // The same column may stand in the list more than once.
    m_items.push_back(item);
    new QTreeWidgetItem(m_controls.list, {entryTextOnAdd(item, choice, m_host.textLookup())});
    updateButtons();
}

void ComparisonPanel::removeChosen()
{
    QTreeWidget* list = m_controls.list;
    const int index = list->indexOfTopLevelItem(list->currentItem());
    if (index < 0 || !list->currentItem()->isSelected())
        return;
    if (!yes(m_host.text(QStringLiteral("Möchten Sie die ausgewählte Variable aus dem Vergleich löschen?"))))
        return;
    // The entry in edit goes with its editing: a change of weight or filter
    // then refers to no entry until the user clicks one.
    if (list->topLevelItem(index) == m_editedEntry)
        endEntryEdit();
    delete list->takeTopLevelItem(index);
    m_items.erase(m_items.begin() + index);
    updateButtons();
}

void ComparisonPanel::clear()
{
    if (!yes(m_host.text(QStringLiteral("Möchten Sie den Vergleich leeren?"))))
        return;
    endEntryEdit();
    m_controls.title->clear();
    m_controls.list->clear();
    m_items.clear();
    updateButtons();
}

void ComparisonPanel::updateButtons()
{
    const QTreeWidget* list = m_controls.list;
    m_controls.clear->setEnabled(list->topLevelItemCount() > 0);
    m_controls.save->setEnabled(list->topLevelItemCount() > 0);
    m_controls.remove->setEnabled(!list->selectedItems().isEmpty());
}

// A click on an entry chooses its study, variable, weight and filter in the
// pickers; a change of weight or filter after it refers to that entry.
void ComparisonPanel::entryClicked(QTreeWidgetItem* entry)
{
    m_entryEdit = false;
    const int index = m_controls.list->indexOfTopLevelItem(entry);
    if (index >= 0 && index < static_cast<int>(m_items.size()) && !entry->text(0).isEmpty()) {
        const ComparisonItem item = m_items[static_cast<std::size_t>(index)];
        services::runStep([&] { m_selection.restore(item); });
    }
    m_editedEntry = entry;
    m_entryEdit = true;
}

// A user weight without its variable is refused before anything changes, so
// the entry's text and its sub-items always tell the same weight.
void ComparisonPanel::updateClickedEntry()
{
    if (!m_selection.kind().comparisonChosen() || !m_entryEdit)
        return;
    QTreeWidgetItem* entry = m_editedEntry;
    const int index = entry ? m_controls.list->indexOfTopLevelItem(entry) : -1;
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return;
    ComparisonItem& item = m_items[static_cast<std::size_t>(index)];
    const WeightFilterChoice choice = m_selection.weightFilterChoice();
    switch (entryUpdate(item, choice)) {
    case EntryUpdate::Nothing:
        return;
    case EntryUpdate::NeedsWeightVariable:
        tell(m_host.text(QStringLiteral("Gewichtungsvariable auswählen")));
        m_host.giveKeysTo(SelectionControl::Weight);
        return;
    case EntryUpdate::Ask:
        break;
    }
    if (!yes(m_host.text(QStringLiteral("Möchten Sie den ausgewählten Eintrag in der Vergleichsauswertung ändern?")))) {
        m_entryEdit = false;
        return;
    }
    setWeightAndFilter(item, choice);
    entry->setText(0, entryTextOnAdd(item, choice, m_host.textLookup()));
    m_controls.list->setFocus();
}

bool ComparisonPanel::readEntriesAgain()
{
    const CodebookCatalog* catalog = m_selection.catalog();
    if (!catalog)
        return m_items.empty();
    std::vector<ComparisonItem> items = m_items;
    for (ComparisonItem& item : items) {
        const std::optional<StudyRecord> study = catalog->study(item.study);
        const std::optional<VariableRecord> variable = catalog->variable(item.study, item.variable);
        if (!study || !variable)
            return false;
        item.table = variable->table;
        item.field = variable->field;
        item.missing = variable->missing;
        item.year = study->yearText();
        item.group = m_selection.groupName(*variable);
        item.pickerText = variable->pickerText(m_selection.englishContents());
    }
    m_items = std::move(items);
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
        if (QTreeWidgetItem* entry = m_controls.list->topLevelItem(i))
            entry->setText(0, entryTextOnLoad(m_items[static_cast<std::size_t>(i)], m_host.textLookup()));
    listSaved();
    return true;
}

// ------------------------------------------------------------------ saved comparisons

void ComparisonPanel::listSaved()
{
    const auto db = m_host.codebookDatabase();
    if (!db)
        return;
    SavedComparisons saved(*db);
    if (!saved.tablesExist())
        return;
    m_controls.savedList->clear();
    m_controls.deleteSaved->setEnabled(false);
    m_controls.load->setEnabled(false);
    const std::vector<SavedComparison> list = saved.list();
    if (!list.empty()) {
        m_controls.deleteSaved->setEnabled(true);
        m_controls.load->setEnabled(true);
    }
    for (const SavedComparison& c : list) {
        auto* item = new QTreeWidgetItem(m_controls.savedList, {c.name});
        item->setData(0, kIdRole, c.id);
    }
}

void ComparisonPanel::savedChosen()
{
    const bool selected = !m_controls.savedList->selectedItems().isEmpty();
    m_controls.load->setEnabled(selected);
    m_controls.deleteSaved->setEnabled(selected);
}

void ComparisonPanel::save()
{
    if (!yes(m_host.text(QStringLiteral("Möchten Sie diesen Vergleich speichern?")))) {
        services::runStep([this] { listSaved(); });
        return;
    }
    // A name typed is offered again until the comparison is saved under it:
    // at once where another program's lock kept it out after the name was
    // typed (the wait ended by the user's Cancel or by a lock that stayed,
    // and told as such), at the next save after any other failure.
    for (bool retype = false;;) {
        bool typed = false;
        const bool done = services::runStep([&] {
            try {
                saveUnderName(retype, typed);
            } catch (...) {
                retype = typed && services::isEndedWait(std::current_exception());
                throw;
            }
        });
        if (done || !retype)
            return;
    }
}

void ComparisonPanel::saveUnderName(bool askFirst, bool& typed)
{
    const auto askName = [&](const QString& offered) {
        typed = true;
        m_unsavedName = ui::inputBox(m_host.text(QStringLiteral("Bitte einen Namen eingeben:")), {}, offered);
        return m_unsavedName;
    };
    // Asked first, the name comes before anything that may wait again.
    QString name = askFirst ? askName(m_unsavedName) : QString();
    if (askFirst && name.isEmpty())
        return;
    const auto db = m_host.codebookDatabase();
    if (!db)
        throw ui::RuntimeError(ui::err::ObjectNotSet);
    SavedComparisons saved(*db);
    saved.createMissingTables();
    if (!askFirst) {
        name = m_controls.title->text();
        if (name.isEmpty())
            name = askName(m_unsavedName);
    }
    while (!name.isEmpty() && saved.nameExists(name)) {
        tell(m_host.text(QStringLiteral("Name bereits vorhanden.")));
        name = askName(name);
    }
    if (name.isEmpty())
        return;
    saved.save(name, m_items);
    m_unsavedName.clear();
    listSaved();
}

void ComparisonPanel::load()
{
    const auto load = [this](SavedComparisons& saved, qint64 id, const QString& name) {
        const auto entries = saved.load(id);
        if (!entries) {
            tell(m_host.text(QStringLiteral("Vergleich nicht gefunden")));
            return;
        }
        endEntryEdit();
        m_controls.list->clear();
        m_items.clear();
        for (const ComparisonItem& item : *entries) {
            m_items.push_back(item);
            new QTreeWidgetItem(m_controls.list, {entryTextOnLoad(item, m_host.textLookup())});
        }
        m_controls.title->setText(name);
        updateButtons();
    };
    actOnChosenComparison(m_controls.savedList, m_host.text(QStringLiteral("Möchten Sie einen Vergleich laden?")), m_host.codebookDatabase(), load);
}

void ComparisonPanel::deleteSaved()
{
    const auto remove = [this](SavedComparisons& saved, qint64 id, const QString&) {
        if (!saved.remove(id)) {
            tell(m_host.text(QStringLiteral("Vergleich nicht gefunden")));
            return;
        }
        listSaved();
    };
    actOnChosenComparison(m_controls.savedList, m_host.text(QStringLiteral("Möchten Sie einen gespeicherten Vergleich löschen?")),
                          m_host.codebookDatabase(), remove);
}

} // namespace vty::analysis
