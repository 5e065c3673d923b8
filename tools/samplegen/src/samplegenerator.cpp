/*
 * Builds a complete sample in an output folder: data files for each study, show card files and the
 * codebook that describes them. Options are checked first, then a survey model is built and laid
 * out per study, and the layouts drive all the writers. The codebook comes last because it stores
 * results counted while the first study's cases are written. A later run can reuse an existing
 * codebook instead, and the resulting paths can be registered as the default database. Failed
 * checks, folder creation and file writes are reported as SampleError.
 */
#include "samplegenerator.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>

#include "codebookwriter.h"
#include "fileidentity.h"
#include "registrydefaults.h"
#include "showcards.h"
#include "storedresults.h"
#include "studylayout.h"
#include "casegenerator.h"
#include "surveydatawriter.h"
#include "surveymodel.h"
#include "wholefile.h"

namespace vty::samplegen {

namespace {

// Upper limits are inclusive: 99 studies pass, 100 are refused.
constexpr int kMaxStudies = 99;
constexpr int kMaxVariables = 1000000;
constexpr int kMaxCases = 10000000;

void writeFile(const QString& path, const QByteArray& bytes)
{
    if (!vty::files::writeWholeFile(path, bytes))
        throw SampleError(QStringLiteral("cannot write %1").arg(path));
}

// Missing parent folders are created too, and a folder that already exists counts as success.
void makeFolder(const QString& path)
{
    if (!QDir().mkpath(path))
        throw SampleError(QStringLiteral("cannot create the folder %1").arg(path));
}

// Files of an earlier run for this study would be found before the new ones
// (a part file wins over the whole-study file), so they go first.
void removeOldDataFiles(const QString& dataFolder, const QString& studyNumber)
{
    QDir folder(dataFolder);
    // The wildcard below is too wide on its own: for study 12 it also lists 123.mdb. This pattern
    // accepts only 12.mdb and numbered parts such as 12-1.mdb, so other studies keep their files.
    const QRegularExpression ours(QStringLiteral("^%1(-\\d+)?\\.mdb$").arg(QRegularExpression::escape(studyNumber)));
    for (const QString& name : folder.entryList({studyNumber + QStringLiteral("*.mdb")}, QDir::Files))
        if (ours.match(name).hasMatch())
            folder.remove(name);
}

// An empty name puts the data beside the codebook. An absolute name is used as it stands, because
// QDir::filePath does not prepend the folder to it.
QString dataFolderOf(const QString& outDir, const SampleOptions& options)
{
    return options.dataFolderName.isEmpty() ? outDir : QDir(outDir).filePath(options.dataFolderName);
}

const QString kLegacyDataFolder = QStringLiteral("data");

// Data files an earlier sample wrote into "data" move beside the codebook,
// unless a file of that name is there already; the emptied folder goes.
void adoptLegacyDataFiles(const QString& outDir)
{
    QDir legacy(QDir(outDir).filePath(kLegacyDataFolder));
    if (!legacy.exists())
        return;
    for (const QString& name : legacy.entryList({QStringLiteral("*.mdb")}, QDir::Files)) {
        const QString target = QDir(outDir).filePath(name);
        // If the target exists, the old file stays where it is, which also keeps the legacy folder
        // from being removed below. A failed move throws, but files moved before it stay moved,
        // and a repeated call carries on with the rest.
        if (!QFileInfo::exists(target) && !QFile::rename(legacy.filePath(name), target))
            throw SampleError(QStringLiteral("cannot move %1 to %2").arg(legacy.filePath(name), target));
    }
    QDir(outDir).rmdir(kLegacyDataFolder); // only when empty
}

// Writes the cards that at least one variable of the study refers to, into a folder named after
// the study number, and returns their paths. A study without used cards gets no folder.
QStringList writeShowCards(const QString& outDir, const SurveyModel& model, const StudyLayout& layout)
{
    QStringList written;
    const QString folder = QDir(outDir).filePath(layout.study->number);
    for (const ShowCardDef& card : model.showCards) {
        bool used = false, usedInEnglish = false;
        // The loop does not stop at the first match, since a later variable may be the one that
        // asks for the English card.
        for (const VariableDef* variable : layout.variables) {
            if (variable->showCard == card.key) {
                used = true;
                usedInEnglish = usedInEnglish || (variable->englishShowCard && !card.fileEn.isEmpty());
            }
        }
        if (!used)
            continue;
        makeFolder(folder);
        written << QDir(folder).filePath(card.fileDe);
        writeFile(written.last(), renderShowCard(card, false));
        if (usedInEnglish) {
            written << QDir(folder).filePath(card.fileEn);
            writeFile(written.last(), renderShowCard(card, true));
        }
    }
    return written;
}

} // namespace

// Returns the first problem found, or an empty string if the options can be used.
QString validateOptions(const SampleOptions& options)
{
    if (options.outDir.isEmpty())
        return QStringLiteral("no output folder given");
    if (options.studies < 1 || options.studies > kMaxStudies)
        return QStringLiteral("the number of studies must lie between 1 and %1").arg(kMaxStudies);
    if (options.variables < 1 || options.variables > kMaxVariables)
        return QStringLiteral("the number of variables must lie between 1 and %1").arg(kMaxVariables);
    if (options.cases < 1 || options.cases > kMaxCases)
        return QStringLiteral("the number of cases must lie between 1 and %1").arg(kMaxCases);
    return {};
}

SampleFiles generateSample(const SampleOptions& options)
{
    // Checked before any folder is made, so bad options leave the disk unchanged. The lower limit
    // of one study also matters for layouts.front() below, which needs a non-empty list.
    const QString problem = validateOptions(options);
    if (!problem.isEmpty())
        throw SampleError(problem);

    const QString outDir = vty::files::cleanAbsoluteName(options.outDir);
    SampleFiles files;
    files.codebook = QDir(outDir).filePath(options.codebookName);
    files.dataFolder = dataFolderOf(outDir, options);
    makeFolder(outDir);
    makeFolder(files.dataFolder);

    // The layouts carry pointers to studies and variables, so the model stays in scope until the
    // codebook is written.
    const SurveyModel model = buildSurveyModel(options.studies, options.variables);
    std::vector<StudyLayout> layouts;
    for (const StudyNode* study : model.studies())
        layouts.push_back(layoutStudy(model, *study));

    // The data comes first: the first study's stored results are counted
    // from its cases and then written with the codebook.
    try {
        StoredResultCounter counter(layouts.front());
        for (const StudyLayout& layout : layouts) {
            removeOldDataFiles(files.dataFolder, layout.study->number);
            CaseObserver observe;
            // The first study is recognised by its address, so the loop must iterate by reference;
            // a copy would never match and nothing would be counted. The other studies pass an
            // observer that was left empty.
            if (&layout == &layouts.front())
                observe = [&counter](const std::vector<Cell>& values) { counter.count(values); };
            files.dataFiles << writeSurveyData(files.dataFolder, layout, options.cases, options.seed, options.studies, observe);
            files.showCards << writeShowCards(outDir, model, layout);
        }
        // The counter's results are complete only after the loop has written the first study's
        // cases.
        CodebookWriter(model, layouts, {counter.studyNumber(), counter.results()}).write(files.codebook);
    } catch (const vty::dao::DaoError& error) {
        throw SampleError(QStringLiteral("cannot write the sample into %1: %2").arg(outDir, error.description()));
    }
    return files;
}

// The codebook's existence alone decides. If it is there, the study, variable and case numbers are
// neither checked nor compared with it, and the returned lists of data files and show cards stay
// empty.
SampleFiles existingOrNewSample(const SampleOptions& options)
{
    const QString outDir = vty::files::cleanAbsoluteName(options.outDir);
    const QString codebook = QDir(outDir).filePath(options.codebookName);
    if (!QFileInfo::exists(codebook))
        return generateSample(options);
    // Only with an empty folder name does the data belong beside the codebook, so only then are
    // files moved there.
    if (options.dataFolderName.isEmpty())
        adoptLegacyDataFiles(outDir);
    SampleFiles files;
    files.codebook = codebook;
    files.dataFolder = dataFolderOf(outDir, options);
    return files;
}

// Points the defaults at this codebook, then drops a DataPath naming one of the sample's own
// folders: the current data folder, the codebook's folder or the legacy one below it. A DataPath
// that leads elsewhere is kept.
void registerDefaultDatabase(const QString& hiveFile, const SampleFiles& files)
{
    mergeRegistryValues(hiveFile, kDefaultKeyPath, defaultDatabaseValues(files.codebook));
    const QDir codebookFolder = QFileInfo(files.codebook).absoluteDir();
    removeRegistryFolderValue(hiveFile, kDefaultKeyPath, QStringLiteral("DataPath"),
                              {files.dataFolder, codebookFolder.absolutePath(), codebookFolder.filePath(kLegacyDataFolder)});
}

} // namespace vty::samplegen
