#include "studydocuments.h"

#include "dao.h"
#include "folderfile.h"
#include "runtimeerror.h"

#include <QDir>
#include <QFileInfo>

namespace vty::search {

namespace {

std::optional<QString> optionalText(const vty::dao::Recordset& rs, const QString& field)
{
    if (!rs.fields().contains(field))
        return std::nullopt;
    const QVariant value = rs.value(field);
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return vty::dao::jetCStr(value);
}

QString text(const std::optional<QString>& value)
{
    return value.value_or(QString());
}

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
        const QString number = text(study.studyNo);
        if (kind == StudyDocument::DataSet) {
            const auto& title = englishTitles ? study.englishTitle : study.title;
            if (title)
                rows.push_back({number + QStringLiteral(": ") + *title, number + extension});
            continue;
        }
        std::vector<const PartRecord*> own;
        for (const PartRecord& part : parts)
            if (text(part.studyNo).compare(number, Qt::CaseInsensitive) == 0)
                own.push_back(&part);
        if (own.empty() || !own.front()->partNo) {
            if (study.title)
                rows.push_back({number + QStringLiteral(": ") + *study.title, number + extension});
            continue;
        }
        for (const PartRecord* part : own)
            rows.push_back({number + QStringLiteral(": ") + text(study.title) + QStringLiteral(" - ") + text(part->partName),
                            text(part->partNo) + extension});
    }
    return rows;
}

std::vector<StudyRecord> readStudies(vty::dao::Database& database, const QString& tableSuffix)
{
    const QString table = QStringLiteral("tkey_") + tableSuffix;
    if (!vty::dao::isPlainIdentifier(table))
        throw vty::ui::RuntimeError(vty::dao::err::InputTableNotFound,
                                    vty::dao::errorText(vty::dao::err::InputTableNotFound, table));
    auto rs = database.openRecordset(QStringLiteral("SELECT * FROM %1 WHERE dt_IsGroup = 0;").arg(table),
                                     vty::dao::dbOpenForwardOnly);
    std::vector<StudyRecord> studies;
    for (; !rs->eof(); rs->moveNext())
        studies.push_back({optionalText(*rs, QStringLiteral("id_StudyNo")), optionalText(*rs, QStringLiteral("dt_StudyTitle")),
                           optionalText(*rs, QStringLiteral("dt_EnStudyTitle"))});
    return studies;
}

std::vector<PartRecord> readParts(vty::dao::Database& database)
{
    std::vector<PartRecord> parts;
    if (!database.tableDefs().contains(QStringLiteral("tkey_Parts")))
        return parts;
    auto rs = database.openRecordset(QStringLiteral("tkey_Parts"), vty::dao::dbOpenForwardOnly);
    for (; !rs->eof(); rs->moveNext())
        parts.push_back({optionalText(*rs, QStringLiteral("fi_StudyNo")), optionalText(*rs, QStringLiteral("dt_PartNo")),
                         optionalText(*rs, QStringLiteral("dt_PartName"))});
    return parts;
}

DocumentLocation locateDocument(const QString& folderOption, const QString& fileName)
{
    DocumentLocation location;
    QString folder = folderOption;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    location.shownPath = folder.isEmpty() ? fileName : QDir(folder).filePath(fileName);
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
