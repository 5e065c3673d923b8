// What the parts of the analysis window (selection, comparisons, codebook
// creation mode, run, batch) ask of the window that holds them: its pages,
// the keys after a message, the state that several parts read, and the
// session's open codebook, options and texts, which the window hands down
// (no part looks them up for itself).
#pragma once

#include "enginetypes.h"
#include "language.h"
#include "opencodebook.h"
#include "options.h"
#include "run/selectioncontrol.h"

#include <QString>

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
    // A run or a batch run has ended (the window may read the codebook
    // again, which it does not while they work).
    virtual void workEnded() = 0;
    // The next run computes anew.
    virtual void forceRecalculation() = 0;

    // The session's open codebook: its database (closed and naming no file
    // while none is open) and its database options.
    virtual services::OpenCodebook& openCodebook() = 0;
    // The user's options in force.
    virtual const services::OptionsRecord& options() const = 0;
    // The session's interface language, and the text to show in it for a
    // German text.
    virtual ui::Language language() const = 0;
    virtual QString text(const QString& german) const = 0;

    // The texts as a lookup for the plain classes the parts use.
    engines::TextLookup textLookup() const
    {
        return [this](const QString& german) { return text(german); };
    }
    // The open codebook's database; null while none is open.
    dao::Database* codebookDatabase() { return openCodebook().database.CurrentDatabase().get(); }
};

} // namespace vty::analysis
