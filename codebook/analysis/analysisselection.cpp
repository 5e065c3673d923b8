// The analysis window's selection: the pickers of the selection page and
// the selection they make.
#include "analysisselection.h"

#include "errhandler.h"
#include "messagebox.h"
#include "programinfo.h"
#include "tablestring.h"
#include "waitcursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace vty::analysis {

using controls::fill;
using controls::select;
using controls::text;

// The signals are connected during construction, so the widgets in the bundles must already exist.
// The callbacks in m_events are called further down without testing whether they are set. No study
// is loaded here; the study pickers get their rows from listStudies().
AnalysisSelection::AnalysisSelection(const KindControls& kind, const PickerControls& pickers, const FilterControls& filter,
                                     const WeightControls& weight, Events events)
    : m_kind(kind), m_pickers(pickers), m_filter(filter), m_weight(weight), m_events(std::move(events))
{
    connectControls();
}

// The choice of signal matters. A radio button's toggled also fires when code calls setChecked(),
// so setAnalysisKind(), setWeightChoice() and restore() run the same handlers as a click. A combo
// box's activated comes from the user alone, so code that selects a row must itself call
// studyClicked(), chooseVariable() or partChanged().
void AnalysisSelection::connectControls()
{
    const PickerControls& p = m_pickers;
    QRadioButton* kinds[] = {m_kind.frequency, m_kind.crosstab, m_kind.descriptives, m_kind.comparison};
    for (QRadioButton* kind : kinds)
        connect(kind, &QRadioButton::toggled, this, [this](bool on) {
            // A change of kind toggles two buttons, the old one off and the new one on. Testing
            // for on makes that one kindChosen() call instead of two.
            if (on)
                services::runStep([this] { m_events.kindChosen(); });
        });
    connect(m_kind.grouping, &QCheckBox::clicked, this, [this] { services::runStep([this] { groupingClicked(); }); });
    // This comes in addition to toggled above: clicked also fires when the comparison is already
    // on and is pressed again, but not when code checks the button.
    connect(m_kind.comparison, &QRadioButton::clicked, this, [this] { m_events.pickerUsed(); });
    for (QComboBox* study : {p.studyNumber, p.studyTitle})
        connect(study, &QComboBox::activated, this, [this](int index) {
            // A row is used directly as an index into m_studies, which works because listStudies()
            // fills both pickers in the order of that vector.
            if (index < 0 || index >= static_cast<int>(m_studies.size()))
                return;
            select(m_pickers.studyNumber, index);
            select(m_pickers.studyTitle, index);
            // Both pickers are set first because studyClicked() reaches refreshWeights(), which
            // reads the study from the picker and not from the argument. The step captures index
            // by reference, so it has to run before the handler returns.
            services::runStep([&] { studyClicked(m_studies[static_cast<std::size_t>(index)].number); });
        });
    connect(p.varName, &QComboBox::activated, this, [this](int i) {
        m_events.pickerUsed();
        // The name picker passes true because its current row has already moved when activated
        // arrives, so chooseVariable() could not notice the change by comparing rows.
        services::runStep([&] { chooseVariable(m_pickers.varName->itemText(i), true); });
    });
    // Labels and entries are resolved by row, not by text, so two variables that share a label but
    // differ in name are still told apart.
    for (QComboBox* combo : {p.varLabel, p.varUni})
        connect(combo, &QComboBox::activated, this, [this](int i) {
            m_events.pickerUsed();
            if (i >= 0 && i < static_cast<int>(m_variables.size()))
                services::runStep([&] { chooseVariable(m_variables[static_cast<std::size_t>(i)].name, false); });
        });
    for (QComboBox* combo : {p.var2Name, p.var2Label, p.var2Uni})
        connect(combo, &QComboBox::activated, this, [this](int i) {
            m_events.pickerUsed();
            if (i >= 0 && i < static_cast<int>(m_variables.size()))
                services::runStep([&] { chooseVariable2(m_variables[static_cast<std::size_t>(i)].name); });
        });

    // The index is captured by value since the loop variable is gone when the signal arrives.
    // filterClicked() runs before the event, so a listener that reads the filter finds the
    // controls already adjusted.
    for (int i = 0; i < static_cast<int>(m_filter.kinds.size()); ++i)
        connect(m_filter.kinds[static_cast<std::size_t>(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                services::runStep([&] {
                    filterClicked(i);
                    m_events.weightOrFilterChanged();
                });
        });
    connect(m_filter.parts, &QComboBox::activated, this, [this] {
        services::runStep([this] {
            partChanged();
            m_events.weightOrFilterChanged();
        });
    });
    // editingFinished reports a typed filter once, on Return or when the field loses focus, rather
    // than at each keystroke. It does not fire for the setText() calls in this class.
    connect(m_filter.text, &QLineEdit::editingFinished, this, [this] { services::runStep([this] { m_events.weightOrFilterChanged(); }); });

    for (int i = 0; i < static_cast<int>(m_weight.options.size()); ++i)
        connect(m_weight.options[static_cast<std::size_t>(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                services::runStep([&] {
                    weightClicked(i);
                    m_events.weightOrFilterChanged();
                });
        });
    connect(m_weight.label, &QComboBox::activated, this, [this](int i) {
        services::runStep([&] {
            // With false the weight option stays as it is; the entry picker below passes true and
            // thereby checks option 3. If that option was off, its toggled handler already reports
            // weightOrFilterChanged(), so listeners must cope with the event arriving twice.
            if (i >= 0 && i < static_cast<int>(m_variables.size()))
                chooseUserWeight(m_variables[static_cast<std::size_t>(i)].name, false);
            m_events.weightOrFilterChanged();
        });
    });
    connect(m_weight.uni, &QComboBox::activated, this, [this](int i) {
        services::runStep([&] {
            if (i >= 0 && i < static_cast<int>(m_variables.size()))
                chooseUserWeight(m_variables[static_cast<std::size_t>(i)].name, true);
            m_events.weightOrFilterChanged();
        });
    });

    // Only the listed keys work in the pickers: they are chosen, not typed.
    for (QComboBox* combo : {p.studyNumber, p.studyTitle, p.varName, p.varLabel, p.varUni, p.var2Name, p.var2Label, p.var2Uni,
                             m_filter.parts, m_weight.name, m_weight.label, m_weight.uni})
        combo->installEventFilter(this);
}

bool AnalysisSelection::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true swallows the event and false passes it on to the combo box. Events other than
    // key presses go through untouched, so mouse and focus handling are unaffected.
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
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
        return false;
    case Qt::Key_Delete:
        if (watched == m_filter.parts) {
            // Delete clears the part and goes back to no filter.
            services::runStep([this] {
                // The row is dropped first, so partChanged() empties the criterion and the filter
                // text. Checking kinds[0] then runs filterClicked(0) through toggled if another
                // kind was on; it finds row -1 and does not call partChanged() again.
                select(m_filter.parts, -1);
                partChanged();
                m_filter.kinds[0]->setChecked(true);
            });
        }
        return true;
    default:
        return true; // chosen from the list, not typed
    }
}

