// Tests write their texts as plain literals.
#undef QT_NO_CAST_FROM_ASCII
#include "fakes.h"
#include "toolbarlayout.h"

#include <gtest/gtest.h>

using namespace vty::mainwindow;
using vty::mainwindow::test::view;

namespace {

// Separators appear in the text as "|", so the expected strings check their places too, and two in
// a row show as "| |".
QString keysOf(const ToolbarLayout& layout)
{
    return layout.keys().join(QLatin1Char(' '));
}

} // namespace

TEST(ToolbarLayout, ThreeTreeTypesWithOneDescription)
{
    ToolbarInputs in;
    in.views = {view("Studien", "1"), view("Themen", "2", "Themenbeschreibung"), view("Orte", "2")};
    const ToolbarLayout layout = buildToolbarLayout(in);
    EXPECT_EQ(keysOf(layout), QStringLiteral("ODB DBD | EXPL1 EXPL2 EXPL3 | DESC2 | A F SPSS | D | E | V VV | SCON | EL "
                                             "| O | | H"));
    // Two buttons and a separator, three tree types, another separator and one description: 3 + 3
    // + 1 + 1 = 8, here the position of DESC2.
    EXPECT_EQ(layout.c, 8);
    EXPECT_EQ(layout.buttons.size(), 28);
    // Positions count from 1 and include the separators, so the last button's index equals the
    // size.
    EXPECT_EQ(layout.index(QStringLiteral("H")), 28);
    EXPECT_EQ(layout.index(QStringLiteral("DESC2")), 8);
    // 0 stands for a key the toolbar lacks. Every lookup into buttons subtracts 1, so it must use
    // a key that is present.
    EXPECT_EQ(layout.index(QStringLiteral("DESC1")), 0);
    const ToolbarButton& desc = layout.buttons[layout.index(QStringLiteral("DESC2")) - 1];
    EXPECT_EQ(desc.toolTip, QStringLiteral("Themenbeschreibung"));
    EXPECT_EQ(desc.picture, 13);
    EXPECT_EQ(layout.buttons[layout.index(QStringLiteral("EXPL3")) - 1].picture, 5);
    EXPECT_EQ(layout.buttons[layout.index(QStringLiteral("SPSS")) - 1].picture, 32);
    EXPECT_EQ(layout.buttons[layout.index(QStringLiteral("H")) - 1].picture, 31);
}

TEST(ToolbarLayout, NoDatabaseGivesTheFixedButtonsOnly)
{
    const ToolbarLayout layout = buildToolbarLayout(ToolbarInputs{});
    EXPECT_EQ(keysOf(layout), QStringLiteral("ODB DBD | | | A F SPSS | D | E | V VV | SCON | EL | O | | H"));
    // With no views the two separators around the empty group remain: 3 + 0 + 1 + 0 = 4, and the
    // fixed tail of 20 entries ends at 24.
    EXPECT_EQ(layout.c, 4);
    EXPECT_EQ(layout.buttons.size(), 24);
}

TEST(ToolbarLayout, NineTreeTypesEndAtCPlusTwenty)
{
    ToolbarInputs in;
    // Only the odd types get a description, so DESC1, DESC3, DESC5, DESC7 and DESC9 make five
    // buttons.
    for (int i = 1; i <= 9; ++i)
        in.views.append(view(QStringLiteral("T%1").arg(i), "2", i % 2 ? QStringLiteral("D%1").arg(i) : QString()));
    const ToolbarLayout layout = buildToolbarLayout(in);
    // 3 + 9 + 1 = 13 entries before the descriptions, then the five of them.
    EXPECT_EQ(layout.c, 13 + 5);
    EXPECT_EQ(layout.buttons.size(), layout.c + 20);
    EXPECT_EQ(layout.index(QStringLiteral("EXPL9")), 12);
    EXPECT_EQ(layout.buttons[layout.index(QStringLiteral("DESC9")) - 1].picture, 20);
}

TEST(ToolbarLayout, ToolTipsFollowTheUiLanguageAndTogglesTheirOptions)
{
    ToolbarInputs in;
    in.views = {view("Studien", "1", "Studienbeschreibung")};
    in.uiLanguage = vty::ui::Language::English;
    in.showCards = true;
    // The added star marks a text that went through this lookup; the tree types' tips below carry
    // "(en)" and no star, so they come from the views instead.
    in.getText = [](const QString& german) {
        return german == QLatin1String("Hilfe") ? QStringLiteral("Help") : german + QStringLiteral("*");
    };
    const ToolbarLayout layout = buildToolbarLayout(in);
    const auto tip = [&](const char* key) { return layout.buttons[layout.index(QLatin1String(key)) - 1].toolTip; };
    EXPECT_EQ(tip("EXPL1"), QStringLiteral("Studien (en)"));
    EXPECT_EQ(tip("DESC1"), QStringLiteral("Studienbeschreibung (en)"));
    EXPECT_EQ(tip("H"), QStringLiteral("Help"));
    EXPECT_EQ(tip("ODB"), QStringLiteral("Datenbank öffnen*"));
    // showCards presses SCON alone; EL stays raised because its own option is left at the default.
    EXPECT_TRUE(layout.buttons[layout.index(QStringLiteral("SCON")) - 1].pressed);
    EXPECT_FALSE(layout.buttons[layout.index(QStringLiteral("EL")) - 1].pressed);
}

// A view key is the exact prefix, case included, followed by a single digit; 0 means no tree type,
// so "EXPL12" is refused rather than read as 1 or 12.
TEST(ToolbarLayout, ViewKeysGiveTheirTreeType)
{
    EXPECT_EQ(viewKeyNumber(QStringLiteral("EXPL4"), QStringLiteral("EXPL")), 4);
    EXPECT_EQ(viewKeyNumber(QStringLiteral("DESC9"), QStringLiteral("DESC")), 9);
    EXPECT_EQ(viewKeyNumber(QStringLiteral("DESC0"), QStringLiteral("DESC")), 0);
    EXPECT_EQ(viewKeyNumber(QStringLiteral("expl1"), QStringLiteral("EXPL")), 0);
    EXPECT_EQ(viewKeyNumber(QStringLiteral("EXPL12"), QStringLiteral("EXPL")), 0);
}
