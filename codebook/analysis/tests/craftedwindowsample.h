#pragma once
// A crafted codebook (craftedsample.h) that the analysis window tests open
// as the program's codebook.
#include "craftedsample.h"
#include "mddatabase.h"
#include "options.h"
#include "texttable.h"

namespace vty::analysis::windowtests {

// A copy of the resource folder's sample, crafted by `sql`, opened with
// German texts, the default options and the copy's survey data folder; true
// when it opened.
inline bool openCraftedSample(const QString& folder, const QString& sql)
{
    const QString codebook = vty::test::craftedSample(folder, sql);
    services::UILanguage = 0;
    services::LoadTextTable();
    services::options() = services::OptionsRecord{};
    services::options().DataPath = codebook.section(QLatin1Char('/'), 0, -2) + QStringLiteral("/data");
    return services::OpenQKDatabase(codebook) == 1;
}

} // namespace vty::analysis::windowtests
