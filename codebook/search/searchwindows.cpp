/*
 * Stores a function for each command in the shared windowOpeners object, so code that knows only
 * that object can open the windows of this module.
 */
#include "searchwindows.h"

#include "descriptionwindows.h"
#include "frmfind.h"
#include "frmstudylist.h"
#include "quicksearch.h"
#include "windowopeners.h"

namespace vty::search {

void installSearchWindows()
{
    auto& openers = vty::windows::windowOpeners();
    openers.showDescription = [](int index, QWidget* activeChild) { ShowDescription(index, activeChild); };
    openers.showSearchWindow = [] { frmFind::showSearchWindow(); };
    openers.quickSearch = [](QWidget* activeChild) { mnuSuchen_Click(activeChild); };
    openers.findNext = [](QWidget* activeChild) { mnuWeitersuchen_Click(activeChild); };
    // The return type is written out so that the frmStudyList pointer is handed on as a
    // StudyListWindow pointer. The questionnaire and data-set openers create the same class and
    // differ only in the document kind.
    openers.createQuestionnaireWindow = [](QWidget* owner) -> vty::windows::StudyListWindow* {
        return new frmStudyList(StudyDocument::Questionnaire, owner);
    };
    openers.createDataSetWindow = [](QWidget* owner) -> vty::windows::StudyListWindow* {
        return new frmStudyList(StudyDocument::DataSet, owner);
    };
}

} // namespace vty::search
