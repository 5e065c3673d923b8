// What the parts of the analysis window (selection, comparisons, codebook
// creation mode, run, batch) ask of the window that holds them: its pages,
// the keys after a message, and the state that several parts read.
#pragma once

#include "selectioncontrol.h"

class QWidget;

namespace vty::analysis {

class AnalysisPartsHost {
public:
    virtual ~AnalysisPartsHost() = default;

    // The window itself: the owner of its dialogs, the font it measures with.
    virtual QWidget& windowWidget() = 0;
    // 0 the selection page, 1 the table, 2 the chart.
    virtual int shownPage() const = 0;
    // Shows the page as a click on its tab does (the run included).
    virtual void showPage(int page) = 0;
    // The shown page is switched to anew (its result computed again).
    virtual void showPageAgain() = 0;
    // After a message: the control of the selection page it was about gets
    // the keys (not during a batch), and with it this window.
    virtual void giveKeysTo(SelectionControl about) = 0;
    // The selection page is shown first.
    virtual void backToSelection(SelectionControl about) = 0;
    // True while a batch run works through a study: nothing is asked.
    virtual bool batchRun() const = 0;
    // The next run computes anew.
    virtual void forceRecalculation() = 0;
};

} // namespace vty::analysis
