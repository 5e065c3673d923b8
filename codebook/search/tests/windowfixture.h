#pragma once
// The window tests' set-up: the search codebook as the open database, its
// three tree types, the program's texts in the language a test asks for,
// scripted message boxes and a document opener that only records.
#include "searchfixture.h"

#include "browserwindows.h"
#include "documentopener.h"
#include "frmexplorer.h"
#include "openwindows.h"
#include "codebooksession.h"
#include "options.h"
#include "scriptedmessageservice.h"
#include "sharedstate.h"
#include "texttable.h"
#include "windowbook.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace vty::search::fixture {

class RecordingOpener : public vty::windows::DocumentOpener {
public:
    Result answer = Result::Opened;
    QStringList opened;
    Result open(const QString& path) override
    {
        opened << path;
        return answer;
    }
};

class WindowTest : public ::testing::Test {
protected:
    vty::services::ScopedSession scopedSession;

    void SetUp() override
    {
        env.db = makeCodebook(testName());
        env.views = viewTable();
        env.opts.fixedFont = "Courier New";
        env.opts.propFont = "Arial";
        vty::tree::setBrowserEnvironment(&env);
        setLanguage(0);
        env.opts.sortByPosition = false;
        vty::windows::setDocumentOpener(&opener);
        vty::windows::LastSearchText().clear();
    }
    void TearDown() override
    {
        vty::windows::OpenWindows::instance().unloadAllExcept({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        vty::windows::setDocumentOpener(nullptr);
        vty::windows::LastSearchText().clear();
        vty::tree::setBrowserEnvironment(nullptr);
    }

    void setLanguage(int language)
    {
        env.language = vty::ui::fromUiCode(language);
        vty::services::session().setLanguage(vty::ui::fromUiCode(language));
        vty::services::LoadTextTable();
    }

    // A browser window of the tree type, shown.
    vty::browser::frmExplorer* browser(int treeType)
    {
        vty::browser::frmExplorer* window = vty::browser::OpenBrowserWindow(treeType);
        window->resize(1000, 700);
        window->show();
        return window;
    }

    QStringList messages() const
    {
        QStringList texts;
        for (const auto& box : boxes.boxes())
            texts << box.text;
        return texts;
    }

    Environment env;
    vty::ui::ScriptedMessageService boxes;
    vty::ui::ScopedMessageService scopedBoxes{boxes};
    RecordingOpener opener;
};

} // namespace vty::search::fixture
