// The selection of the analysis window: the study and one or two variables,
// as the pickers of the selection page show them, with what the codebook
// lists for them (studies, the study's variables); the kind, weight and
// filter pickers; and the hidden selection fields the run reads.
#pragma once

#include "filterpicker.h"
#include "kindpicker.h"
#include "queries/codebookcatalog.h"
#include "results/resulttitle.h"
#include "run/analysisrun.h"
#include "run/selectioncontrol.h"
#include "selectionpage.h"
#include "stores/analysisinstruction.h"
#include "stores/comparisonentry.h"
#include "stores/resultstore.h"
#include "weightpicker.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vty::analysis {

// The hidden selection fields: what the pickers chose, as the run reads it.
struct SelectionFields {
    QString dtTable, dtField, dtMissing;    // the first variable
    QString dtTable2, dtField2, dtMissing2; // the second variable
    QString dtYear, dtVarGroup;             // of the last variable chosen
    QString dtCriteria;                     // the chosen part's criterion
    QString dtDesc, dtDescDigits;           // the window's own choice of statistics
};

class AnalysisSelection : public QObject {
    Q_OBJECT
public:
    using Kind = KindPicker::Kind;

    // What the selection tells the rest of the window.
    struct Events {
        std::function<void()> pickerUsed;          // a variable picker or the comparison kind was used
        std::function<void()> weightOrFilterChanged;
        std::function<void()> kindChosen;
        std::function<void(const VariableRecord&)> variableChosen;
        std::function<void()> weightVariableChanged; // the next run computes anew
        std::function<bool()> selectionPageShown;
    };

    AnalysisSelection(const KindControls& kind, const PickerControls& pickers, const FilterControls& filter,
                      const WeightControls& weight, Events events);

    // The codebook's catalog (none while no codebook is open) and the
    // language of the pickers' texts; then the studies are listed.
    void setCatalog(std::unique_ptr<CodebookCatalog> catalog) { m_catalog = std::move(catalog); }
    CodebookCatalog* catalog() const { return m_catalog.get(); }
    void setEnglishContents(bool english) { m_englishContents = english; }
    bool englishContents() const { return m_englishContents; }
    void listStudies();
    // The catalog of the file another program put in the codebook's place:
    // the studies are listed again, and the study, the variables, the
    // weight, the filter and the window's own statistics chosen are chosen
    // again by key. False when that file lacks the study or a variable
    // chosen.
    bool readCatalogAgain(std::unique_ptr<CodebookCatalog> catalog);
    // The state of a new window's filter: none, and no parts before a study.
    void startUp() { m_filter.startUp(); }

    // Study.
    std::optional<QString> findStudy(const QString& studyNo) const;
    void setStudy(const QString& studyNo);
    QString currentStudy() const;
    // The study whose variables the pickers list.
    QString variablesStudy() const { return m_variablesStudy; }

    // Variables.
    std::optional<QString> findVariable(const QString& name) const;
    std::optional<QString> firstVariable() const;
    const VariableRecord* variableNamed(const QString& name) const;
    // The variable's group in the contents language ("" without one).
    QString groupName(const VariableRecord& v) const;
    const std::vector<VariableRecord>& variables() const { return m_variables; }
    // The record of the variable in the name picker, or nothing.
    const VariableRecord* chosenRecord() const { return variableNamed(variableName()); }
    // The stored instruction the codebook now holds for the chosen variable,
    // and for every variable of the study.
    void setChosenInstruction(const QString& instruction);
    void setInstructionOfAll(const QString& instruction);
    // Choosing a variable reads its record as the codebook holds it now.
    void chooseVariable(const QString& name, bool fromNamePicker);
    void chooseVariable2(const QString& name);
    QString variableName() const;   // the name picker's text
    QString variable2Name() const;
    QString variableEntry() const;  // "name: label"
    QString variable2Entry() const;
    bool hasVariable() const { return !m_fields.dtTable.isEmpty() && !m_fields.dtField.isEmpty(); }
    // The chosen variable's key; nothing while none is chosen.
    std::optional<VariableKey> chosenVariable() const;
    bool hasSecondVariable() const { return !m_fields.dtTable2.isEmpty() && !m_fields.dtField2.isEmpty(); }

    // Weight and filter.
    WeightPicker& weight() { return m_weight; }
    const WeightPicker& weight() const { return m_weight; }
    const FilterPicker& filter() const { return m_filter; }
    // The study's weights: each shown with its option while the study has
    // it, their names while the selection page shows.
    void refreshWeights();
    // The weight and filter the pickers show.
    WeightFilterChoice weightFilterChoice() const;
    // A clicked comparison entry's study, variable, weight and filter.
    void restore(const ComparisonItem& item);

    // Kind.
    KindPicker& kind() { return m_kind; }
    const KindPicker& kind() const { return m_kind; }
    // The pickers and weights the chosen kind offers.
    void showPickersOfKind();

    // The run's view of the selection.
    SelectionFields fields() const;
    PassSelection currentPass() const;
    // The selection's part of the result title.
    TitleInput titleInput() const;
    // The statistics of descriptives the window chose.
    void setStatistics(const QString& mask, const QString& digits);
    // The missing values of the window's run (sMissing).
    QString windowMissing() const { return m_sMissing; }
    void setWindowMissing(const QString& missing) { m_sMissing = missing; }
    void restoreWindowMissing() { m_sMissing = m_fields.dtMissing; }

    // The instruction commands: what the pickers hold, and an instruction
    // known to fit applied whole.
    InstructionSelection instructionSelection() const;
    InstructionContext instructionContext() const;
    void applyInstruction(const AnalysisInstruction& instruction, const InstructionContext& context);

    // The control a message about a choice is about.
    QWidget* control(SelectionControl about) const;

private:
    void connectControls();
    // The listed study of that number (in any case), or none.
    const StudyRecord* listedStudy(const QString& studyNo) const;
    void studyClicked(const QString& studyNo);
    void loadVariables(const QString& studyNo);
    const VariableRecord* readVariableAgain(const QString& name);
    void groupingClicked();

    PickerControls m_pickers;
    Events m_events;
    KindPicker m_kind;
    WeightPicker m_weight;
    FilterPicker m_filter;

    std::unique_ptr<CodebookCatalog> m_catalog;
    bool m_englishContents = false;
    std::vector<StudyRecord> m_studies;
    std::vector<VariableRecord> m_variables;
    QString m_variablesStudy; // the study whose variables the pickers list
    SelectionFields m_fields; // all but the part's criterion, which the filter holds
    QString m_sMissing;
};

} // namespace vty::analysis
