// The print dialog offscreen: its texts in both languages, the offer filled
// in, the language boxes, and OK handing the request to a print control.
#include "codebooksession.h"
#include "ctrlprops.h"
#include "frmprint.h"
#include "options.h"
#include "printerctl.h"
#include "programinfo.h"
#include "scriptedmessageservice.h"
#include "testenv.h"
#include "texttable.h"
#include "views.h"
#include "windowopeners.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace vty::printing;
using namespace vty::services;

namespace {

// Gives each test its own session, recorded message boxes and known options, so that no test
// depends on what another one left in the shared state.
class PrintDialog : public ::testing::Test {
protected:
    ScopedSession scopedSession;
    vty::ui::ScriptedMessageService boxes;
    // Refers to boxes and must therefore be declared after it: members are destroyed in reverse
    // order, so the recorder outlives this scope.
    vty::ui::ScopedMessageService scopedBoxes{boxes};
    // A copy taken before the test body runs; TearDown writes it back, because a test may replace
    // an opener with a lambda that refers to its own locals.
    vty::windows::WindowOpeners savedOpeners = vty::windows::windowOpeners();

    void SetUp() override
    {
        // Tree type 1 is the study tree and 2 the category tree with the topics.
        viewTable() = twoViews();
        options().ZoomFactor = 100;
        options().FontSize = 10;
        options().PropFont = QStringLiteral("Arial");
    }
    void TearDown() override
    {
        vty::windows::windowOpeners() = savedOpeners;
    }
    // Finds a child by object name and, when index is not negative, by its ctrlIndex property,
    // which tells apart controls that share a name such as "opt1". The result is null when nothing
    // matches, and the tests use it unchecked, so a renamed control crashes the test instead of
    // failing it.
    template <typename T>
    static T* control(QWidget& dialog, const char* name, int index = -1)
    {
        // A widget without the property reads as index 0, since an invalid QVariant converts to 0.
        for (T* widget : dialog.findChildren<T*>(QString::fromLatin1(name)))
            if (index < 0 || widget->property("ctrlIndex").toInt() == index)
                return widget;
        return nullptr;
    }
    // A browser on the category tree with node "B17" and no list entry. The offer therefore has
    // the kinds 0, 4 and 9, proposes 4 and carries the category id "17".
    static PrintOffer categoryOffer(vty::ui::Language language)
    {
        PrintSource source;
        source.kind = PrintSource::Kind::Browser;
        source.ltreetype = 2;
        source.nodeKey = QStringLiteral("B17");
        source.nodeText = QStringLiteral("Arbeit");
        return decidePrintOffer(source, viewTable(), language);
    }
};

} // namespace

TEST_F(PrintDialog, EveryControlHasItsTextsInBothLanguages)
{
    // Pictures of both languages, for looking at (the folder is emptied when named).
    const QString pictures = vty::test::scratchDir(QStringLiteral("frmprint"));
    frmPrint german(nullptr);
    EXPECT_EQ(missingControlTexts(&german, resourceFolder() + QStringLiteral("/Vy.mdb")), QStringList());
    EXPECT_EQ(control<QRadioButton>(german, "opt1", 3)->text(), QStringLiteral("Einzelne Variable"));
    german.applyOffer(categoryOffer(vty::ui::Language::German), nullptr);
    german.grab().save(pictures + QStringLiteral("/frmPrint-de.png"));

    // Must come before the second dialog is built, because the constructor does the localising.
    session().setLanguage(vty::ui::Language::English);
    frmPrint english(nullptr);
    EXPECT_EQ(english.windowTitle(), QStringLiteral("Print"));
    EXPECT_EQ(control<QCheckBox>(english, "chkLanguage", 0)->text(), QStringLiteral("Original language"));
    english.applyOffer(categoryOffer(vty::ui::Language::English), nullptr);
    // This caption comes from the offer, which is why it is checked only after applyOffer.
    EXPECT_EQ(control<QRadioButton>(english, "opt1", 4)->text(), QStringLiteral("Variables in selected view (Topics)"));
    english.grab().save(pictures + QStringLiteral("/frmPrint-en.png"));
}

