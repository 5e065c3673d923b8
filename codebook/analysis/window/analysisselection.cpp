// The analysis window's selection: the pickers of the selection page and
// the selection they make.
#include "analysisselection.h"

#include "errhandler.h"
#include "messagebox.h"
#include "programinfo.h"
#include "tablestring.h"
#include "waitcursor.h"

#include <QComboBox>
#include <QLabel>

namespace vty::analysis {

using controls::listNoneChosen;
using controls::select;

// The kind, weight and filter helpers report back through lambdas that forward to m_events or to
// this object, so the window hears of their clicks without the helpers knowing it. The filter's
// second callback answers whether a name is a variable of the study whose variables are listed,
// ignoring case.
AnalysisSelection::AnalysisSelection(const KindControls& kind, const PickerControls& pickers, const FilterControls& filter,
                                     const WeightControls& weight, Events events)
    : m_pickers(pickers),
      m_events(std::move(events)),
      m_kind(kind, {[this] { m_events.kindChosen(); }, [this] { m_events.pickerUsed(); }, [this] { groupingClicked(); }}),
      m_weight(weight, {[this] { m_events.weightOrFilterChanged(); }, [this] { m_events.weightVariableChanged(); }}),
      m_filter(filter, {[this] { m_events.weightOrFilterChanged(); }, [this](const QString& name) { return variableNamed(name) != nullptr; }})
{
    connectControls();
}

// The handlers hang on QComboBox::activated, which Qt emits for a choice by the user and not for
// an index set by code. That is why the handlers and setStudy can move the partner pickers with
// select() without starting the handlers again.
void AnalysisSelection::connectControls()
{
    const PickerControls& p = m_pickers;
    for (QComboBox* study : {p.studyNumber, p.studyTitle})
        connect(study, &QComboBox::activated, this, [this](int index) {
            if (index < 0 || index >= static_cast<int>(m_studies.size()))
                return;
            // Both study pickers must stand on the new row before studyClicked runs, because
            // refreshWeights asks currentStudy(), which reads the number picker.
            select(m_pickers.studyNumber, index);
            select(m_pickers.studyTitle, index);
            services::runStep([&] { studyClicked(m_studies[static_cast<std::size_t>(index)].number); });
        });
    connect(p.varName, &QComboBox::activated, this, [this](int i) {
        m_events.pickerUsed();
        // The name is taken from the picker itself, not from m_variables. An index out of range
        // yields an empty text, which chooseVariable looks up like a name. The true tells it that
        // the name picker has already moved.
        services::runStep([&] { chooseVariable(m_pickers.varName->itemText(i), true); });
    });
    for (QComboBox* combo : {p.varLabel, p.varUni})
        connect(combo, &QComboBox::activated, this, [this](int i) {
            m_events.pickerUsed();
            // Row i of the label and entry pickers is element i of m_variables, since
            // loadVariables fills them in one pass; the check keeps a row without a record from
            // being read.
            if (i >= 0 && i < static_cast<int>(m_variables.size()))
                services::runStep([&] { chooseVariable(m_variables[static_cast<std::size_t>(i)].name, false); });
        });
    for (QComboBox* combo : {p.var2Name, p.var2Label, p.var2Uni})
        connect(combo, &QComboBox::activated, this, [this](int i) {
            m_events.pickerUsed();
            if (i >= 0 && i < static_cast<int>(m_variables.size()))
                services::runStep([&] { chooseVariable2(m_variables[static_cast<std::size_t>(i)].name); });
        });

    // Only the listed keys work in the pickers: they are chosen, not typed.
    for (QComboBox* combo : {p.studyNumber, p.studyTitle, p.varName, p.varLabel, p.varUni, p.var2Name, p.var2Label, p.var2Uni})
        controls::chooseFromListOnly(combo, *this);
}

// Fills both study pickers in the order of m_studies, so that a row number in either is an index
// into that vector. Without a catalog the earlier list stays. Replacing m_studies invalidates
// pointers obtained from listedStudy.
void AnalysisSelection::listStudies()
{
    if (!m_catalog)
        return;
    m_studies = m_catalog->studies();
    QStringList titles;
    QStringList numbers;
    for (const StudyRecord& s : m_studies) {
        titles << s.titleIn(m_englishContents);
        numbers << s.number;
    }
    listNoneChosen(m_pickers.studyTitle, titles);
    listNoneChosen(m_pickers.studyNumber, numbers);
}

// Replaces the catalog and puts the old selection back by name, since row numbers may have
// shifted. Returns true when no study was chosen or everything was found again. False means that
// the study or one of its variables is gone: in the first case no study is chosen, in the second
// the study is chosen but neither variable, and the statistics, weight and filter are not put
// back.
bool AnalysisSelection::readCatalogAgain(std::unique_ptr<CodebookCatalog> catalog)
{
    // Everything to be kept is copied before the new catalog arrives, because listing the studies
    // and variables anew empties the pickers and studyClicked clears the fields.
    const QString study = currentStudy();
    const QString first = hasVariable() ? variableName() : QString();
    const QString second = hasSecondVariable() ? variable2Name() : QString();
    const SelectionFields before = m_fields;
    // The weight and the filter, as a comparison entry keeps them.
    ComparisonItem choice;
    setWeightAndFilter(choice, weightFilterChoice());

    m_catalog = std::move(catalog);
    // With no study on record, studyClicked takes even the same number for another study and loads
    // its variables from the new catalog instead of keeping the old ones.
    m_variablesStudy.clear();
    listStudies();
    if (study.isEmpty())
        return true;
    if (!findStudy(study))
        return false;
    setStudy(study);
    // Both names are checked before either is chosen, so a missing second variable does not leave
    // the first one chosen alone.
    for (const QString& name : {first, second})
        if (!name.isEmpty() && !variableNamed(name))
            return false;
    if (!first.isEmpty())
        chooseVariable(first, false);
    if (!second.isEmpty())
        chooseVariable2(second);
    // This has to follow chooseVariable, which clears dtDesc when the name picker was not yet on
    // the variable's row, as is the case after a fresh listing.
    setStatistics(before.dtDesc, before.dtDescDigits);
    // The household and representative weights are read only now, after setStudy has had
    // refreshWeights show those of the study; the saved choice is matched against them.
    const RestoredChoice restored = restoredChoice(choice, m_weight.household(), m_weight.representative());
    m_weight.restore(restored);
    m_filter.restore(restored);
    return true;
}

// ------------------------------------------------------------------ study

const StudyRecord* AnalysisSelection::listedStudy(const QString& studyNo) const
{
    for (const StudyRecord& s : m_studies)
        if (s.number.compare(studyNo, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

// Returns the number as the codebook spells it, which may differ in case from the one asked for:
// "ab12" finds a study listed as "AB12".
std::optional<QString> AnalysisSelection::findStudy(const QString& studyNo) const
{
    if (const StudyRecord* s = listedStudy(studyNo))
        return s->number;
    return std::nullopt;
}

// Does in code what a click in a study picker does. A number that is not listed changes nothing,
// so a caller that must know asks findStudy first.
void AnalysisSelection::setStudy(const QString& studyNo)
{
    const StudyRecord* s = listedStudy(studyNo);
    if (!s)
        return;
    // The record lies inside m_studies, so its distance from the first element is its row in both
    // pickers: the third record gives 2.
    const int index = static_cast<int>(s - m_studies.data());
    select(m_pickers.studyTitle, index);
    select(m_pickers.studyNumber, index);
    studyClicked(s->number);
}

QString AnalysisSelection::currentStudy() const
{
    const int i = m_pickers.studyNumber->currentIndex();
    return i >= 0 && i < static_cast<int>(m_studies.size()) ? m_studies[static_cast<std::size_t>(i)].number : QString();
}

// Expects the study pickers to be on studyNo already. A failure is handled here and not passed on,
// so callers such as setStudy go on as after a success.
void AnalysisSelection::studyClicked(const QString& studyNo)
{
    services::ErrTag tag(QStringLiteral("[frmAuswertung.StudyClick]"));
    const PickerControls& p = m_pickers;
    try {
        // Another study lists its variables with none chosen; the study on
        // show chosen again keeps its variables chosen, in every picker as
        // in the fields the run reads.
        const bool otherStudy = m_variablesStudy.isEmpty() || m_variablesStudy.compare(studyNo, Qt::CaseInsensitive) != 0;
        if (otherStudy) {
            loadVariables(studyNo);
            m_fields.dtTable.clear();
            m_fields.dtTable2.clear();
            m_fields.dtField.clear();
            m_fields.dtField2.clear();
            m_fields.dtMissing.clear();
            m_sMissing.clear();
            m_fields.dtMissing2.clear();
            m_fields.dtVarGroup.clear();
            m_fields.dtYear.clear();
            m_weight.clearVariable();
        }
        // The weight goes back to none even when the same study is chosen again; callers that want
        // to keep a weight, such as restore, must set it after this.
        m_weight.setChoice(WeightPicker::None);
        refreshWeights();
        if (m_catalog && m_catalog->hasParts()) {
            m_filter.listParts(m_catalog->parts(studyNo), m_englishContents);
            if (otherStudy) {
                p.varCaption->clear();
                p.var2Caption->clear();
            }
        } else {
            // A codebook without dataset parts has none to choose.
            m_filter.offerNoParts();
        }
        m_filter.partChanged();
    } catch (const std::exception& failure) {
        services::HandleFailure(failure);
    }
    // Reached after a success and after a handled failure alike, so the wait pointer does not stay
    // on.
    ui::MousePointer::setDefault();
}

void AnalysisSelection::loadVariables(const QString& studyNo)
{
    m_variables = m_catalog ? m_catalog->variables(studyNo) : std::vector<VariableRecord>();
    // Noted only once the variables have been read. If reading throws, the former study stays on
    // record and another click on this one tries to load it again.
    m_variablesStudy = studyNo;
    // The three lists run parallel to m_variables, and the first, second and weight variable
    // pickers are filled from them. Sorting or filtering one list alone would make a row stand for
    // different variables in different pickers.
    QStringList names, labels, entries;
    for (const VariableRecord& v : m_variables) {
        names << v.name;
        labels << v.labelIn(m_englishContents);
        entries << v.pickerText(m_englishContents);
    }
    const PickerControls& p = m_pickers;
    for (QComboBox* combo : {p.varName, p.var2Name})
        listNoneChosen(combo, names);
    for (QComboBox* combo : {p.varLabel, p.var2Label})
        listNoneChosen(combo, labels);
    for (QComboBox* combo : {p.varUni, p.var2Uni})
        listNoneChosen(combo, entries);
    m_weight.listVariables(names, labels, entries);
}

void AnalysisSelection::refreshWeights()
{
    // With no study chosen, currentStudy() is empty, no record is found and the weights shown stay
    // as they are.
    if (const StudyRecord* study = listedStudy(currentStudy()))
        m_weight.showStudyWeights(*study, m_events.selectionPageShown());
}

// ------------------------------------------------------------------ variables

std::optional<QString> AnalysisSelection::findVariable(const QString& name) const
{
    if (const VariableRecord* v = variableNamed(name))
        return v->name;
    return std::nullopt;
}

std::optional<QString> AnalysisSelection::firstVariable() const
{
    if (m_variables.empty())
        return std::nullopt;
    return m_variables.front().name;
}

// Searches only the variables of the study loaded last. The pointer goes into m_variables and
// becomes invalid when loadVariables replaces the vector.
const VariableRecord* AnalysisSelection::variableNamed(const QString& name) const
{
    for (const VariableRecord& v : m_variables)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

// Changes only the record in memory, so that the list agrees with an instruction stored elsewhere;
// nothing is written to the codebook here.
void AnalysisSelection::setChosenInstruction(const QString& instruction)
{
    // The record comes back as const, so its offset from the start of the vector is used to reach
    // the same element for writing.
    if (const VariableRecord* chosen = chosenRecord())
        m_variables[static_cast<std::size_t>(chosen - m_variables.data())].instruction = instruction;
}

void AnalysisSelection::setInstructionOfAll(const QString& instruction)
{
    for (VariableRecord& v : m_variables)
        v.instruction = instruction;
}

std::optional<VariableKey> AnalysisSelection::chosenVariable() const
{
    if (!hasVariable())
        return std::nullopt;
    return VariableKey{currentStudy(), variableName()};
}

QString AnalysisSelection::variableName() const { return m_pickers.varName->currentText(); }

QString AnalysisSelection::variable2Name() const { return m_pickers.var2Name->currentText(); }

QString AnalysisSelection::variableEntry() const { return m_pickers.varUni->currentText(); }

QString AnalysisSelection::variable2Entry() const { return m_pickers.var2Uni->currentText(); }

// A group's name in the contents language; empty when the variable has no
// group or the codebook no group table.
QString AnalysisSelection::groupName(const VariableRecord& v) const
{
    return v.group && m_catalog ? m_catalog->groupName(*v.group, m_englishContents) : QString();
}

// The listed variable of that name as the codebook holds it now: another
// window or program may have changed its definition (its missing values,
// its table) since the study was chosen. One the codebook no longer holds
// stays as listed, and the run says what it does not find.
const VariableRecord* AnalysisSelection::readVariableAgain(const QString& name)
{
    const VariableRecord* listed = variableNamed(name);
    if (!listed || !m_catalog)
        return listed;
    // The fresh record is moved into the old one's slot. The vector does not grow, so `listed`
    // stays valid and now shows the new contents, and the row numbers still match the pickers.
    if (std::optional<VariableRecord> now = m_catalog->variable(listed->study, listed->name))
        m_variables[static_cast<std::size_t>(listed - m_variables.data())] = std::move(*now);
    return listed;
}

// Brings the three pickers of the first variable onto one row and fills the fields the run reads
// from a freshly read record. An unknown name leaves pickers and fields untouched.
void AnalysisSelection::chooseVariable(const QString& name, bool fromNamePicker)
{
    const VariableRecord* v = readVariableAgain(name);
    if (!v) {
        ui::MousePointer::setDefault();
        return;
    }
    // A new variable gives way to the options' choice of statistics.
    const int index = static_cast<int>(v - m_variables.data());
    // When the user picks in the name picker, it already stands on the new row: going from row 3
    // to row 5, currentIndex() is 5 and equals index, so the comparison alone would miss the
    // change. For the other pickers it still shows the old row, and choosing the same variable
    // there keeps its statistics.
    if (fromNamePicker || m_pickers.varName->currentIndex() != index)
        m_fields.dtDesc.clear();
    for (QComboBox* combo : {m_pickers.varName, m_pickers.varLabel, m_pickers.varUni})
        select(combo, index);
    m_fields.dtTable = v->table;
    m_fields.dtField = v->field;
    m_fields.dtMissing = v->missing;
    m_sMissing = m_fields.dtMissing;
    if (const StudyRecord* study = listedStudy(v->study))
        m_fields.dtYear = study->yearText();
    m_fields.dtVarGroup = groupName(*v);
    // Raised last, so that a listener reading fields() or currentPass() finds the new variable
    // complete.
    m_events.variableChosen(*v);
}

// Unlike chooseVariable, this leaves the chosen statistics alone and raises no event.
void AnalysisSelection::chooseVariable2(const QString& name)
{
    const VariableRecord* v = readVariableAgain(name);
    if (!v) {
        ui::MousePointer::setDefault();
        return;
    }
    const int index = static_cast<int>(v - m_variables.data());
    for (QComboBox* combo : {m_pickers.var2Name, m_pickers.var2Label, m_pickers.var2Uni})
        select(combo, index);
    m_fields.dtTable2 = v->table;
    m_fields.dtField2 = v->field;
    m_fields.dtMissing2 = v->missing;
    // The year and the group have no counterpart for the second variable, so they follow whichever
    // variable was chosen last.
    if (const StudyRecord* study = listedStudy(v->study))
        m_fields.dtYear = study->yearText();
    m_fields.dtVarGroup = groupName(*v);
}

// ------------------------------------------------------------------ weight and filter

WeightFilterChoice AnalysisSelection::weightFilterChoice() const
{
    WeightFilterChoice c;
    c.weight = m_weight.choice();
    c.weightRE = m_weight.representative();
    c.weightHH = m_weight.household();
    c.userWeightText = m_weight.userText();
    c.userWeight = resultstrings::weightFromPicker(c.userWeightText);
    const FilterChoice filter = m_filter.choice();
    c.filter = static_cast<int>(filter.kind);
    c.filterText = filter.text;
    c.partName = filter.partName;
    c.part = filter.part;
    return c;
}

// The order matters: setStudy lists the variables that chooseVariable searches and resets the
// weight, so weight and filter come last.
void AnalysisSelection::restore(const ComparisonItem& item)
{
    setStudy(item.study);
    chooseVariable(item.variable, false);
    const RestoredChoice restored = restoredChoice(item, m_weight.household(), m_weight.representative());
    m_weight.restore(restored);
    m_filter.restore(restored);
}

// ------------------------------------------------------------------ kind

void AnalysisSelection::showPickersOfKind()
{
    const PickerControls& p = m_pickers;
    const Kind kind = m_kind.chosen();
    // A frequency table has no second variable, so its column is dropped and its pickers are
    // emptied as well as hidden. The other kinds only show or hide them, so a second variable
    // chosen for a crosstab survives a change to the comparison and back.
    if (kind == Kind::Frequency) {
        m_fields.dtField2.clear();
        m_fields.dtTable2.clear();
        for (QComboBox* combo : {p.var2Label, p.var2Uni, p.var2Name}) {
            combo->hide();
            select(combo, -1);
        }
        m_weight.offerUserWeight();
    } else if (kind == Kind::Crosstab) {
        p.var2Uni->show();
        p.var2Name->show();
        m_weight.offerUserWeight();
    } else if (kind == Kind::Descriptives) {
        const bool grouped = m_kind.grouped();
        for (QComboBox* combo : {p.var2Uni, p.var2Name})
            combo->setVisible(grouped);
        p.var2Label->hide();
        m_weight.offerUserWeight();
    } else if (kind == Kind::Comparison) {
        for (QComboBox* combo : {p.var2Label, p.var2Name, p.var2Uni})
            combo->hide();
        m_weight.offerForComparison();
    }
}

void AnalysisSelection::groupingClicked()
{
    const bool shown = m_kind.grouped() && m_kind.chosen() == Kind::Descriptives;
    for (QComboBox* combo : {m_pickers.var2Uni, m_pickers.var2Name})
        combo->setVisible(shown);
    m_pickers.var2Label->hide();
}

// ------------------------------------------------------------------ what the run reads

SelectionFields AnalysisSelection::fields() const
{
    SelectionFields f = m_fields;
    // The criterion is built from the filter controls at the moment of asking; the other fields
    // are those stored when study, variable and statistics were chosen.
    f.dtCriteria = m_filter.criterion();
    return f;
}

PassSelection AnalysisSelection::currentPass() const
{
    PassSelection p;
    p.study = currentStudy();
    p.variable = variableName();
    p.column = {m_fields.dtTable, m_fields.dtField};
    p.missing = m_fields.dtMissing;
    p.variable2 = variable2Name();
    p.column2 = {m_fields.dtTable2, m_fields.dtField2};
    p.missing2 = m_fields.dtMissing2;
    p.weight = m_weight.variable();
    p.filter = m_filter.choice();
    return p;
}

TitleInput AnalysisSelection::titleInput() const
{
    TitleInput in;
    in.study = currentStudy();
    in.variableText = variableEntry();
    in.variable2Text = variable2Entry();
    in.grouped = m_kind.grouped();
    in.weightChoice = m_weight.choice();
    in.weightRE = m_weight.representative();
    in.weightHH = m_weight.household();
    in.userWeightText = m_weight.userText();
    // A negative option number, meaning none is checked, becomes 0 for the title;
    // instructionSelection passes the number on unchanged.
    in.filterKind = std::max(m_filter.checkedOption(), 0);
    in.partName = m_filter.partName();
    in.filterText = m_filter.filterText();
    return in;
}

void AnalysisSelection::setStatistics(const QString& mask, const QString& digits)
{
    m_fields.dtDesc = mask;
    m_fields.dtDescDigits = digits;
}

// ------------------------------------------------------------------ instructions

InstructionSelection AnalysisSelection::instructionSelection() const
{
    InstructionSelection s;
    s.variableHasData = hasVariable();
    s.kind = m_kind.instructionKind();
    s.secondHasData = hasSecondVariable();
    s.secondVariable = variable2Name();
    s.statistics = m_fields.dtDesc;
    s.grouped = m_kind.grouped();
    s.filterOption = m_filter.checkedOption();
    s.filterText = m_filter.filterText();
    s.partName = m_filter.partName();
    s.weightOption = m_weight.checkedOption();
    s.weightRE = m_weight.representative();
    s.weightHH = m_weight.household();
    s.userWeightText = m_weight.userText();
    return s;
}

InstructionContext AnalysisSelection::instructionContext() const
{
    InstructionContext context;
    context.variableHasData = hasVariable();
    for (const VariableRecord& r : m_variables)
        context.variables << r.name;
    context.partNames = m_filter.partNames();
    context.userWeightEntries = m_weight.userEntries();
    return context;
}

// Sets kind, second variable, statistics, filter and weight; the first variable stays as chosen.
// An empty second variable with descriptives means ungrouped, and one chosen earlier is then left
// in its pickers. Statistics are taken over only for descriptives, even when empty.
void AnalysisSelection::applyInstruction(const AnalysisInstruction& instruction, const InstructionContext& context)
{
    using In = AnalysisInstruction;
    m_kind.apply(instruction.kind, !instruction.secondVariable.isEmpty());
    if (instruction.kind == In::Kind::Crosstab)
        chooseVariable2(instruction.secondVariable);
    if (instruction.kind == In::Kind::Descriptives) {
        if (!instruction.secondVariable.isEmpty())
            chooseVariable2(instruction.secondVariable);
        m_fields.dtDesc = instruction.statistics;
    }
    m_filter.apply(instruction.filter, instruction.filterArgument);
    m_weight.apply(instruction.weight, instruction.weightVariable, context.userWeightEntries);
}

// ------------------------------------------------------------------ messages

QWidget* AnalysisSelection::control(SelectionControl about) const
{
    switch (about) {
    case SelectionControl::Study:
        return m_pickers.studyTitle;
    case SelectionControl::Variable:
        return m_pickers.varUni;
    case SelectionControl::SecondVariable:
        return m_pickers.var2Uni;
    case SelectionControl::Weight:
        return m_weight.control();
    case SelectionControl::Filter:
        return m_filter.control();
    case SelectionControl::None:
        break;
    }
    return nullptr;
}

} // namespace vty::analysis
