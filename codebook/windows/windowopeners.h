#pragma once
// How the main window's commands open the windows of other modules. The
// module that owns a window sets its entry at start-up (or a test sets a
// stand-in); an entry that is not set makes its command do nothing.
#include <QString>
#include <functional>
#include <optional>
#include <utility>

class QWidget;

namespace vty::windows {

class AnalysisWindow;
class StudyListWindow;

struct WindowOpeners {
    // OpenBrowserWindow: a new browser window for the tree type 1..9,
    // numbered, filled, shown and brought to the front.
    std::function<void(int treeType)> openBrowserWindow;
    // ShowDescription: index 0 the database description (one window), 1..9
    // a new description window of that tree type, positioned at the node of
    // activeChild when that is a browser window of the same tree type.
    std::function<void(int index, QWidget* activeChild)> showDescription;
    // A new analysis window, loaded but not shown (it must also be a QWidget).
    std::function<AnalysisWindow*()> createAnalysisWindow;
    // A new questionnaire / data-set window, loaded with its study list.
    std::function<StudyListWindow*(QWidget* owner)> createQuestionnaireWindow;
    std::function<StudyListWindow*(QWidget* owner)> createDataSetWindow;
    // The search window "frmFind", modeless, brought to the front.
    std::function<void()> showSearchWindow;
    // Quick search and find next of the Edit menu.
    std::function<void(QWidget* activeChild)> quickSearch;
    std::function<void(QWidget* activeChild)> findNext;
    // The tree edits of the Edit menu (the main window only enables them).
    std::function<void(QWidget* activeChild)> deleteEntry;
    std::function<void(QWidget* activeChild)> newEntry;
    std::function<void(QWidget* activeChild)> renameEntry;
    std::function<void(QWidget* activeChild)> editDescription;
    std::function<void(QWidget* activeChild)> showPosition;
    // The modal dialogs, owned by the main window.
    std::function<void(QWidget* owner)> showOptionsDialog;
    std::function<void(QWidget* owner)> showGraphicOptionsDialog;
    // The chart options for the chart of one analysis window (its number),
    // shown modally without an owner; the dialog reads the window's chart
    // and the part selected in it itself.
    std::function<void(const QString& analysisWindowNumber)> showGraphicOptionsForChart;
    // The choice of descriptive statistics for the options (the statistics
    // dialog with no analysis window behind it), shown modally over owner
    // and preset from the option's bit set and digits: the chosen bit set
    // and digits on OK, nothing on Cancel.
    std::function<std::optional<std::pair<qint32, QString>>(QWidget* owner, qint32 descriptives, const QString& digits)>
        chooseDescriptives;
    // The print dialog, prepared from the active child window.
    std::function<void(QWidget* owner, QWidget* activeChild)> showPrintDialog;
};

// The program's openers.
WindowOpeners& windowOpeners();

} // namespace vty::windows
