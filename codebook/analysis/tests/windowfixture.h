#pragma once
// The fixture of the analysis window tests: one window a test, shown at a
// given size, opened again in the other interface language where a test
// wants, with scripted message boxes, and the codebook closed afterwards.
#include "codebooksession.h"
#include "window/frmauswertung.h"
#include "window/frmnewcalculation.h"
#include "windowsample.h"

#include "dao.h"
#include "scriptedmessageservice.h"
#include "studydatabase.h"
#include "userclick.h"
#include "whenshown.h"

#include <QPushButton>
#include <QRadioButton>

#include <QSize>

namespace vty::analysis::windowtests {

class AnalysisWindowFixture : public ::testing::Test {
protected:
    // Options, texts, language and the open codebook of this test alone.
    services::ScopedSession scopedSession;

    void TearDown() override
    {
        delete window;
        window = nullptr;
        services::StudyDatabase().CloseDatabase();
    }

    // Opens a generated sample as the program's codebook: `studies` studies
    // of `cases` cases, with `variables` content variables each (the
    // generator's number when 0), generated into `folder` the first time the
    // test program asks for it. True when it opened.
    static bool openSample(const QString& folder, int studies, int cases, int variables = 0)
    {
        samplegen::SampleOptions options;
        options.studies = studies;
        options.cases = cases;
        if (variables > 0)
            options.variables = variables;
        return openSampleCodebook(windowSample(folder, options));
    }
    // The open codebook.
    static dao::Database& db() { return *services::StudyDatabase().CurrentDatabase(); }

    // A fresh window of `size`, shown; the one before is closed.
    void showWindow(QSize size)
    {
        delete window;
        window = new frmAuswertung();
        window->resize(size);
        window->show();
    }
    // A fresh window of `size` in the interface language `language`.
    void showWindowIn(qint16 language, QSize size)
    {
        delete window;
        window = nullptr;
        services::session().setLanguage(vty::ui::fromUiCode(language));
        services::LoadTextTable();
        showWindow(size);
    }

    template <class T>
    T* control(const QString& name, int index = -1) const
    {
        return controlOf<T>(*window, name, index);
    }
    void save(const QString& name) { saveScreenshot(*window, name); }

    // Before descriptive statistics a new user is asked about the missing
    // values: OK on what the dialog opens with, or on "without missing
    // values" when it opens on none.
    static void confirmMissingValuesWhenAsked()
    {
        test::whenShown(QStringLiteral("frmNewCalculation"), [](QWidget* shown) {
            auto* dialog = qobject_cast<frmNewCalculation*>(shown);
            ASSERT_NE(dialog, nullptr);
            if (!dialog->treatment(1)->isChecked())
                dialog->treatment(0)->click();
            dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        });
    }

    ui::ScriptedMessageService boxes;
    ui::ScopedMessageService scopedBoxes{boxes};
    frmAuswertung* window = nullptr;
};

} // namespace vty::analysis::windowtests
