/*
 * Works out which document files a list window offers and where a chosen one lies on disk.
 * studyDocumentRows works on records already read and builds each file name from a study or part
 * number and the extension of the kind, without looking at the disk. locateDocument later takes
 * such a name together with the folder option and does look, so a listed row may well turn out to
 * have no file.
 */
#include "studydocuments.h"

#include "folderfile.h"

#include <QDir>
#include <QFileInfo>

namespace vty::search {

namespace {

using codebookdb::textOf;

QString extensionOf(StudyDocument kind)
{
    return kind == StudyDocument::Questionnaire ? QStringLiteral(".pdf") : QStringLiteral(".sav");
}

} // namespace

std::vector<StudyDocumentRow> studyDocumentRows(StudyDocument kind, const std::vector<StudyRecord>& studies,
                                                const std::vector<PartRecord>& parts, bool englishTitles)
{
    std::vector<StudyDocumentRow> rows;
    const QString extension = extensionOf(kind);
    for (const StudyRecord& study : studies) {
        const QString& number = study.number;
        if (kind == StudyDocument::DataSet) {
            const auto& title = englishTitles ? study.titleEnglish : study.title;
            if (title)
                rows.push_back({number + QStringLiteral(": ") + *title, number + extension});
            continue;
        }
        std::vector<const PartRecord*> own;
        // All parts are scanned for each study and keep their order, since the first match decides
        // below.
        for (const PartRecord& part : parts)
            if (part.studyNo.compare(number, Qt::CaseInsensitive) == 0)
                own.push_back(&part);
        // Only the first part is asked for its number. If it has one, later parts get their rows
        // even without a number of their own.
        if (own.empty() || !own.front()->partNo) {
            if (study.title)
                rows.push_back({number + QStringLiteral(": ") + *study.title, number + extension});
            continue;
        }
        // The file is named after the part, not the study: study S2 with a part "West" numbered
        // S2-1 gives "S2: Welle Zwei - West" and S2-1.pdf.
        for (const PartRecord* part : own)
            rows.push_back({number + QStringLiteral(": ") + textOf(study.title) + QStringLiteral(" - ") + part->name,
                            textOf(part->partNo) + extension});
    }
    return rows;
}

DocumentLocation locateDocument(const QString& folderOption, const QString& fileName)
{
    DocumentLocation location;
    QString folder = folderOption;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Set before any check, so the messages can name the path whatever the outcome.
    location.shownPath = folder.isEmpty() ? fileName : QDir(folder).filePath(fileName);
    // The folder is checked before the name, so a bad setting is reported as BadFolder even when
    // the name could not be found either. The returns after this leave the status at its initial
    // Missing.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        location.status = DocumentLocation::Status::BadFolder;
        return location;
    }
    // A hidden name counts as missing, as a hidden file did where the
    // codebooks come from (".pdf" is what a part without a number gives).
    if (fileName.startsWith(QLatin1Char('.')))
        return location;
    if (const auto file = vty::showcards::findInsideFolder(folder, {fileName})) {
        location.status = DocumentLocation::Status::Found;
        location.file = *file;
    }
    return location;
}

} // namespace vty::search