TEST_F(PrintDialog, OfferFillsKindsKeysAndCopies)
{
    frmPrint dialog(nullptr);
    dialog.applyOffer(categoryOffer(vty::ui::Language::German), nullptr);
    // No list entry is selected, so the single variable is not offered and its button is disabled.
    EXPECT_FALSE(control<QRadioButton>(dialog, "opt1", 3)->isEnabled());
    EXPECT_TRUE(control<QRadioButton>(dialog, "opt1", 4)->isChecked());
    EXPECT_EQ(control<QLabel>(dialog, "kategorie_2")->text(), QStringLiteral("Arbeit"));
    // Clicking a kind clears every other.
    dialog.opt1_Click(kEntryNames);
    EXPECT_FALSE(control<QRadioButton>(dialog, "opt1", 4)->isChecked());
    const PrintChoice choice = dialog.choice();
    EXPECT_EQ(choice.kind, kEntryNames);
    EXPECT_EQ(choice.catId, QStringLiteral("17"));
    EXPECT_EQ(choice.kategorie, QStringLiteral("Arbeit"));
}

TEST_F(PrintDialog, LanguageBoxesFollowTheEnglishOption)
{
    // The dialog is built anew in each round because it reads the option in its constructor. The
    // boxes are opposites: false ticks only the original language, true only English.
    for (bool english : {false, true}) {
        options().EnglishLanguage = english;
        frmPrint dialog(nullptr);
        EXPECT_EQ(control<QCheckBox>(dialog, "chkLanguage", 0)->isChecked(), !english);
        EXPECT_EQ(control<QCheckBox>(dialog, "chkLanguage", 1)->isChecked(), english);
    }
}

TEST_F(PrintDialog, OkSetsTheControlAndAsksForThePreviewOnce)
{
    // Declared before the dialog, so it is still alive when the dialog is destroyed.
    vty::printctl::PrinterCTL control;
    // Leftovers of an earlier report. The database description needs neither value, so they
    // disappear only if the request sets them to empty.
    control.setStudies(QStringLiteral("@earlier@"));
    control.setVariable(QStringLiteral("earlier"));
    int previews = 0;
    frmPrint dialog(nullptr);
    dialog.setPrintControl(&control);
    // Stands in for the control's own preview: it counts the calls and checks that the dialog
    // passes on the control it was given.
    dialog.setPreviewRunner([&](QObject& target) {
        EXPECT_EQ(&target, &control);
        ++previews;
    });
    PrintSource source;
    source.kind = PrintSource::Kind::Description;
    source.ltreetype = 0;
    dialog.applyOffer(decidePrintOffer(source, viewTable(), vty::ui::Language::German), nullptr);
    dialog.cmd_OK_Click();
    EXPECT_EQ(previews, 1);
    // The control's report type for the database description, not the dialog's kind, which is 9.
    EXPECT_EQ(control.ReportType(), 4);
    // Nothing of the earlier request carries over.
    EXPECT_EQ(control.Studies(), QString());
    EXPECT_EQ(control.Variable(), QString());
    EXPECT_EQ(control.Language(), 2);
    EXPECT_EQ(control.MarginBottom(), 15);
}

TEST_F(PrintDialog, WithoutAPrintControlTheRequestEndsWithAMessage)
{
    // No control is set and there is no owner to supply one.
    frmPrint dialog(nullptr);
    int previews = 0;
    dialog.setPreviewRunner([&](QObject&) { ++previews; });
    // The tree type stays 0, so this is a valid offer for the database description and the missing
    // control is the only obstacle.
    PrintSource source;
    source.kind = PrintSource::Kind::Description;
    dialog.applyOffer(decidePrintOffer(source, viewTable(), vty::ui::Language::German), nullptr);
    // Drops messages recorded so far, so that the one found below must come from OK.
    boxes.clear();
    dialog.cmd_OK_Click();
    EXPECT_EQ(previews, 0);
    // An assertion, not an expectation, because last() must not be called on an empty list.
    ASSERT_FALSE(boxes.boxes().isEmpty());
    EXPECT_EQ(boxes.boxes().last().title, QStringLiteral("Fehler"));
}

TEST_F(PrintDialog, OptionsButtonOpensTheOptionsDialogOverThePrintDialog)
{
    QWidget* opener = nullptr;
    // Replaces the real options dialog, which would otherwise open; the stub only keeps the owner
    // it is given.
    vty::windows::windowOpeners().showOptionsDialog = [&](QWidget* owner) { opener = owner; };
    frmPrint dialog(nullptr);
    dialog.cmd_ShowOptions_Click();
    // Stops the test if the opener was not called, as the next line dereferences the pointer.
    ASSERT_NE(opener, nullptr);
    EXPECT_EQ(opener->objectName(), QStringLiteral("frmPrint"));
}
