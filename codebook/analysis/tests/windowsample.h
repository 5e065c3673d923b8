#pragma once
// The generated sample the analysis window tests open as the program's
// codebook, with the options they analyse with.
#include "mddatabase.h"
#include "options.h"
#include "samplegenerator.h"
#include "testenv.h"
#include "texttable.h"

namespace vty::analysis::windowtests {

// Two studies of 400 cases, generated once per test program into `folder`.
inline const samplegen::SampleFiles& windowSample(const QString& folder)
{
    static const samplegen::SampleFiles files = [&] {
        samplegen::SampleOptions options;
        options.outDir = vty::test::scratchDir(folder);
        options.studies = 2;
        options.cases = 400;
        return samplegen::generateSample(options);
    }();
    return files;
}

// German texts, the options the tests expect, and the sample as the open
// codebook; true when it opened.
inline bool openWindowSample(const samplegen::SampleFiles& sample)
{
    services::UILanguage = 0;
    services::LoadTextTable();
    services::OptionsRecord& o = services::options();
    o = services::OptionsRecord{};
    o.DataPath = sample.dataFolder;
    o.CumulatedPercent = o.SeparateValidCases = o.CommaInPercent = o.ShowValidSums = true;
    o.HeaderStudy = o.HeaderVar = true;
    return services::OpenQKDatabase(sample.codebook) == 1;
}

} // namespace vty::analysis::windowtests
