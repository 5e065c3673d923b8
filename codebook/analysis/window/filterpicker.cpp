// The filter of the selection page.
#include "filterpicker.h"

#include "errhandler.h"
#include "waitcursor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace vty::analysis {

using controls::interfaceText;
using controls::listNoneChosen;
using controls::select;
using controls::tell;

namespace {

// Keeps three linked controls in step, the option buttons, the part picker and the text box, and
// turns them into a FilterChoice for the run. The enum values double as indexes into
// m_controls.kinds, and the part picker's index is an index into m_parts, so both orders must stay
// as they are. User input arrives through connectControls, which updates the controls first and
// then reports through m_events.changed. The chosen part's criterion is kept in m_criterion, which
// partChanged renews. Instructions and comparison entries enter through apply and restore.
enum Option { NoFilter = 0, Part = 1, User = 2 };

} // namespace

FilterPicker::FilterPicker(const FilterControls& controls, Events events)
    : m_controls(controls), m_events(std::move(events))
{
    connectControls();
}

void FilterPicker::connectControls()
{
    controls::onOptionChecked(m_controls.kinds, *this, [this](int i) {
        optionClicked(i);
        m_events.changed();
    });
    // The activated signal comes from the user's choice and not from setting the index in code,
    // which is why apply and restore call partChanged themselves for a part.
    connect(m_controls.parts, &QComboBox::activated, this, [this] {
        services::runStep([this] {
            partChanged();
            m_events.changed();
        });
    });
    // Reports when editing ends (Enter or loss of focus), so a half-typed expression triggers
    // nothing.
    connect(m_controls.text, &QLineEdit::editingFinished, this, [this] { services::runStep([this] { m_events.changed(); }); });
    // Delete clears the part and goes back to no filter.
    controls::chooseFromListOnly(m_controls.parts, *this, [this] {
        services::runStep([this] {
            // The part goes first: once the index is -1, optionClicked(NoFilter) has nothing left
            // to clear.
            select(m_controls.parts, -1);
            partChanged();
            m_controls.kinds[NoFilter]->setChecked(true);
        });
    });
}

void FilterPicker::startUp()
{
    m_controls.parts->hide();
    m_controls.kinds[NoFilter]->setChecked(true);
    // Called directly because checking a button that is already checked emits no signal.
    optionClicked(NoFilter);
    m_controls.kinds[Part]->setEnabled(false); // the parts come with a study
}

void FilterPicker::listParts(std::vector<PartRecord> parts, bool english)
{
    m_parts = std::move(parts);
    QStringList names;
    for (const PartRecord& part : m_parts)
        names << part.nameIn(english);
    // The names go in the order of m_parts; chosenPart relies on it.
    listNoneChosen(m_controls.parts, names);
    m_controls.kinds[NoFilter]->setChecked(true);
    const bool has = hasParts();
    m_controls.parts->setVisible(has);
    // Without parts the text box hides as well, until optionClicked(User) shows it again.
    m_controls.text->setVisible(has);
    m_controls.kinds[Part]->setEnabled(has);
    select(m_controls.parts, -1);
}

void FilterPicker::offerNoParts() { m_controls.kinds[Part]->setEnabled(false); }

void FilterPicker::optionClicked(int index)
{
    m_controls.text->setEnabled(false);
    switch (index) {
    case NoFilter:
        m_controls.parts->setEnabled(false);
        // Dropping a chosen part also clears its text through partChanged. With no part chosen, a
        // typed expression stays in the disabled box, where choice() ignores it.
        if (m_controls.parts->currentIndex() >= 0) {
            select(m_controls.parts, -1);
            partChanged();
        }
        break;
    case Part:
        m_controls.parts->setEnabled(true);
        // Taken again even for an unchanged part, since the text box may hold an expression the
        // user typed meanwhile.
        partChanged();
        break;
    case User:
        m_controls.parts->setEnabled(false);
        m_controls.text->setEnabled(true);
        m_controls.text->show();
        break;
    default:
        break;
    }
}

