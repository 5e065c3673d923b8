// The kind of analysis on the selection page.
#include "kindpicker.h"

#include "errhandler.h"

#include <QCheckBox>
#include <QRadioButton>

namespace vty::analysis {

// A change of kind toggles two buttons; testing on reports it once, whether it came from a click
// or from code such as choose(). The grouping and comparison events hang on clicked instead, which
// setChecked does not emit. Clicking the comparison when it is already chosen therefore raises
// comparisonClicked without chosen.
KindPicker::KindPicker(const KindControls& controls, Events events) : m_controls(controls), m_events(std::move(events))
{
    QRadioButton* kinds[] = {m_controls.frequency, m_controls.crosstab, m_controls.descriptives, m_controls.comparison};
    for (QRadioButton* kind : kinds)
        connect(kind, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                services::runStep([this] { m_events.chosen(); });
        });
    connect(m_controls.grouping, &QCheckBox::clicked, this, [this] { services::runStep([this] { m_events.groupingClicked(); }); });
    connect(m_controls.comparison, &QRadioButton::clicked, this, [this] { m_events.comparisonClicked(); });
}

KindPicker::Kind KindPicker::chosen() const
{
    if (m_controls.frequency->isChecked())
        return Kind::Frequency;
    if (m_controls.crosstab->isChecked())
        return Kind::Crosstab;
    if (m_controls.comparison->isChecked())
        return Kind::Comparison;
    if (m_controls.descriptives->isChecked())
        return Kind::Descriptives;
    return Kind::None;
}

// With no button checked the run falls back to a frequency analysis, while instructionKind() gives
// Comparative in that case.
AnalysisKind KindPicker::runKind() const
{
    switch (chosen()) {
    case Kind::Crosstab:
        return AnalysisKind::Crosstab;
    case Kind::Descriptives:
        return AnalysisKind::Descriptives;
    case Kind::Comparison:
        return AnalysisKind::Comparison;
    default:
        return AnalysisKind::Frequency;
    }
}

// Choosing the kind already checked raises no event, and None keeps the current choice, as an
// exclusive radio button cannot simply be unchecked.
void KindPicker::choose(Kind kind)
{
    switch (kind) {
    case Kind::Frequency:
        m_controls.frequency->setChecked(true);
        break;
    case Kind::Crosstab:
        m_controls.crosstab->setChecked(true);
        break;
    case Kind::Descriptives:
        m_controls.descriptives->setChecked(true);
        break;
    case Kind::Comparison:
        m_controls.comparison->setChecked(true);
        break;
    case Kind::None:
        break;
    }
}

bool KindPicker::comparisonChosen() const { return m_controls.comparison->isChecked(); }

// Disabling does not uncheck the button, so comparisonChosen() can stay true afterwards.
void KindPicker::offerComparison(bool offered) { m_controls.comparison->setEnabled(offered); }

bool KindPicker::grouped() const { return m_controls.grouping->isChecked(); }

InstructionSelection::Kind KindPicker::instructionKind() const
{
    using In = InstructionSelection::Kind;
    switch (chosen()) {
    case Kind::Frequency:
        return In::Frequency;
    case Kind::Crosstab:
        return In::Crosstab;
    case Kind::Descriptives:
        return In::Descriptives;
    default:
        return In::Comparative;
    }
}

// A kind other than crosstab or descriptives selects frequency. click() acts like the user's click
// and does nothing on a disabled button. The grouping is set last, after the chosen event of a
// changed kind has run, and raises no groupingClicked; other kinds leave it as it was.
void KindPicker::apply(AnalysisInstruction::Kind kind, bool grouped)
{
    using In = AnalysisInstruction::Kind;
    QRadioButton* option = kind == In::Crosstab       ? m_controls.crosstab
                         : kind == In::Descriptives ? m_controls.descriptives
                                                    : m_controls.frequency;
    option->click();
    if (kind == In::Descriptives)
        m_controls.grouping->setChecked(grouped);
}

} // namespace vty::analysis