void AnalysisSelection::listStudies()
{
    // Without a catalogue the pickers and m_studies keep what they hold.
    if (!m_catalog)
        return;
    // Row i of both pickers stands for m_studies[i], and the handlers, setStudy() and
    // currentStudy() depend on that. Sorting or filtering one list alone would make them pick the
    // wrong study.
    m_studies = m_catalog->studies();
    QStringList titles;
    QStringList numbers;
    for (const StudyRecord& s : m_studies) {
        titles << s.titleIn(m_englishContents);
        numbers << s.number;
    }
    fill(m_pickers.studyTitle, titles);
    fill(m_pickers.studyNumber, numbers);
}

void AnalysisSelection::startUp()
{
    m_filter.parts->hide();
    m_filter.kinds[0]->setChecked(true);
    // Called directly because setChecked() emits toggled only on a change: if the button was
    // already on, the handler would not run and the part picker would stay enabled.
    filterClicked(0);
    m_filter.kinds[1]->setEnabled(false); // the parts come with a study
}

// ------------------------------------------------------------------ study

std::optional<QString> AnalysisSelection::findStudy(const QString& studyNo) const
{
    // The comparison ignores case and the result has the spelling of the record: a search for
    // "ab1" returns "AB1" if that is how the study is stored.
    for (const StudyRecord& s : m_studies)
        if (s.number.compare(studyNo, Qt::CaseInsensitive) == 0)
            return s.number;
    return std::nullopt;
}

// Selecting a row from code does not emit activated, so the study is processed by an explicit
// call. An unknown number changes nothing and gives no message; a caller that needs to know can
// ask findStudy() first.
void AnalysisSelection::setStudy(const QString& studyNo)
{
    for (std::size_t i = 0; i < m_studies.size(); ++i)
        if (m_studies[i].number.compare(studyNo, Qt::CaseInsensitive) == 0) {
            select(m_pickers.studyTitle, static_cast<int>(i));
            select(m_pickers.studyNumber, static_cast<int>(i));
            studyClicked(m_studies[i].number);
            return;
        }
}

