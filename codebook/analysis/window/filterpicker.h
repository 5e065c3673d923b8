// The filter of the selection page: none, a dataset part of the study (its
// criterion shown as the filter text), or the user's own expression.
#pragma once

#include "queries/codebookcatalog.h"
#include "run/analysisrun.h"
#include "selectionpage.h"
#include "stores/analysisinstruction.h"
#include "stores/comparisonentry.h"

#include <QObject>

#include <functional>
#include <vector>

namespace vty::analysis {

class FilterPicker : public QObject {
    Q_OBJECT
public:
    struct Events {
        std::function<void()> changed;                       // an option, a part or the text was chosen
        std::function<bool(const QString&)> knowsVariable;   // the study lists a variable of that name
    };

    FilterPicker(const FilterControls& controls, Events events);

    // A new window: no filter, and no parts before a study.
    void startUp();
    // The study's parts, none chosen and no filter; a codebook without
    // dataset parts offers none.
    void listParts(std::vector<PartRecord> parts, bool english);
    void offerNoParts();
    bool hasParts() const { return !m_parts.empty(); }
    // The chosen part's criterion is taken and shown (none while no part is chosen).
    void partChanged();

    // The checked option: 0 none, 1 dataset part, 2 the user's expression;
    // -1 while none is checked.
    int checkedOption() const;
    FilterChoice choice() const;
    QString criterion() const { return m_criterion; }
    QString filterText() const;
    QString partName() const; // the part picker's shown text
    QStringList partNames() const;

    // An instruction's filter applied, and a clicked comparison entry's filter.
    void apply(AnalysisInstruction::Filter filter, const QString& argument);
    void restore(const RestoredChoice& restored);

    // The control a message about the filter is about.
    QWidget* control() const;

private:
    void connectControls();
    void optionClicked(int index);
    void showPartFilter();
    const PartRecord* chosenPart() const;

    FilterControls m_controls;
    Events m_events;
    std::vector<PartRecord> m_parts;
    QString m_criterion; // the chosen part's criterion
};

} // namespace vty::analysis
