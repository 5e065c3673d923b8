/*
 * Finds the files that hold a study's data and words the messages and log lines about them.
 * chooseDataFolder settles the folder first; dataFileFor then picks the file of each table in it,
 * and missingDataFileMessage explains a search that found none. Names are checked with
 * isPlainStudyNumber before they become part of a path. The functions share no state, and whether
 * a path counts as a data file is decided by the caller's exists function.
 */
#include "datalinks.h"

#include "fileidentity.h"
#include "studynumberrule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vty::analysis {

namespace {

// QDir::filePath returns an absolute name unchanged, ignoring the folder, so callers must have
// checked the study first.
QString wholeStudyFile(const QString& folder, const QString& study)
{
    return QDir(folder).filePath(study + QStringLiteral(".mdb"));
}

QString nativeList(const QStringList& files, const QString& separator)
{
    QStringList native;
    for (const QString& file : files)
        native << QDir::toNativeSeparators(file);
    return native.join(separator);
}

// A log field holds no tab or line break of its own.
QString logField(QString text)
{
    // Each of these characters becomes one blank, so a CR LF leaves two. A tab left in a title
    // would shift the fields after it.
    for (const QChar breaker : {QLatin1Char('\t'), QLatin1Char('\r'), QLatin1Char('\n')})
        text.replace(breaker, QLatin1Char(' '));
    return text;
}

} // namespace

DataFolderChoice chooseDataFolder(const QString& dataPath, const QString& codebookFolder, const QString& study,
                                  const FileExists& exists)
{
    DataFolderChoice choice;
    // Such a name is never looked up on disk, but it is recorded so that the message still has a
    // line for it.
    if (!codebookdb::isPlainStudyNumber(study)) {
        choice.searched.append(study + QStringLiteral(".mdb"));
        return choice;
    }
    for (const QString& folder : {dataPath, codebookFolder}) {
        if (folder.isEmpty())
            continue;
        const QString file = wholeStudyFile(folder, study);
        // Recorded before any check, so the last entry is the file a too long path refers to. The
        // three lists use the same native spelling because the message compares their entries as
        // text.
        choice.searched.append(QDir::toNativeSeparators(file));
        if (choice.tooLong = dao::tooLongPath(file); choice.tooLong)
            return choice;
        if (exists(file)) {
            choice.folder = files::cleanAbsoluteName(folder);
            return choice;
        }
        // Reached only when exists() refused the name. QFileInfo::exists follows links and is
        // false for a loop, which is why loops are looked for in the other branch.
        if (QFileInfo::exists(file))
            choice.noFiles.append(QDir::toNativeSeparators(file));
        else if (const std::optional<files::Unreachable> why = files::unreachableBecause(QFile::encodeName(file));
                 why && why->kind == files::Unreachable::Kind::LinkLoop)
            choice.linkLoops.append(QDir::toNativeSeparators(file));
    }
    return choice;
}

QString missingDataFileMessage(const DataFolderChoice& choice, const engines::TextLookup& lookup)
{
    const auto getText = [&lookup](const QString& german) { return engines::lookUp(lookup, german); };
    // The text lookup knows the end of the sentence with the extension.
    QStringList lines;
    // A copy is taken because the extension is cut off below.
    for (QString file : choice.searched) {
        // The lists hold full names, so the ending must be chosen before the file name is
        // shortened.
        const QString ending = choice.noFiles.contains(file)     ? getText(QStringLiteral(".mdb' ist keine Datei."))
            : choice.linkLoops.contains(file) ? getText(QStringLiteral(".mdb' ist eine Schleife symbolischer Verknüpfungen."))
                                              : getText(QStringLiteral(".mdb' nicht gefunden."));
        // The ending brings its own ".mdb'", so "data/12.mdb" is cut to "data/12" and the
        // extension appears once.
        if (file.endsWith(QLatin1String(".mdb")))
            file.chop(4);
        lines << QLatin1Char('\'') + file + ending;
    }
    return lines.join(QLatin1Char('\n'));
}

QString dataFilesNotice(const QStringList& files, const engines::TextLookup& getText)
{
    if (files.isEmpty())
        return {};
    return engines::lookUp(getText, QStringLiteral("Daten gelesen aus:")) + QLatin1Char(' ') + nativeList(files, QStringLiteral(", "));
}

QString analysisLogEntry(const QDateTime& when, const QString& codebook, const QString& title, const QStringList& files)
{
    const QStringList fields{when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), QDir::toNativeSeparators(codebook), title,
                             nativeList(files, QStringLiteral("; "))};
    QStringList clean;
    for (const QString& field : fields)
        clean << logField(field);
    // The line end is added after the fields are cleaned, otherwise it would be turned into blanks
    // too.
    return clean.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
}

QString partOfTable(const QString& table)
{
    // The last underscore counts: "12_3_1" has the part "1" and the study "12_3". A name without
    // one is its own part and has no study.
    const qsizetype underscore = table.lastIndexOf(QLatin1Char('_'));
    return underscore < 0 ? table : table.mid(underscore + 1);
}

QString studyOfTable(const QString& table)
{
    const qsizetype underscore = table.lastIndexOf(QLatin1Char('_'));
    return underscore < 0 ? QString() : table.left(underscore);
}

std::optional<QString> dataFileFor(const QString& table, const QString& study, const QString& folder, const FileExists& exists)
{
    const QString part = partOfTable(table);
    // Both texts go into the file name, so both are checked. The study is the one passed in, not
    // the one in the table's name.
    if (!codebookdb::isPlainStudyNumber(study) || !codebookdb::isPlainStudyNumber(part))
        return std::nullopt;
    // For table "12_3" of study "12" this is "12-3.mdb"; if that is not there, "12.mdb" is taken.
    const QString partFile = QDir(folder).filePath(study + QLatin1Char('-') + part + QStringLiteral(".mdb"));
    if (exists(partFile))
        return partFile;
    // Returned without a look at the disk, so the caller must be ready for a file that cannot be
    // opened.
    return wholeStudyFile(folder, study);
}

} // namespace vty::analysis
