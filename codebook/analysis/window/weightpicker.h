// The weight of the selection page: none, the study's representative or
// household weight, or a variable of the user's choice from the study's
// variables.
#pragma once

#include "queries/codebookcatalog.h"
#include "selectionpage.h"
#include "stores/analysisinstruction.h"
#include "stores/comparisonentry.h"

#include <QObject>

#include <functional>

namespace vty::analysis {

class WeightPicker : public QObject {
    Q_OBJECT
public:
    // The options, in the order the page shows them.
    enum Option { None = 0, Representative = 1, Household = 2, User = 3 };

    struct Events {
        std::function<void()> changed;         // an option or the user's weight was chosen
        std::function<void()> variableChanged; // another weight variable: the next run computes anew
    };

    WeightPicker(const WeightControls& controls, Events events);

    // The study's variables, the user's weight chosen from them; none chosen.
    void listVariables(const QStringList& names, const QStringList& labels, const QStringList& entries);
    void clearVariable();
    // The study's two weights: each shown with its option while the study
    // has it, their names only while `namesShown`.
    void showStudyWeights(const StudyRecord& study, bool namesShown);
    // What each kind of analysis offers: the user's weight always, a
    // comparison none of the study's weights.
    void offerUserWeight();
    void offerForComparison();

    // The checked option, or none (0).
    int choice() const;
    void setChoice(int choice);
    QString representative() const;
    QString household() const;
    // The user-weight picker's text "name: label".
    QString userText() const;
    // The weight variable of a pass and the weight field of a stored table:
    // the study weight's name, or the user weight's name before the first ":".
    QString variable() const;
    // The variable `name` as the user's weight; with `selectOption` its option too.
    void chooseUserWeight(const QString& name, bool selectOption);

    // The instruction commands: the checked option (-1 none), the entries of
    // the user-weight picker, and an instruction's weight applied.
    int checkedOption() const;
    QStringList userEntries() const;
    void apply(AnalysisInstruction::Weight weight, const QString& weightVariable, const QStringList& userEntries);
    // A clicked comparison entry's weight.
    void restore(const RestoredChoice& restored);

    // The control a message about the weight is about.
    QWidget* control() const;

private:
    void connectControls();
    void optionClicked(int index);
    void userWeightClicked(int index, bool selectOption);
    void chooseListed(int index, bool selectOption);

    WeightControls m_controls;
    Events m_events;
};

} // namespace vty::analysis
