// The weight of the selection page.
#include "weightpicker.h"

#include "errhandler.h"
#include "tablestring.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace vty::analysis {

using controls::listNoneChosen;
using controls::select;

// Wires the controls at once, so a choice the user makes reaches the events from then on.
// clearVariable() and listVariables() do not call the events themselves.
WeightPicker::WeightPicker(const WeightControls& controls, Events events)
    : m_controls(controls), m_events(std::move(events))
{
    connectControls();
}

void WeightPicker::connectControls()
{
    // The pickers are enabled or disabled before changed() runs, so its receiver finds the page
    // already matching the new option.
    controls::onOptionChecked(m_controls.options, *this, [this](int i) {
        optionClicked(i);
        m_events.changed();
    });
    // QComboBox emits activated only for a choice by the user, so rows set from chooseUserWeight()
    // do not come back here. The label picker leaves the checked option alone, while the uni
    // picker also checks User.
    connect(m_controls.label, &QComboBox::activated, this, [this](int i) { userWeightClicked(i, false); });
    connect(m_controls.uni, &QComboBox::activated, this, [this](int i) { userWeightClicked(i, true); });
    for (QComboBox* combo : {m_controls.name, m_controls.label, m_controls.uni})
        controls::chooseFromListOnly(combo, *this);
}

void WeightPicker::optionClicked(int index)
{
    for (QComboBox* combo : {m_controls.name, m_controls.label, m_controls.uni})
        combo->setEnabled(index == User);
}

void WeightPicker::userWeightClicked(int index, bool selectOption)
{
    services::runStep([&] {
        chooseListed(index, selectOption);
        m_events.changed();
    });
}

// The pickers list the study's variables in one order: the hidden name
// picker names the entry of every picker.
void WeightPicker::chooseListed(int index, bool selectOption)
{
    // A row outside the name picker, -1 included, changes nothing: no picker moves and no
    // variableChanged follows.
    if (index >= 0 && index < m_controls.name->count())
        chooseUserWeight(m_controls.name->itemText(index), selectOption);
}

// The three lists must have the same order and length, because one row number is later used in all
// three pickers.
void WeightPicker::listVariables(const QStringList& names, const QStringList& labels, const QStringList& entries)
{
    listNoneChosen(m_controls.name, names);
    listNoneChosen(m_controls.label, labels);
    listNoneChosen(m_controls.uni, entries);
}

void WeightPicker::clearVariable()
{
    for (QComboBox* combo : {m_controls.name, m_controls.label, m_controls.uni})
        select(combo, -1);
}

// A weight the study lacks has an empty name: its box is emptied and hidden and its option
// disabled. With namesShown false the box is hidden but still filled, so representative() and
// household() return the name all the same.
void WeightPicker::showStudyWeights(const StudyRecord& study, bool namesShown)
{
    const std::pair<QLineEdit*, std::pair<QString, QRadioButton*>> weights[] = {
        {m_controls.household, {study.weightHH, m_controls.options[Household]}},
        {m_controls.representative, {study.weightRE, m_controls.options[Representative]}}};
    for (const auto& [box, weight] : weights) {
        const bool has = !weight.first.isEmpty();
        box->setText(has ? weight.first : QString());
        box->setVisible(has && namesShown);
        weight.second->setEnabled(has);
    }
}

void WeightPicker::offerUserWeight() { m_controls.options[User]->setEnabled(true); }

void WeightPicker::offerForComparison()
{
    // None comes first, so no study weight is the choice once its option is disabled. The pickers
    // are enabled last because optionClicked() disables them for every option except User.
    m_controls.options[None]->setChecked(true);
    m_controls.options[Representative]->setEnabled(false);
    m_controls.options[Household]->setEnabled(false);
    m_controls.options[User]->setEnabled(true);
    for (QComboBox* combo : {m_controls.name, m_controls.label, m_controls.uni})
        combo->setEnabled(true);
}

int WeightPicker::checkedOption() const
{
    for (std::size_t i = 0; i < m_controls.options.size(); ++i)
        if (m_controls.options[i]->isChecked())
            return static_cast<int>(i);
    return -1;
}

// Turns the -1 for nothing checked into 0 (None), so the result can be used as an index into the
// options.
int WeightPicker::choice() const { return std::max(checkedOption(), static_cast<int>(None)); }

void WeightPicker::setChoice(int choice)
{
    // A number outside the options is ignored and the checked option stays.
    if (choice >= 0 && choice < static_cast<int>(m_controls.options.size()))
        m_controls.options[static_cast<std::size_t>(choice)]->setChecked(true);
}

QString WeightPicker::representative() const { return m_controls.representative->text(); }

QString WeightPicker::household() const { return m_controls.household->text(); }

QString WeightPicker::userText() const { return m_controls.uni->currentText(); }

// Goes by choice(), so with nothing checked the result is empty, just as for None.
QString WeightPicker::variable() const
{
    switch (choice()) {
    case Representative:
        return representative();
    case Household:
        return household();
    case User:
        return resultstrings::weightFromPicker(userText());
    default:
        return {};
    }
}

// Looks the name up in the name picker and moves all three pickers to its row. An unknown name
// leaves pickers and option as they were and reports nothing.
void WeightPicker::chooseUserWeight(const QString& name, bool selectOption)
{
    int index = -1;
    // The first match ends the loop, and case does not count: "WGT" finds an entry "wgt".
    for (int i = 0; i < m_controls.name->count() && index < 0; ++i)
        if (m_controls.name->itemText(i).compare(name, Qt::CaseInsensitive) == 0)
            index = i;
    if (index < 0)
        return;
    for (QComboBox* combo : {m_controls.name, m_controls.label, m_controls.uni})
        select(combo, index);
    // Another weight variable: the next run computes anew.
    m_events.variableChanged();
    if (selectOption)
        m_controls.options[User]->setChecked(true);
}

QStringList WeightPicker::userEntries() const
{
    QStringList entries;
    for (int i = 0; i < m_controls.uni->count(); ++i)
        entries << m_controls.uni->itemText(i);
    return entries;
}

void WeightPicker::apply(AnalysisInstruction::Weight weight, const QString& weightVariable, const QStringList& userEntries)
{
    using Weight = AnalysisInstruction::Weight;
    // The weight's number serves as the option's index, so both enums must keep the same order.
    // click() does nothing on a disabled button, so the option has to be offered before.
    m_controls.options[std::size_t(weight)]->click();
    if (weight == Weight::Representative)
        m_controls.representative->setText(weightVariable);
    else if (weight == Weight::Household)
        m_controls.household->setText(weightVariable);
    else if (weight == Weight::User)
        chooseListed(userWeightEntry(userEntries, weightVariable), true);
}

void WeightPicker::restore(const RestoredChoice& restored)
{
    // Unlike click() in apply(), setChecked() also works on a disabled option.
    m_controls.options[static_cast<std::size_t>(restored.weight)]->setChecked(true);
    if (restored.weight == User)
        chooseUserWeight(restored.userWeight, true);
}

QWidget* WeightPicker::control() const
{
    // For the user's weight this is the picker to fill in, otherwise the option button itself.
    const int weight = choice();
    return weight == User ? static_cast<QWidget*>(m_controls.uni) : m_controls.options[static_cast<std::size_t>(weight)];
}

} // namespace vty::analysis
