#pragma once
// A crafted codebook (craftedsample.h) that the analysis window tests open
// as the program's codebook.
#include "craftedsample.h"
#include "windowsample.h"

namespace vty::analysis::windowtests {

// A copy of the resource folder's sample, crafted by `sql`, opened with
// German texts, the default options and the copy's survey data folder; true
// when it opened.
inline bool openCraftedSample(const QString& folder, const QString& sql)
{
    const QString codebook = vty::test::craftedSample(folder, sql);
    return openAsProgramCodebook(codebook, codebook.section(QLatin1Char('/'), 0, -2) + QStringLiteral("/data"), services::OptionsRecord{});
}

} // namespace vty::analysis::windowtests