const PartRecord* FilterPicker::chosenPart() const
{
    const int index = m_controls.parts->currentIndex();
    // Null for index -1 or one beyond the list. The pointer leads into m_parts and is void once
    // listParts replaces them.
    return index >= 0 && index < static_cast<int>(m_parts.size()) ? &m_parts[static_cast<std::size_t>(index)] : nullptr;
}

void FilterPicker::partChanged()
{
    m_criterion.clear();
    showPartFilter();
    const PartRecord* part = chosenPart();
    if (!part)
        return;
    m_criterion = part->criterion.value_or(QString());
    if (!part->selectionVariable)
        return;
    // For a part with variable V7 and criterion 3 the box first reads "V7 = ", then "V7 = 3" once
    // the study is known to list V7; otherwise the message appears and the first text stays.
    if (!m_events.knowsVariable(*part->selectionVariable)) {
        tell(interfaceText(QStringLiteral("Variable zum Datensatz-Teil nicht gefunden:")) + *part->selectionVariable);
        ui::MousePointer::setDefault();
        return;
    }
    showPartFilter();
}

// The filter text shows the chosen part's criterion (Update_Filter).
void FilterPicker::showPartFilter()
{
    if (const PartRecord* part = chosenPart())
        m_controls.text->setText(part->selectionVariable.value_or(QString()) + QStringLiteral(" = ") + m_criterion);
    else
        m_controls.text->clear();
}

int FilterPicker::checkedOption() const
{
    int checked = -1;
    for (std::size_t i = 0; i < m_controls.kinds.size(); ++i)
        if (m_controls.kinds[i]->isChecked())
            checked = static_cast<int>(i);
    return checked;
}

FilterChoice FilterPicker::choice() const
{
    FilterChoice f;
    // No filter and no checked option (-1) both yield the default FilterChoice. The part option
    // without a chosen part still yields kind Part, but with no part id.
    switch (checkedOption()) {
    case User:
        f.kind = FilterChoice::Kind::User;
        f.text = filterText();
        break;
    case Part:
        f.kind = FilterChoice::Kind::Part;
        f.text = filterText();
        if (const PartRecord* part = chosenPart()) {
            f.part = part->id;
            f.partName = partName();
            f.criterion = m_criterion;
        }
        break;
    default:
        break;
    }
    return f;
}

QString FilterPicker::filterText() const { return m_controls.text->text(); }

QString FilterPicker::partName() const { return m_controls.parts->currentText(); }

QStringList FilterPicker::partNames() const
{
    QStringList names;
    for (int i = 0; i < m_controls.parts->count(); ++i)
        names << m_controls.parts->itemText(i);
    return names;
}

void FilterPicker::apply(AnalysisInstruction::Filter filter, const QString& argument)
{
    using Filter = AnalysisInstruction::Filter;
    // A click on a disabled button does nothing, so a part filter leaves the option unchecked in a
    // study without parts.
    m_controls.kinds[std::size_t(filter)]->click();
    if (filter == Filter::Part) {
        m_controls.text->clear();
        // An unknown name gives index -1, and partChanged then empties criterion and text.
        m_controls.parts->setCurrentIndex(m_controls.parts->findText(argument));
        partChanged();
    } else if (filter == Filter::User) {
        m_controls.text->setText(argument);
        // Clears the picker without partChanged, which would wipe the text just set.
        m_controls.parts->setCurrentIndex(-1);
    }
}

void FilterPicker::restore(const RestoredChoice& restored)
{
    m_controls.kinds[static_cast<std::size_t>(restored.filter)]->setChecked(true);
    if (restored.filter == Part) {
        select(m_controls.parts, m_controls.parts->findText(restored.partName));
        partChanged();
        // Set last, because partChanged has just written the part's own text over the box.
        m_controls.text->setText(restored.filterText);
    } else if (restored.filter == User) {
        m_controls.text->setText(restored.filterText);
    }
}

QWidget* FilterPicker::control() const
{
    // With no filter the text box stands in as well.
    return m_controls.kinds[Part]->isChecked() ? static_cast<QWidget*>(m_controls.parts) : m_controls.text;
}

} // namespace vty::analysis