QString AnalysisSelection::currentStudy() const
{
    // An empty picker or one without a chosen row reports -1, which yields an empty string here.
    const int i = m_pickers.studyNumber->currentIndex();
    return i >= 0 && i < static_cast<int>(m_studies.size()) ? m_studies[static_cast<std::size_t>(i)].number : QString();
}

// Callers must have set the study pickers before this runs. Exceptions derived from std::exception
// are dealt with inside, so a failed load does not reach the caller and the mouse pointer is still
// reset at the end.
void AnalysisSelection::studyClicked(const QString& studyNo)
{
    services::ErrTag tag(QStringLiteral("[frmAuswertung.StudyClick]"));
    const PickerControls& p = m_pickers;
    try {
        // Variables are read again only when the study differs from the loaded one. Choosing the
        // same study again keeps m_variables, the column fields and the user's weight row, while
        // the weight option is reset in either case.
        if (m_variablesStudy.isEmpty() || m_variablesStudy.compare(studyNo, Qt::CaseInsensitive) != 0) {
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
            select(m_weight.name, -1);
            select(m_weight.label, -1);
            select(m_weight.uni, -1);
        }
        // The choice goes back to option 0 before refreshWeights(), which may disable options 1
        // and 2. Otherwise the choice could rest on a weight the new study does not have.
        m_weight.options[0]->setChecked(true);
        refreshWeights();
        if (m_catalog && m_catalog->hasParts()) {
            // Emptied before the lookup, so that an exception from parts() leaves no parts of the
            // previous study behind for partChanged() to index.
            m_parts.clear();
            m_parts = m_catalog->parts(studyNo);
            QStringList names;
            for (const PartRecord& part : m_parts)
                names << part.nameIn(m_englishContents);
            fill(m_filter.parts, names);
            m_filter.kinds[0]->setChecked(true);
            const bool hasParts = !m_parts.empty();
            m_filter.parts->setVisible(hasParts);
            m_filter.text->setVisible(hasParts);
            m_filter.kinds[1]->setEnabled(hasParts);
            // No part is preselected; the criterion stays empty until the user picks one.
            select(m_filter.parts, -1);
            for (QComboBox* combo : {p.varLabel, p.var2Label, p.varName, p.var2Name})
                select(combo, -1);
            p.varCaption->clear();
            p.var2Caption->clear();
        } else {
            // A codebook without dataset parts has none to choose.
            m_filter.kinds[1]->setEnabled(false);
        }
        select(p.varLabel, -1);
        select(p.var2Name, -1);
        select(p.var2Label, -1);
        select(p.var2Uni, -1);
        // Brings dtCriteria and the filter text in line with the part picker. After the branch
        // with parts the row is -1, so both end up empty.
        partChanged();
    } catch (const std::exception& failure) {
        services::HandleFailure(failure);
    }
    ui::MousePointer::setDefault();
}

// Replacing m_variables invalidates every pointer obtained from variableNamed() before this call.
void AnalysisSelection::loadVariables(const QString& studyNo)
{
    m_variables = m_catalog ? m_catalog->variables(studyNo) : std::vector<VariableRecord>();
    // Recorded after the catalogue has answered. If variables() throws, the old study number stays
    // in place, and the next click on the new study tries the load again instead of taking it for
    // loaded.
    m_variablesStudy = studyNo;
    QStringList names, labels, entries;
    for (const VariableRecord& v : m_variables) {
        names << v.name;
        labels << v.labelIn(m_englishContents);
        entries << v.pickerText(m_englishContents);
    }
    // The name, label and entry pickers for both variables and the weight are filled in the order
    // of m_variables. A row therefore identifies the record in any of them, and choosing in one
    // can set the others by index.
    const PickerControls& p = m_pickers;
    for (QComboBox* combo : {p.varName, p.var2Name, m_weight.name})
        fill(combo, names);
    for (QComboBox* combo : {p.varLabel, p.var2Label, m_weight.label})
        fill(combo, labels);
    for (QComboBox* combo : {p.varUni, p.var2Uni, m_weight.uni})
        fill(combo, entries);
}

