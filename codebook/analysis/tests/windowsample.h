#pragma once
// The generated sample the analysis window tests open as the program's
// codebook, with the options they analyse with.
#include "mddatabase.h"
#include "codebooksession.h"
#include "options.h"
#include "samplegenerator.h"
#include "testenv.h"
#include "texttable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QWidget>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace vty::analysis::windowtests {

// Two studies of 400 cases: the sample most window tests analyse.
inline samplegen::SampleOptions twoStudySample()
{
    samplegen::SampleOptions options;
    options.studies = 2;
    options.cases = 400;
    return options;
}

// The sample `options` describe (their folder is ignored), generated into
// `folder` the first time the test program asks for it and kept for the
// rest of its run. A folder holds one sample: asking for it again with
// other options throws, and the test fails.
inline const samplegen::SampleFiles& windowSample(const QString& folder,
                                                  samplegen::SampleOptions options = twoStudySample())
{
    struct Generated {
        samplegen::SampleOptions options;
        samplegen::SampleFiles files;
    };
    static std::map<QString, Generated> samples;
    options.outDir.clear();
    if (const auto found = samples.find(folder); found != samples.end()) {
        if (found->second.options != options)
            throw std::invalid_argument("the sample folder " + folder.toStdString() + " holds a sample of other options");
        return found->second.files;
    }
    samplegen::SampleOptions where = options;
    where.outDir = vty::test::scratchDir(folder);
    return samples.emplace(folder, Generated{options, samplegen::generateSample(where)}).first->second.files;
}

// A copy of the sample's codebook in `folder` as an older codebook is: its
// tkey_Variable without the optional fields of the stored results and
// instructions (dt_Table, dt_TableLayout, dt_Graph, dt_GraphLayout,
// dt_Instruction). The variable queries of the trees go with them; opening
// the codebook makes them again from the fields it has.
inline samplegen::SampleFiles withoutResultFields(const samplegen::SampleFiles& sample, const QString& folder)
{
    samplegen::SampleFiles copy = sample;
    copy.codebook = vty::test::scratchDir(folder) + QStringLiteral("/Older.trvx");
    EXPECT_TRUE(QFile::copy(sample.codebook, copy.codebook));
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(copy.codebook.toUtf8().constData(), &db), SQLITE_OK);
    for (const char* sql : {"ALTER TABLE tkey_Variable DROP COLUMN dt_Table", "ALTER TABLE tkey_Variable DROP COLUMN dt_TableLayout",
                            "ALTER TABLE tkey_Variable DROP COLUMN dt_Graph", "ALTER TABLE tkey_Variable DROP COLUMN dt_GraphLayout",
                            "ALTER TABLE tkey_Variable DROP COLUMN dt_Instruction",
                            "DELETE FROM MSysVtyFields WHERE TableName = 'tkey_Variable' AND Name IN "
                            "('dt_Table', 'dt_TableLayout', 'dt_Graph', 'dt_GraphLayout', 'dt_Instruction')",
                            "DELETE FROM MSysVtyQueries WHERE SQL LIKE '%dt_Table%'"})
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(db);
    sqlite3_close(db);
    return copy;
}

// The options a new user works with: what the program's options reader
// makes of a registry that holds none (error trapping comes on with them).
inline services::OptionsRecord programDefaultOptions()
{
    class EmptyRegistry : public services::OptionStore {
    public:
        QVariant read(const QString&, const QVariant& defaultValue) override { return defaultValue; }
    } empty;
    services::OptionsRecord record;
    services::ReadOptionsFromRegistry(empty, record);
    return record;
}

// German texts, `options` with `dataFolder` as the survey data folder, and
// `codebook` as the open codebook; true when it opened.
inline bool openAsProgramCodebook(const QString& codebook, const QString& dataFolder, const services::OptionsRecord& options)
{
    services::session().setLanguage(vty::ui::Language::German);
    services::LoadTextTable();
    services::options() = options;
    services::options().DataPath = dataFolder;
    return services::OpenQKDatabase(codebook) == 1;
}

// The sample as the open codebook with the program's default options, among
// them the table options the result tests expect (cumulated and valid
// percentages, headers with study and variable); true when it opened.
inline bool openSampleCodebook(const samplegen::SampleFiles& sample)
{
    return openAsProgramCodebook(sample.codebook, sample.dataFolder, programDefaultOptions());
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
