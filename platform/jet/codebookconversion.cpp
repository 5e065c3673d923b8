/*
 * Decides which SQLite file stands for a Jet codebook, converting only when there is no copy or
 * the asker wants a new one. The asker is consulted about a newer Jet file first, then about its
 * tables, and is told of the copy last, once it is ready to open.
 */
#include "codebookconversion.h"

#include "fileidentity.h"
#include "jeterror.h"
#include "jetimporter.h"

#include <QDir>
#include <QFileInfo>

namespace vty::jet {

QString CodebookConversion::copyPathFor(const QString& jetPath)
{
    // Only the last suffix is dropped: /data/My.Book.mdb gives /data/My.Book-vantry.trvx.
    return files::folderOf(files::cleanAbsoluteName(jetPath)) + QLatin1Char('/') + QFileInfo(jetPath).completeBaseName()
        + QStringLiteral("-vantry.trvx");
}

QString CodebookConversion::resolve(const QString& jetPath, CodebookAsker& asker,
                                    ProgressSink& progress)
{
    const QFileInfo jet(jetPath);
    if (!jet.isFile())
        throw JetError(JetErrorKind::Unreadable, jetPath, QStringLiteral("the file does not exist"));
    const QString copyPath = copyPathFor(jetPath);
    const QFileInfo copy(copyPath);
    bool convert = !copy.exists();
    // Equal times count as up to date, and the question is asked only when a copy exists.
    if (!convert && jet.lastModified() > copy.lastModified()) {
        switch (asker.jetFileIsNewer(jetPath, copyPath)) {
        case NewerJetChoice::ConvertAgain:
            convert = true;
            break;
        case NewerJetChoice::Cancel:
            throw JetError(JetErrorKind::Cancelled, jetPath, QStringLiteral("opening was cancelled"));
        case NewerJetChoice::OpenCopy:
            break;
        }
    }
    if (convert) {
        JetImporter importer;
        if (!asker.isCodebook(importer.userTables(jetPath, progress)))
            throw JetError(JetErrorKind::NotCodebook, jetPath, QStringLiteral("the file holds no codebook"));
        importer.convert(jetPath, copyPath, progress);
    }
    // Reached only without an exception, so the asker never hears of a copy whose conversion
    // failed.
    asker.copyOpened(jetPath, copyPath, convert);
    return copyPath;
}

QString CodebookConversion::resolve(const QString& jetPath, CodebookAsker& asker)
{
    SilentProgress silent;
    return resolve(jetPath, asker, silent);
}

} // namespace vty::jet
