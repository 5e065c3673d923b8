// Codebook creation mode of the analysis window: its switch and options
// (the crosstab's flip, the instruction's display variant, "Preserve
// Layout", the window's own choice of statistics), the instruction commands
// of the button row (save, apply, delete a variable's instruction, or every
// variable's of the study), and the stored-result buttons that follow the
// chosen variable's row.
#pragma once

#include "selectionpage.h"
#include "stores/analysisinstruction.h"

#include <QObject>

class QCheckBox;

namespace vty::analysis {

class AnalysisPartsHost;
class AnalysisSelection;
struct VariableRecord;

class CreationMode : public QObject {
    Q_OBJECT
public:
    CreationMode(const CreationControls& controls, QWidget* grouping, AnalysisSelection& selection, AnalysisPartsHost& host);

    // Connects the instruction commands of the window's button row.
    void connectInstructionButtons();
    // The switch hides until the codebook is read; it shows when the
    // options ask for the mode and the codebook has its fields.
    void hideSwitch();
    void startUp(bool available);

    bool isOn() const { return m_on; }
    bool flipped() const;
    bool preserveLayout() const;
    int instructionVariant() const;

    // The controls of the mode show while it is on (the instruction buttons
    // on the selection page only), and those of the chosen kind.
    void showControls();
    // The instruction's display variant is wide enough for its longest
    // entry; the flip and the grouping stand right of it.
    void placeInstructionOptions();

    // A variable was chosen: the load and delete buttons follow what it has
    // stored, its instruction, and its table and chart as the codebook holds
    // them now.
    void variableChosen(const VariableRecord& v);
    void storedResultsChanged();

    // Applies the chosen variable's instruction whole; empty, or why nothing
    // of it was applied.
    QString applyChosenInstruction();
    // The chosen variable's instruction as the codebook holds it now ("" for
    // none): another window or another program may have changed it since
    // the study was chosen. The selection's copy follows it.
    QString chosenInstruction();

private:
    void switched();
    void chooseStatistics();
    InstructionSelection instructionSelection() const;
    bool storable(const BuiltInstruction& built);
    void saveInstruction();
    void saveInstructionForAll();
    void loadInstruction();
    void deleteInstruction();
    void deleteInstructionForAll();
    // The buttons follow the chosen variable again.
    void chooseVariableAgain();

    CreationControls m_controls;
    QWidget* m_grouping;
    AnalysisSelection& m_selection;
    AnalysisPartsHost& m_host;
    bool m_on = false;
};

} // namespace vty::analysis
