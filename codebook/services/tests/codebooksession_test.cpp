// The session in force: the services' free accessors read it, a scoped
// session starts fresh, and the session before it is back, untouched,
// when the scope ends.
#include "codebooksession.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace vty::services;
using namespace Qt::Literals::StringLiterals;

namespace {

// Marks every part of the session in force through the free accessors.
void markSessionInForce(const QString& mark, qint16 language)
{
    options().DataPath = mark;
    databaseOptions().VarGroupInfoName = mark;
    viewTable().clear();
    viewTable().append(ViewRow{mark, mark});
    session().setLanguage(vty::ui::fromUiCode(language));
    session().setErrorTrapping(true);
    ErrHandler().setAppTitle(mark);
    StudyDatabase().setDatabase(mark);
    CTextObject().setDatabaseName(mark);
}

void expectMarked(CodebookSession& marked, const QString& mark, vty::ui::Language language)
{
    EXPECT_EQ(marked.options().DataPath, mark);
    EXPECT_EQ(marked.codebook().options.VarGroupInfoName, mark);
    ASSERT_EQ(marked.codebook().views.rows().size(), 1);
    EXPECT_EQ(marked.codebook().views.rows().front().table, mark);
    EXPECT_EQ(marked.language(), language);
    EXPECT_TRUE(marked.errorTrapping());
    EXPECT_EQ(marked.errorHandler().AppTitle(), mark);
    EXPECT_EQ(marked.codebook().database.Database(), mark);
    EXPECT_EQ(marked.texts().DatabaseName(), mark);
}

} // namespace

TEST(CodebookSession, ScopedSessionIsFreshAndLeavesTheOuterOneAsItWas)
{
    ScopedSession outer;
    markSessionInForce(u"outer"_s, 1);
    expectMarked(outer.get(), u"outer"_s, vty::ui::Language::English);
    {
        ScopedSession inner;
        EXPECT_EQ(&session(), &inner.get());
        // Fresh: nothing of the outer session shows through the accessors.
        EXPECT_TRUE(options().DataPath.isEmpty());
        EXPECT_TRUE(databaseOptions().VarGroupInfoName.isEmpty());
        EXPECT_TRUE(viewTable().rows().isEmpty());
        EXPECT_EQ(vty::ui::uiCode(session().language()), 0);
        EXPECT_FALSE(session().errorTrapping());
        EXPECT_TRUE(ErrHandler().AppTitle().isEmpty());
        EXPECT_EQ(StudyDatabase().State(), 0);
        EXPECT_TRUE(CTextObject().DatabaseName().isEmpty());
        markSessionInForce(u"inner"_s, 0);
        expectMarked(inner.get(), u"inner"_s, vty::ui::Language::German);
    }
    EXPECT_EQ(&session(), &outer.get());
    expectMarked(outer.get(), u"outer"_s, vty::ui::Language::English);
    EXPECT_EQ(vty::ui::uiCode(session().language()), 1);
}

// Any code but 0 stands for English and reads back as 1; texts then come
// from the session's text table.
TEST(CodebookSession, LanguageCodesReadAsTheSessionsLanguage)
{
    struct Case {
        int code;
        vty::ui::Language language;
        qint16 readBack;
    };
    const Case cases[] = {
        {0, vty::ui::Language::German, 0},
        {1, vty::ui::Language::English, 1},
        {2, vty::ui::Language::English, 1},
    };
    for (const Case& c : cases) {
        ScopedSession scoped;
        session().setLanguage(vty::ui::fromUiCode(c.code));
        EXPECT_EQ(scoped->language(), c.language) << c.code;
        EXPECT_EQ(vty::ui::uiCode(session().language()), c.readBack) << c.code;
    }
}

TEST(CodebookSession, TheMainWindowIsForgottenWhenItCloses)
{
    ScopedSession scoped;
    auto* window = new QWidget;
    scoped->setMainWindow(window);
    EXPECT_EQ(session().mainWindow(), window);
    delete window;
    EXPECT_EQ(session().mainWindow(), nullptr);
}
