// A crafted codebook whose variable table is an endless view: a click on a
// study runs the variable list's statement, which never ends by itself. The
// progress window shows its running time with Cancel; Cancel stops the
// statement, and its error box stays open and answerable while the progress
// window goes. Nothing crashes, and the list stays empty.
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
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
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

// Lets events run until the progress window has gone (a bound against a
// window that never goes, not a measure of time).
bool progressWindowGoes()
{
    const QDeadlineTimer bound(20000);
    while (services::processWindow().isVisible() && !bound.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return !services::processWindow().isVisible();
}

} // namespace

TEST(EndlessVariableView, CancelInTheProgressWindowEndsWithTheErrorBox)
{
    const QString codebook = test::craftedSample(u"endless"_s, kEndlessVariableTable);
    mainwindow::test::makeDefaultDatabase(QFileInfo(codebook).absolutePath(), u"Sample.trvx"_s);
    services::session().setLanguage(vty::ui::Language::English);
    services::LoadTextTable();
    services::installLongStatementHandler();
    browser::installBrowserWindows();
    search::installSearchWindows();
    std::unique_ptr<QWidget> main;
    {
        ui::ScriptedMessageService quiet; // the start shows nothing to answer
        ui::ScopedMessageService scoped(quiet);
        main.reset(mainwindow::createMainWindow());
        main->resize(1200, 800);
        main->show();
    }
    const auto studies = browser::browserWindowsOfType(1);
    ASSERT_EQ(studies.size(), 1u);
    browser::frmExplorer* browserWindow = studies[0];
    QTreeWidget* tree = browser::test::treeOf(browserWindow);
    QTreeWidgetItem* study = browser::test::nodeOf(browserWindow, u"AS2014"_s);
    ASSERT_TRUE(study);
    tree->scrollToItem(study);
    QApplication::processEvents();

    // The user presses Cancel where it shows, then reads the error box and
    // answers it only after the progress window has gone.
    services::test::SeenProgress progress;
    services::test::pressCancelWhenShown(progress);
    QString boxText;
    bool progressGone = false;
    const auto answerBox = [&] {
        QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        boxText = box->text();
        EXPECT_NE(box->parentWidget(), &services::processWindow());
        progressGone = progressWindowGoes();
        ASSERT_TRUE(box) << "the error box went with the progress window";
        test::clickWhereShown(box->button(QMessageBox::Ok));
    };
    QTimer boxWatch;
    QObject::connect(&boxWatch, &QTimer::timeout, [&] {
        if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxWatch.stop();
            answerBox();
        }
    });
    boxWatch.start(20);
    ASSERT_TRUE(test::userClick(tree->viewport(), tree->visualItemRect(study).center()));

    EXPECT_TRUE(progress.text.startsWith(u"The query has been running for "_s)) << progress.text.toStdString();
    EXPECT_TRUE(progress.modal);
    EXPECT_TRUE(boxText.contains(u"Operation canceled by user."_s)) << boxText.toStdString();
    EXPECT_TRUE(progressGone);
    EXPECT_TRUE(browserWindow->listItems().empty());
    main.reset();
    services::StudyDatabase().CloseDatabase();
}