// Works on the study shown in the picker. If that matches no record, the boxes and options stay as
// they are.
void AnalysisSelection::refreshWeights()
{
    const auto study = std::find_if(m_studies.begin(), m_studies.end(),
                                    [this](const StudyRecord& s) { return s.number.compare(currentStudy(), Qt::CaseInsensitive) == 0; });
    if (study == m_studies.end())
        return;
    const std::pair<QLineEdit*, std::pair<QString, QRadioButton*>> weights[] = {
        {m_weight.household, {study->weightHH, m_weight.options[2]}}, {m_weight.representative, {study->weightRE, m_weight.options[1]}}};
    for (const auto& [box, weight] : weights) {
        // The two weights are handled separately. A study with weightRE "W1" and an empty weightHH
        // gets option 1 enabled with "W1" in its box, while option 2 is disabled and the household
        // box is emptied and hidden. A box also stays hidden while the selection page is not
        // shown.
        const bool has = !weight.first.isEmpty();
        box->setText(has ? weight.first : QString());
        box->setVisible(has && m_events.selectionPageShown());
        weight.second->setEnabled(has);
    }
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

// The pointer leads into m_variables, so callers may subtract m_variables.data() to get the picker
// row, but must not keep it beyond the next loadVariables(). Case is ignored; if two names differ
// only in case, the first one wins.
const VariableRecord* AnalysisSelection::variableNamed(const QString& name) const
{
    for (const VariableRecord& v : m_variables)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

void AnalysisSelection::setChosenInstruction(const QString& instruction)
{
    // The record comes back as const, so its offset in the vector is used to reach the writable
    // element. This requires chosenRecord() to point into m_variables. The text is held in memory
    // here, and the next loadVariables() replaces it.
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

// Brings the three pickers to one row, copies the variable's column data into m_fields for
// currentPass(), and then reports the choice. An unknown name leaves the previous choice in place.
void AnalysisSelection::chooseVariable(const QString& name, bool fromNamePicker)
{
    const VariableRecord* v = variableNamed(name);
    if (!v) {
        ui::MousePointer::setDefault();
        return;
    }
    // A new variable gives way to the options' choice of statistics.
    const int index = static_cast<int>(v - m_variables.data());
    // Must come before the pickers are moved below, because afterwards the rows would be equal and
    // a change of variable would go unnoticed. Picking the same variable again by label keeps
    // dtDesc; picking it again by name clears it.
    if (fromNamePicker || m_pickers.varName->currentIndex() != index)
        m_fields.dtDesc.clear();
    for (QComboBox* combo : {m_pickers.varName, m_pickers.varLabel, m_pickers.varUni})
        select(combo, index);
    m_fields.dtTable = v->table;
    m_fields.dtField = v->field;
    m_fields.dtMissing = v->missing;
    m_sMissing = m_fields.dtMissing;
    // The year belongs to the study named in the variable's record. If the list has no such study,
    // dtYear keeps its earlier value.
    const auto study = findStudy(v->study);
    for (const StudyRecord& s : m_studies)
        if (study && s.number == *study)
            m_fields.dtYear = s.yearText();
    m_fields.dtVarGroup = groupName(*v);
    // Sent last, so the listener finds the pickers and m_fields complete. The record is passed
    // straight from m_variables, so a listener that loads another study must not go on using it.
    m_events.variableChosen(*v);
}

// Counterpart of chooseVariable() for the second variable, but without an event and without
// touching dtDesc. dtYear and dtVarGroup exist once for both variables, so they hold the values of
// the one chosen last.
void AnalysisSelection::chooseVariable2(const QString& name)
{
    const VariableRecord* v = variableNamed(name);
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
    for (const StudyRecord& s : m_studies)
        if (s.number.compare(v->study, Qt::CaseInsensitive) == 0)
            m_fields.dtYear = s.yearText();
    m_fields.dtVarGroup = groupName(*v);
}

// ------------------------------------------------------------------ weight

void AnalysisSelection::weightClicked(int index)
{
    // The weight pickers matter for option 3 alone, the user's own weight, and are greyed out for
    // the others.
    for (QComboBox* combo : {m_weight.name, m_weight.label, m_weight.uni})
        combo->setEnabled(index == 3);
}

void AnalysisSelection::chooseUserWeight(const QString& name, bool selectOption)
{
    const VariableRecord* v = variableNamed(name);
    // An unknown name sends no event and leaves the weight option alone, even if selectOption is
    // true.
    if (!v)
        return;
    const int index = static_cast<int>(v - m_variables.data());
    for (QComboBox* combo : {m_weight.name, m_weight.label, m_weight.uni})
        select(combo, index);
    // Another weight variable: the next run computes anew.
    m_events.weightVariableChanged();
    if (selectOption)
        m_weight.options[3]->setChecked(true);
}

// Values outside the option range are ignored. A real change runs weightClicked() and
// weightOrFilterChanged() through toggled; asking for the option that is already on does nothing.
void AnalysisSelection::setWeightChoice(int choice)
{
    if (choice >= 0 && choice < static_cast<int>(m_weight.options.size()))
        m_weight.options[static_cast<std::size_t>(choice)]->setChecked(true);
}

QString AnalysisSelection::weightRE() const { return m_weight.representative->text(); }

QString AnalysisSelection::weightHH() const { return m_weight.household->text(); }

QString AnalysisSelection::userWeightText() const { return m_weight.uni->currentText(); }

int AnalysisSelection::weightChoice() const
{
    for (std::size_t i = 0; i < m_weight.options.size(); ++i)
        if (m_weight.options[i]->isChecked())
            return static_cast<int>(i);
    // With no option checked the result is 0, for which weightVariable() and tableWeight() return
    // an empty string.
    return 0;
}

QString AnalysisSelection::weightVariable() const
{
    switch (weightChoice()) {
    case 1:
        return weightRE();
    case 2:
        return weightHH();
    case 3: {
        // The user's weight is the name before the Unicode picker's first ":".
        const QString entry = userWeightText();
        // For "W1: Weight" the colon is at 3 less one, position 2, and the result is "W1". A text
        // without a colon gives -1 and one that begins with a colon gives 0; both yield an empty
        // name.
        const qsizetype colon = entry.indexOf(QLatin1Char(':'));
        return colon >= 1 ? entry.left(colon) : QString();
    }
    default:
        return {};
    }
}

// Differs from weightVariable() in the user's weight, which weightFromPicker() derives from the
// whole picker entry. The other choices give the same text in both methods.
QString AnalysisSelection::tableWeight() const
{
    switch (weightChoice()) {
    case 3:
        return resultstrings::weightFromPicker(userWeightText());
    case 2:
        return weightHH();
    case 1:
        return weightRE();
    default:
        return {};
    }
}

// ------------------------------------------------------------------ filter

void AnalysisSelection::filterClicked(int index)
{
    // The text field starts disabled for each kind, and case 2 turns it on again.
    m_filter.text->setEnabled(false);
    switch (index) {
    case 0:
        m_filter.parts->setEnabled(false);
        // With no part chosen, partChanged() is skipped, since it would erase the text in the
        // field. A text typed earlier therefore stays visible, though disabled.
        if (m_filter.parts->currentIndex() >= 0) {
            select(m_filter.parts, -1);
            partChanged();
        }
        break;
    case 1:
        m_filter.parts->setEnabled(true);
        // Rebuilds criterion and text from the row still in the picker, which replaces a filter
        // the user typed before. Switching to kind 2 does the reverse: the part's text stays in
        // the field and can be edited from there.
        partChanged();
        break;
    case 2:
        m_filter.parts->setEnabled(false);
        m_filter.text->setEnabled(true);
        m_filter.text->show();
        break;
    default:
        break;
    }
}

void AnalysisSelection::partChanged()
{
    // The old criterion is dropped before anything else, so the early return for "no part" leaves
    // neither a criterion nor a filter text behind.
    m_fields.dtCriteria.clear();
    showPartFilter();
    const int index = m_filter.parts->currentIndex();
    if (index < 0 || index >= static_cast<int>(m_parts.size()))
        return;
    const PartRecord& part = m_parts[static_cast<std::size_t>(index)];
    m_fields.dtCriteria = part.criterion.value_or(QString());
    if (!part.selectionVariable)
        return;
    if (!variableNamed(*part.selectionVariable)) {
        ui::msgBox(text(QStringLiteral("Variable zum Datensatz-Teil nicht gefunden:")) + *part.selectionVariable, ui::vbOKOnly,
                   services::programTitle());
        ui::MousePointer::setDefault();
        return;
    }
    // Called again because showPartFilter() reads dtCriteria, which was still empty the first
    // time. With selection variable "T" and criterion "2" the field first reads "T = " and now "T
    // = 2".
    showPartFilter();
}

// The filter text shows the chosen part's criterion (Update_Filter).
void AnalysisSelection::showPartFilter()
{
    const int index = m_filter.parts->currentIndex();
    if (index >= 0 && index < static_cast<int>(m_parts.size()))
        m_filter.text->setText(m_parts[static_cast<std::size_t>(index)].selectionVariable.value_or(QString()) + QStringLiteral(" = ")
                               + m_fields.dtCriteria);
    else
        m_filter.text->clear();
}

FilterChoice AnalysisSelection::filterChoice() const
{
    FilterChoice f;
    if (m_filter.kinds[2]->isChecked()) {
        f.kind = FilterChoice::Kind::User;
        f.text = m_filter.text->text();
    } else if (m_filter.kinds[1]->isChecked()) {
        f.kind = FilterChoice::Kind::Part;
        f.text = m_filter.text->text();
        const int index = m_filter.parts->currentIndex();
        // The part's id, name and criterion are filled in only for a valid row. With the part
        // filter on but no part chosen, the kind is still Part and these members keep their
        // defaults.
        if (index >= 0 && index < static_cast<int>(m_parts.size())) {
            f.part = m_parts[static_cast<std::size_t>(index)].id;
            f.partName = m_filter.parts->currentText();
            f.criterion = m_fields.dtCriteria;
        }
    }
    return f;
}

WeightFilterChoice AnalysisSelection::weightFilterChoice() const
{
    WeightFilterChoice c;
    c.weight = weightChoice();
    c.weightRE = weightRE();
    c.weightHH = weightHH();
    c.userWeightText = userWeightText();
    const qsizetype colon = c.userWeightText.indexOf(QLatin1Char(':'));
    // A text without a colon is taken whole here, whereas weightVariable() returns an empty name
    // for it. "W1: Weight" gives "W1" in both.
    c.userWeight = colon < 0 ? c.userWeightText : c.userWeightText.left(colon);
    const FilterChoice filter = filterChoice();
    // Turns the kind back into the index of its radio button: 2 for the user's text, 1 for a part,
    // 0 for none.
    c.filter = filter.kind == FilterChoice::Kind::User ? 2 : filter.kind == FilterChoice::Kind::Part ? 1 : 0;
    c.filterText = filter.text;
    c.partName = filter.partName;
    c.part = filter.part;
    return c;
}

void AnalysisSelection::restore(const ComparisonItem& item)
{
    // The study must come first: it loads the variables that chooseVariable() searches and resets
    // weight and filter, which would undo anything restored earlier.
    setStudy(item.study);
    chooseVariable(item.variable, false);
    // weightHH() and weightRE() read the boxes that refreshWeights() has just filled for the
    // restored study, so this call cannot move ahead of setStudy().
    const RestoredChoice restored = restoredChoice(item, weightHH(), weightRE());
    m_weight.options[static_cast<std::size_t>(restored.weight)]->setChecked(true);
    if (restored.weight == 3)
        chooseUserWeight(restored.userWeight, true);
    m_filter.kinds[static_cast<std::size_t>(restored.filter)]->setChecked(true);
    if (restored.filter == 1) {
        select(m_filter.parts, m_filter.parts->findText(restored.partName));
        partChanged();
        // Has to follow partChanged(), which overwrites the field with the part's own criterion.
        // If the part name is no longer in the list, findText() gives -1 and the criterion stays
        // empty, but the stored text is still shown.
        m_filter.text->setText(restored.filterText);
    } else if (restored.filter == 2) {
        m_filter.text->setText(restored.filterText);
    }
}

// ------------------------------------------------------------------ kind

AnalysisSelection::Kind AnalysisSelection::analysisKind() const
{
    if (m_kind.frequency->isChecked())
        return Kind::Frequency;
    if (m_kind.crosstab->isChecked())
        return Kind::Crosstab;
    if (m_kind.comparison->isChecked())
        return Kind::Comparison;
    if (m_kind.descriptives->isChecked())
        return Kind::Descriptives;
    return Kind::None;
}

AnalysisKind AnalysisSelection::runKind() const
{
    switch (analysisKind()) {
    case Kind::Crosstab:
        return AnalysisKind::Crosstab;
    case Kind::Descriptives:
        return AnalysisKind::Descriptives;
    case Kind::Comparison:
        return AnalysisKind::Comparison;
    // No chosen kind runs as a frequency analysis; callers that must tell the two apart use
    // analysisKind().
    default:
        return AnalysisKind::Frequency;
    }
}

// Checking the button emits toggled on a change and so leads to kindChosen(). None leaves the
// current kind as it is, because no button stands for it.
void AnalysisSelection::setAnalysisKind(Kind kind)
{
    switch (kind) {
    case Kind::Frequency:
        m_kind.frequency->setChecked(true);
        break;
    case Kind::Crosstab:
        m_kind.crosstab->setChecked(true);
        break;
    case Kind::Descriptives:
        m_kind.descriptives->setChecked(true);
        break;
    case Kind::Comparison:
        m_kind.comparison->setChecked(true);
        break;
    case Kind::None:
        break;
    }
}

bool AnalysisSelection::comparisonChosen() const { return m_kind.comparison->isChecked(); }

void AnalysisSelection::offerComparison(bool offered) { m_kind.comparison->setEnabled(offered); }

bool AnalysisSelection::grouped() const { return m_kind.grouping->isChecked(); }

void AnalysisSelection::showPickersOfKind()
{
    const PickerControls& p = m_pickers;
    if (m_kind.frequency->isChecked()) {
        // A frequency run has one variable, so the second one's column and picker rows are dropped
        // and currentPass() does not pass on an old column. The comparison below hides these
        // pickers but keeps their values.
        m_fields.dtField2.clear();
        m_fields.dtTable2.clear();
        for (QComboBox* combo : {p.var2Label, p.var2Uni, p.var2Name}) {
            combo->hide();
            select(combo, -1);
        }
        m_weight.options[3]->setEnabled(true);
    } else if (m_kind.crosstab->isChecked()) {
        p.var2Uni->show();
        p.var2Name->show();
        m_weight.options[3]->setEnabled(true);
    } else if (m_kind.descriptives->isChecked()) {
        const bool grouped = m_kind.grouping->isChecked();
        for (QComboBox* combo : {p.var2Uni, p.var2Name})
            combo->setVisible(grouped);
        p.var2Label->hide();
        m_weight.options[3]->setEnabled(true);
    } else if (m_kind.comparison->isChecked()) {
        for (QComboBox* combo : {p.var2Label, p.var2Name, p.var2Uni})
            combo->hide();
        // Option 0 is checked before options 1 and 2 are disabled, so neither stays chosen. The
        // other branches do not enable these two again; that is done by refreshWeights(),
        // depending on the study's weights.
        m_weight.options[0]->setChecked(true);
        m_weight.options[1]->setEnabled(false);
        m_weight.options[2]->setEnabled(false);
        m_weight.options[3]->setEnabled(true);
        // Must follow the check of option 0, whose toggled handler calls weightClicked(0) and
        // disables these pickers. They stay usable here although option 0 is on, and picking an
        // entry in the third one switches to option 3.
        for (QComboBox* combo : {m_weight.name, m_weight.label, m_weight.uni})
            combo->setEnabled(true);
    }
}

void AnalysisSelection::groupingClicked()
{
    // Grouping counts only together with descriptives, so for the other kinds a click on the box
    // hides the second variable's pickers. Their chosen row is kept.
    const bool shown = m_kind.grouping->isChecked() && m_kind.descriptives->isChecked();
    for (QComboBox* combo : {m_pickers.var2Uni, m_pickers.var2Name})
        combo->setVisible(shown);
    m_pickers.var2Label->hide();
}

// ------------------------------------------------------------------ what the run reads

PassSelection AnalysisSelection::currentPass() const
{
    // Names come live from the pickers, columns and missing values from m_fields. The two agree as
    // long as a variable is chosen through chooseVariable() or chooseVariable2(); moving a picker
    // alone would pair a new name with an old column.
    PassSelection p;
    p.study = currentStudy();
    p.variable = variableName();
    p.column = {m_fields.dtTable, m_fields.dtField};
    p.missing = m_fields.dtMissing;
    p.variable2 = variable2Name();
    p.column2 = {m_fields.dtTable2, m_fields.dtField2};
    p.missing2 = m_fields.dtMissing2;
    p.weight = weightVariable();
    p.filter = filterChoice();
    return p;
}

TitleInput AnalysisSelection::titleInput() const
{
    TitleInput in;
    in.study = currentStudy();
    in.variableText = variableEntry();
    in.variable2Text = variable2Entry();
    in.grouped = grouped();
    in.weightChoice = weightChoice();
    in.weightRE = weightRE();
    in.weightHH = weightHH();
    in.userWeightText = userWeightText();
    in.filterKind = m_filter.kinds[2]->isChecked() ? 2 : m_filter.kinds[1]->isChecked() ? 1 : 0;
    in.partName = m_filter.parts->currentText();
    in.filterText = m_filter.text->text();
    return in;
}

// Call this after the variable has been chosen, since chooseVariable() clears dtDesc when the
// variable changes. dtDescDigits is not cleared there.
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
    // Without a checked kind this yields Comparative, while runKind() falls back to Frequency.
    s.kind = m_kind.frequency->isChecked()      ? InstructionSelection::Kind::Frequency
        : m_kind.crosstab->isChecked()          ? InstructionSelection::Kind::Crosstab
        : m_kind.descriptives->isChecked()      ? InstructionSelection::Kind::Descriptives
                                                : InstructionSelection::Kind::Comparative;
    s.secondHasData = hasSecondVariable();
    s.secondVariable = variable2Name();
    s.statistics = m_fields.dtDesc;
    s.grouped = grouped();
    // -1 means that no button is checked. weightChoice() reports 0 in that case, so the loops here
    // keep "nothing checked" apart from "option 0".
    s.filterOption = -1;
    for (std::size_t i = 0; i < m_filter.kinds.size(); ++i)
        if (m_filter.kinds[i]->isChecked())
            s.filterOption = int(i);
    s.filterText = m_filter.text->text();
    s.partName = m_filter.parts->currentText();
    s.weightOption = -1;
    for (std::size_t i = 0; i < m_weight.options.size(); ++i)
        if (m_weight.options[i]->isChecked())
            s.weightOption = int(i);
    s.weightRE = weightRE();
    s.weightHH = weightHH();
    s.userWeightText = userWeightText();
    return s;
}

InstructionContext AnalysisSelection::instructionContext() const
{
    InstructionContext context;
    context.variableHasData = hasVariable();
    for (const VariableRecord& r : m_variables)
        context.variables << r.name;
    for (int i = 0; i < m_filter.parts->count(); ++i)
        context.partNames << m_filter.parts->itemText(i);
    // Entries are listed in picker order, so an index found in userWeightEntries is also a row of
    // m_variables; applyInstruction() relies on this.
    for (int i = 0; i < m_weight.uni->count(); ++i)
        context.userWeightEntries << m_weight.uni->itemText(i);
    return context;
}

void AnalysisSelection::applyInstruction(const AnalysisInstruction& instruction, const InstructionContext& context)
{
    using In = AnalysisInstruction;
    QRadioButton* kind = instruction.kind == In::Kind::Crosstab       ? m_kind.crosstab
                       : instruction.kind == In::Kind::Descriptives ? m_kind.descriptives
                                                                    : m_kind.frequency;
    // click() emits clicked as well as toggled, as a user's click would, and does nothing on a
    // disabled button. The kind goes first because its handler may rearrange or clear the second
    // variable's pickers, which are set afterwards.
    kind->click();
    if (instruction.kind == In::Kind::Crosstab)
        chooseVariable2(instruction.secondVariable);
    if (instruction.kind == In::Kind::Descriptives) {
        m_kind.grouping->setChecked(!instruction.secondVariable.isEmpty());
        if (!instruction.secondVariable.isEmpty())
            chooseVariable2(instruction.secondVariable);
        m_fields.dtDesc = instruction.statistics;
    }
    const int filter = int(instruction.filter);
    // The enum value serves as the button index, so the order of In::Filter must match
    // m_filter.kinds. The click comes before the arguments are set because filterClicked() may
    // rewrite the filter text.
    m_filter.kinds[std::size_t(filter)]->click();
    if (instruction.filter == In::Filter::Part) {
        m_filter.text->clear();
        m_filter.parts->setCurrentIndex(m_filter.parts->findText(instruction.filterArgument));
        // Needed because setCurrentIndex() does not emit activated. It sets the criterion and text
        // for the part found, or leaves both empty if the name is not in the list.
        partChanged();
    } else if (instruction.filter == In::Filter::User) {
        m_filter.text->setText(instruction.filterArgument);
        m_filter.parts->setCurrentIndex(-1);
    }
    // Here too the enum order must match the buttons in m_weight.options.
    m_weight.options[std::size_t(instruction.weight)]->click();
    if (instruction.weight == In::Weight::Representative)
        m_weight.representative->setText(instruction.weightVariable);
    else if (instruction.weight == In::Weight::Household)
        m_weight.household->setText(instruction.weightVariable);
    else if (instruction.weight == In::Weight::User) {
        // The entry is used as a row of m_variables, so the context has to describe the study that
        // is loaded now and must contain the weight variable.
        const int entry = vty::analysis::userWeightEntry(context.userWeightEntries, instruction.weightVariable);
        chooseUserWeight(m_variables[std::size_t(entry)].name, true);
    }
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
    case SelectionControl::Weight: {
        const int weight = weightChoice();
        // A message about the user's weight points to its picker, and one about any other choice
        // to the checked option. The cast gives both branches of the conditional a common pointer
        // type.
        return weight == 3 ? static_cast<QWidget*>(m_weight.uni) : m_weight.options[static_cast<std::size_t>(weight)];
    }
    case SelectionControl::Filter:
        return m_filter.kinds[1]->isChecked() ? static_cast<QWidget*>(m_filter.parts) : m_filter.text;
    case SelectionControl::None:
        break;
    }
    // None has no widget, so callers must be ready for a null pointer.
    return nullptr;
}

} // namespace vty::analysis
