// The kind of analysis on the selection page: a frequency, a crosstab,
// descriptives (with grouping or without) or a comparison over studies.
#pragma once

#include "queries/analysiskind.h"
#include "selectionpage.h"
#include "stores/analysisinstruction.h"
#include "windowkinds.h"

#include <QObject>

#include <functional>

namespace vty::analysis {

class KindPicker : public QObject {
    Q_OBJECT
public:
    using Kind = windows::AnalysisWindow::Kind;

    struct Events {
        std::function<void()> chosen;            // a kind became the chosen one
        std::function<void()> comparisonClicked; // the comparison was clicked
        std::function<void()> groupingClicked;
    };

    KindPicker(const KindControls& controls, Events events);

    // The chosen kind (none while no option is checked).
    Kind chosen() const;
    // The kind as the run knows it (the frequency while none is chosen).
    AnalysisKind runKind() const;
    void choose(Kind kind);
    bool comparisonChosen() const;
    // Codebook creation mode offers no comparison.
    void offerComparison(bool offered);
    // Descriptives with grouping (the box may be checked under another kind).
    bool grouped() const;

    // The instruction commands: the kind the pickers hold, and an
    // instruction's kind clicked, with its grouping for descriptives.
    InstructionSelection::Kind instructionKind() const;
    void apply(AnalysisInstruction::Kind kind, bool grouped);

private:
    KindControls m_controls;
    Events m_events;
};

} // namespace vty::analysis
