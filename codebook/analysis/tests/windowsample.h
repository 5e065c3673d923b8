#pragma once
// The generated sample the analysis window tests open as the program's
// codebook, with the options they analyse with.
#include "mddatabase.h"
#include "options.h"
#include "samplegenerator.h"
#include "testenv.h"
#include "texttable.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace vty::analysis::windowtests {

// Two studies of 400 cases: the sample most window tests analyse.
inline samplegen::SampleOptions twoStudySample()
{
    samplegen::SampleOptions options;
    options.studies = 2;
    options.cases = 400;
    return options;
}

// The sample `options` describe (their folder is ignored), generated once
// per test program into `folder`.
inline const samplegen::SampleFiles& windowSample(const QString& folder,
                                                  samplegen::SampleOptions options = twoStudySample())
{
    static const samplegen::SampleFiles files = [&] {
        options.outDir = vty::test::scratchDir(folder);
        return samplegen::generateSample(options);
    }();
    return files;
}

// German texts, the default options with the sample's data folder, and the
// sample as the open codebook; true when it opened.
inline bool openSampleCodebook(const samplegen::SampleFiles& sample)
{
    services::UILanguage = 0;
    services::LoadTextTable();
    services::options() = services::OptionsRecord{};
    services::options().DataPath = sample.dataFolder;
    return services::OpenQKDatabase(sample.codebook) == 1;
}

// As openSampleCodebook, with the table options the result tests expect.
inline bool openWindowSample(const samplegen::SampleFiles& sample)
{
    const bool opened = openSampleCodebook(sample);
    services::OptionsRecord& o = services::options();
    o.CumulatedPercent = o.SeparateValidCases = o.CommaInPercent = o.ShowValidSums = true;
    o.HeaderStudy = o.HeaderVar = true;
    return opened;
}

// The window's control named `name` (with the array index, when given);
// a test failure when there is none.
template <class T>
T* controlOf(const QWidget& window, const QString& name, int index = -1)
{
    for (T* w : window.findChildren<T*>(name))
        if (index < 0 || w->property("ctrlIndex").toInt() == index)
            return w;
    ADD_FAILURE() << "no control " << name.toStdString();
    return nullptr;
}

// Saves a picture of the window into the folder VTY_ANALYSIS_SCREENSHOT
// names; nothing without it.
inline void saveScreenshot(QWidget& window, const QString& name)
{
    const QString folder = qEnvironmentVariable("VTY_ANALYSIS_SCREENSHOT");
    if (folder.isEmpty())
        return;
    QCoreApplication::processEvents();
    QDir().mkpath(folder);
    EXPECT_TRUE(window.grab().save(QDir(folder).filePath(name)));
}

} // namespace vty::analysis::windowtests
