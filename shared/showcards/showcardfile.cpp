/*
 * Maps a stored show card name to a file in the codebook's folder, and decodes a picture file into
 * an image. A lookup cuts study number and name into steps, and only when each may be taken is the
 * disk searched through findInsideFolder. Loading shares no state with this and reads the path it
 * is handed, so the limit to the folder rests on the lookup.
 */
#include "showcardfile.h"

#include "fileidentity.h"
#include "folderfile.h"
#include "regularfile.h"
#include "scaleddecoding.h"
#include "studynumberrule.h"


namespace vty::showcards {

namespace {

bool isAbsoluteName(const QString& name)
{
    // "/x" (and "\x", "\\server\x" before the conversion), and "C:..." drive names.
    return name.startsWith(QLatin1Char('/')) || (name.size() >= 2 && name[1] == QLatin1Char(':'));
}

// The steps below the codebook's folder: the study's folder and the stored
// name's parts; nothing when a step may not be taken.
std::optional<QStringList> stepsOf(const QString& studyNo, const QString& storedName)
{
    if (!codebookdb::isPlainStudyNumber(studyNo))
        return std::nullopt;
    QString name = storedName;
    // Converted before the checks, so that "\etc\x" counts as absolute and "..\x" as a climb.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (isAbsoluteName(name))
        return std::nullopt;
    QStringList steps{studyNo};
    // "./Sub//card2.jpg" of S100 gives S100, Sub, card2.jpg.
    for (const QString& part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            return std::nullopt;
        if (part != QLatin1String("."))
            steps << part;
    }
    // An empty name or "." leaves the study's folder alone, which is no card.
    if (steps.size() < 2)
        return std::nullopt;
    return steps;
}

bool isReadableFormat(const QByteArray& format)
{
    return format == "png" || format == "jpeg" || format == "jpg" || format == "gif" || format == "bmp";
}

} // namespace

ShowCardFile findShowCard(const QString& databaseFile, const QString& studyNo, const QString& storedName)
{
    const QString folder = files::folderOf(files::cleanAbsoluteName(databaseFile));
    ShowCardFile file;
    QString shownName = storedName;
    shownName.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Filled before any check, so a refused name still has a path to show.
    file.path = folder + QLatin1Char('/') + studyNo + QLatin1Char('/') + shownName;

    const auto steps = stepsOf(studyNo, storedName);
    if (!steps)
        return file;
    file.found = findInsideFolder(folder, *steps);
    return file;
}

ShowCardPicture loadShowCard(const QString& file)
{
    ShowCardPicture picture;
    const std::optional<QByteArray> bytes = files::readRegularFile(file);
    if (!bytes)
        return picture;
    // Judged by content before decoding: Qt may read further formats.
    if (!isReadableFormat(pictures::pictureFormat(*bytes))) {
        picture.status = ShowCardPicture::Status::NotAPicture;
        return picture;
    }
    picture.image = pictures::decodeScaled(*bytes);
    picture.status = picture.image.isNull() ? ShowCardPicture::Status::NotAPicture : ShowCardPicture::Status::Loaded;
    return picture;
}

} // namespace vty::showcards
