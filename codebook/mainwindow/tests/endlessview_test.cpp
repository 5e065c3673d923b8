// A crafted codebook whose variable table is an endless view: the variable
// list's statement would never end by itself. The program refuses the
// codebook when it opens it at start, with one plain message in the
// interface language: no browser window opens and no statement runs. (The
// progress window with Cancel for a statement that runs long is the long
// read's test, analysis/tests/longread_test; for a wait, codebooklock_test.)
#include "browserwindows.h"
#include "codebooksession.h"
#include "../../services/tests/cancelwhenshown.h"
#include "craftedsample.h"
#include "defaultdatabase.h"
#include "programservices.h"
#include "scriptedmessageservice.h"
#include "searchwindows.h"
#include "statementprogress.h"
#include "studydatabase.h"
#include "texttable.h"

#include <QApplication>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>

using namespace vty;
using namespace Qt::Literals::StringLiterals;

namespace {

// tkey_Variable becomes a view whose first row never comes: its condition
// counts an endless recursive query.
const QString kEndlessVariableTable =
    u"ALTER TABLE tkey_Variable RENAME TO tkey_VariableRows;"
    u"CREATE VIEW tkey_Variable AS SELECT * FROM tkey_VariableRows WHERE "
    u"(WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c) > 0;"_s;

} // namespace

TEST(EndlessVariableView, TheCodebookIsRefusedAtStartAndTheStatementNeverRuns)
{
    const QString codebook = test::craftedSample(u"endless"_s, kEndlessVariableTable);
    mainwindow::test::makeDefaultDatabase(QFileInfo(codebook).absolutePath(), u"Sample.trvx"_s);
    services::session().setLanguage(vty::ui::Language::English);
    services::LoadTextTable();
    services::installLongStatementHandler();
    browser::installBrowserWindows();
    search::installSearchWindows();
    // A progress window, were one to show, is noted and cancelled.
    services::test::SeenProgress progress;
    services::test::pressCancelWhenShown(progress, vty::test::Shows::Maybe);
    ui::ScriptedMessageService boxes;
    std::unique_ptr<QWidget> main;
    {
        ui::ScopedMessageService scoped(boxes);
        main.reset(mainwindow::createMainWindow());
        main->resize(1200, 800);
        main->show();
        QApplication::processEvents();
    }
    QStringList said;
    for (const auto& box : boxes.boxes())
        said << box.text;
    EXPECT_EQ(said, QStringList{u"The codebook database %1 holds tkey_Variable as a view, not as a table, and is not opened."_s.arg(codebook)});
    EXPECT_TRUE(progress.text.isEmpty()) << "no statement ran long: " << progress.text.toStdString();
    EXPECT_TRUE(browser::browserWindowsOfType(1).empty());
    EXPECT_EQ(services::StudyDatabase().State(), 0);
    main.reset();
}
