/*
 * Answers the browser windows' questions about database, tree types, options, texts and language
 * from the session in force. The class stores nothing itself: each call asks the services again,
 * so a change of session takes effect at the next call. Errors go the other way, from the windows
 * to the session's handler, split by number into database errors and the rest.
 */
#include "servicesenvironment.h"

#include "codebooksession.h"
#include "ctrlprops.h"
#include "daoerror.h"
#include "dbengine.h"
#include "errhandler.h"

namespace vty::tree {

std::shared_ptr<vty::dao::Database> ServicesBrowserEnvironment::database() const
{
    auto db = vty::services::session().codebook().database.CurrentDatabase();
    // A database object that exists but is closed counts as none, so callers need to test only for
    // null.
    return db && db->isOpen() ? db : nullptr;
}

std::optional<services::ViewRow> ServicesBrowserEnvironment::treeType(int t) const
{
    // The row is handed out as a copy, so the caller holds no pointer into the view table.
    if (const services::ViewRow* row = services::session().codebook().views.find(t))
        return *row;
    return std::nullopt;
}

BrowserOptions ServicesBrowserEnvironment::options() const
{
    const vty::services::CodebookSession& current = vty::services::session();
    const auto& record = current.options();
    const auto& db = current.codebook().options;
    // The result is a snapshot merged from two sources: the variable group settings come from the
    // codebook's own options, the rest from the session's record. Later changes there do not reach
    // a copy already taken.
    BrowserOptions o;
    o.englishLanguage = record.EnglishLanguage;
    o.showVarGroupInfo = db.ShowVarGroupInfo;
    o.varGroupInfoName = db.VarGroupInfoName;
    o.varGroupInfoNameEnglish = db.VarGroupInfoNameEnglish;
    o.automaticVariableColumnWidth = record.AutomaticVariableColumnWidth;
    o.showCards = record.ShowCards;
    o.alignSBVTop = record.AlignSBVTop;
    o.assignListHeight = record.AssignListHeight;
    o.fixedFont = record.FixedFont;
    o.propFont = record.PropFont;
    o.sortByPosition = record.SortByPosition;
    o.databasePath = record.DatabasePath;
    o.databaseName = record.DatabaseName;
    o.questionnairePath = record.QuestionnairePath;
    o.spssPath = record.SPSSPath;
    return o;
}

ui::Language ServicesBrowserEnvironment::uiLanguage() const
{
    return vty::services::session().language();
}

QString ServicesBrowserEnvironment::getText(const QString& german) const
{
    return vty::services::GetText(german);
}

void ServicesBrowserEnvironment::reportError(const QString& tag, int number, const QString& description)
{
    vty::services::ErrTag scope(tag);
    // A failed query is reported as the recordset opener reports it: a read
    // that ended its wait for another program's lock as such, anything else
    // with the database engine's texts, in the database log.
    if (number >= 3000 && number < 4000) {
        const vty::dao::Errors& errors = vty::dao::DBEngine::instance().errors();
        // The newest error is the last in the collection. It is consulted only if its number
        // matches the reported one, so that an unrelated entry is not taken for this failure; once
        // the ended wait has been told, no second message follows.
        if (errors.count() > 0 && errors.item(errors.count() - 1).number == number
            && vty::services::tellEndedWait(errors.item(errors.count() - 1)))
            return;
        vty::services::session().errorHandler().HandleDBError(vty::services::LastDBError());
    } else
        vty::services::session().errorHandler().HandleError(number, description);
}

void ServicesBrowserEnvironment::localise(QWidget* window)
{
    vty::services::SetCtrlProps(window);
}

void useServicesEnvironment()
{
    // Static, because the pointer handed over on the next line must stay valid after this function
    // returns.
    static ServicesBrowserEnvironment environment;
    setBrowserEnvironment(&environment);
}

} // namespace vty::tree
