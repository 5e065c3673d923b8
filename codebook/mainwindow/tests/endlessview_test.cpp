// A crafted codebook whose variable table is an endless view: a click on a
// study runs the variable list's statement, which never ends by itself. The
// progress window shows its running time with Cancel; Cancel stops the
// statement quietly (the user's own Cancel is no fault to report: no box
// shows), and the progress window goes. Nothing crashes, and the list stays
// empty. (A box that follows a wait, and stays answerable while the progress
// window goes, is the lock test's: codebooklock_test.)
#include "browserwindows.h"
#include "codebooksession.h"
#include "../../browser/tests/explorercontrols.h"
#include "../../services/tests/cancelwhenshown.h"
#include "craftedsample.h"
#include "defaultdatabase.h"
#include "frmexplorer.h"
#include "frmmain.h"
#include "programservices.h"
#include "scriptedmessageservice.h"
#include "searchwindows.h"
#include "smalldialogs.h"
#include "statementprogress.h"
#include "studydatabase.h"
#include "texttable.h"
#include "userclick.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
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

TEST(EndlessVariableView, CancelInTheProgressWindowEndsTheStatementQuietly)
{
    const QString codebook = test::craftedSample(u"endless"_s, kEndlessVariableTable);
    mainwindow::test::makeDefaultDatabase(QFileInfo(codebook).absolutePath(), u"Sample.trvx"_s);
    services::session().setLanguage(vty::ui::Language::English);
    services::LoadTextTable();
    services::installLongStatementHandler();
    browser::installBrowserWindows();
    search::installSearchWindows();
    std::unique_ptr<QWidget> main = mainwindow::test::startMainWindow();
    const auto studies = browser::browserWindowsOfType(1);
    ASSERT_EQ(studies.size(), 1u);
    browser::frmExplorer* browserWindow = studies[0];
    QTreeWidget* tree = browser::test::treeOf(browserWindow);
    QTreeWidgetItem* study = browser::test::nodeOf(browserWindow, u"AS2014"_s);
    ASSERT_TRUE(study);
    tree->scrollToItem(study);
    QApplication::processEvents();

    // The user presses Cancel where it shows; a box, were one to show, is
    // noted and answered.
    services::test::SeenProgress progress;
    services::test::pressCancelWhenShown(progress);
    QStringList boxTexts;
    QTimer boxWatch;
    QObject::connect(&boxWatch, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxTexts << box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    boxWatch.start(20);
    ASSERT_TRUE(test::userClick(tree->viewport(), tree->visualItemRect(study).center()));

    EXPECT_TRUE(progress.text.startsWith(u"The query has been running for "_s)) << progress.text.toStdString();
    EXPECT_TRUE(progress.modal);
    EXPECT_TRUE(services::test::progressWindowGoes());
    EXPECT_EQ(boxTexts.join(u'\n').toStdString(), "");
    EXPECT_TRUE(browserWindow->listItems().empty());
    main.reset();
    services::StudyDatabase().CloseDatabase();
}
