// The main window's view and description commands open the browser windows
// inside the main window, on the sample codebook and on a generated codebook
// of 10,000 variables.
#include "browserwindows.h"
#include "codebooksession.h"
#include "defaultdatabase.h"
#include "descriptionwindows.h"
#include "frmexplorer.h"
#include "frmmain.h"
#include "programservices.h"
#include "registryoptions.h"
#include "samplegenerator.h"
#include "scriptedmessageservice.h"
#include "searchwindows.h"
#include "programinfo.h"
#include "testenv.h"
#include "texttable.h"
#include "windowbook.h"

#include <QCoreApplication>
#include <QFile>
#include <QMdiSubWindow>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace vty;

namespace {

using mainwindow::test::makeDefaultDatabase;

// The caller owns the returned window and must have written the default database first. Text
// table, browser windows and search windows are set up before the main window is made, because the
// tests expect a study browser to be open as soon as this returns.
std::unique_ptr<QWidget> openMainWindow()
{
    services::LoadTextTable();
    browser::installBrowserWindows();
    search::installSearchWindows();
    std::unique_ptr<QWidget> created(mainwindow::createMainWindow());
    created->resize(1200, 800);
    created->show();
    return created;
}

} // namespace

TEST(MainWindowOpensBrowserWindows, OnTheSampleCodebook)
{
    // Locals go in reverse order, also when an ASSERT returns early: first the main window, then
    // the scoped message service, then the `boxes` it refers to, and the session last. Keep this
    // order of declaration.
    services::ScopedSession fresh;
    ui::ScriptedMessageService boxes;
    ui::ScopedMessageService scoped(boxes);
    const QString folder = test::scratchDir(QStringLiteral("sample"));
    ASSERT_TRUE(QFile::copy(services::resourceFolder() + QStringLiteral("/sample/Sample.trvx"),
                            folder + QStringLiteral("/Sample.trvx")));
    makeDefaultDatabase(folder, QStringLiteral("Sample.trvx"));
    auto created = openMainWindow();
    auto* main = dynamic_cast<mainwindow::frmMain*>(created.get());
    ASSERT_TRUE(main);

    // The sample asks for its study browser at start.
    ASSERT_EQ(browser::browserWindowsOfType(1).size(), 1u);
    main->mnuViewExplorers_Click(2);
    main->mnuViewExplorers_Click(2);
    const auto topics = browser::browserWindowsOfType(2);
    ASSERT_EQ(topics.size(), 2u);
    // Two calls give two windows, not one brought to the front again; the second one carries its
    // number in the German title.
    EXPECT_EQ(topics[1]->windowTitle(), QStringLiteral("Themen 2"));
    EXPECT_EQ(tree::browserWindowCount().count(2), 2);
    // A QMdiSubWindow as parent shows that the browser lies inside the main window and is no
    // window of its own.
    EXPECT_TRUE(qobject_cast<QMdiSubWindow*>(topics[0]->parentWidget()));
    EXPECT_GT(topics[0]->nodesInFillOrder().size(), 10u);
    const QString category = topics[0]->nodesInFillOrder()[2].key;
    topics[0]->Update_Listview(category, false);
    EXPECT_GT(topics[0]->listItems().size(), 0);
    EXPECT_EQ(topics[0]->columnKeys().size(), 6); // the sample shows its question groups

    // The description command is given only the tree type, so the node is chosen and the tree
    // focused beforehand.
    topics[0]->selectNode(category);
    topics[0]->focusTree();
    main->mnuViewDescriptions_Click(2);
    ASSERT_EQ(search::openDescriptionWindows().size(), 1u);
    EXPECT_EQ(tree::descriptionWindowCount().count(2), 1);

    // A picture is written only if the variable is set: out.png becomes out-main.png, and a path
    // without ".png" is used unchanged.
    const QString shot = qEnvironmentVariable("VTY_BROWSER_SCREENSHOT");
    if (!shot.isEmpty()) {
        QCoreApplication::processEvents();
        EXPECT_TRUE(main->grab().save(QString(shot).replace(QStringLiteral(".png"), QStringLiteral("-main.png"))));
    }
    created.reset(); // closing the main window unloads its child windows
    // `main` and `topics` dangle from here on, so the check reads the global counters instead of
    // the windows.
    EXPECT_EQ(tree::browserWindowCount().count(2), 0);
    EXPECT_EQ(tree::browserWindowCount().count(1), 0);
}

TEST(MainWindowOpensBrowserWindows, OnAGeneratedCodebookOf10000Variables)
{
    services::ScopedSession fresh;
    ui::ScriptedMessageService boxes;
    ui::ScopedMessageService scoped(boxes);
    samplegen::SampleOptions options;
    options.outDir = test::scratchDir(QStringLiteral("large"));
    options.studies = 2;
    options.variables = 10000;
    options.cases = 5;
    const auto files = samplegen::generateSample(options);
    makeDefaultDatabase(options.outDir, QStringLiteral("Sample.trvx"));
    auto created = openMainWindow();
    auto* main = dynamic_cast<mainwindow::frmMain*>(created.get());
    ASSERT_TRUE(main);
    const auto studies = browser::browserWindowsOfType(1);
    ASSERT_EQ(studies.size(), 1u);
    QString study;
    // There is no break, so the last study in fill order wins: with AS1 and AS2 it is AS2.
    for (const auto& node : studies[0]->nodesInFillOrder())
        if (node.key.startsWith(QStringLiteral("AS")))
            study = node.key;
    ASSERT_FALSE(study.isEmpty());
    studies[0]->Update_Listview(study, false);
    // More than half of the 10,000 generated variables must be listed for this one study.
    EXPECT_GT(studies[0]->listItems().size(), 5000);
    main->mnuViewExplorers_Click(3);
    EXPECT_EQ(browser::browserWindowsOfType(3).size(), 1u);
    created.reset();
}
