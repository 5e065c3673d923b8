#include "showcardfile.h"

#include "folderfile.h"
#include "studynumberrule.h"

#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cmath>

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
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (isAbsoluteName(name))
        return std::nullopt;
    QStringList steps{studyNo};
    for (const QString& part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            return std::nullopt;
        if (part != QLatin1String("."))
            steps << part;
    }
    if (steps.size() < 2)
        return std::nullopt;
    return steps;
}

bool isReadableFormat(const QByteArray& format)
{
    return format == "png" || format == "jpeg" || format == "jpg" || format == "gif" || format == "bmp";
}

// The most pixels a picture is decoded with: half of what Qt's decoding limit
// lets it allocate at 32 bits a pixel (with the default of 128 MB, 4096 x
// 4096: more than a printed page's text column holds at 600 dpi, and more
// than a screen shows). A larger picture is decoded scaled down to this
// size; decoded whole it would pass the limit and count as no picture.
qint64 largestDecodedPixels()
{
    const qint64 limit = QImageReader::allocationLimit();
    return limit > 0 ? limit * 1024 * 1024 / 4 / 2 : -1;
}

// The size to decode a picture of `size` with: itself, or the largest size
// of its proportions that keeps within the pixels above.
QSize decodedSize(const QSize& size)
{
    const qint64 largest = largestDecodedPixels();
    const qint64 pixels = qint64(size.width()) * size.height();
    if (largest < 0 || size.isEmpty() || pixels <= largest)
        return size;
    const double factor = std::sqrt(double(largest) / double(pixels));
    return {std::max(1, int(size.width() * factor)), std::max(1, int(size.height() * factor))};
}

// A picture decoded smaller keeps its natural size (pixels over resolution):
// its resolution shrinks with its pixels. Qt's PNG reader does so itself;
// the others keep the file's resolution on a scaled picture.
void keepNaturalSize(QImage& image, const QSize& fileSize, const QByteArray& format)
{
    if (image.isNull() || image.size() == fileSize || fileSize.isEmpty() || format == "png")
        return;
    image.setDotsPerMeterX(std::max(1, int(std::lround(double(image.dotsPerMeterX()) * image.width() / fileSize.width()))));
    image.setDotsPerMeterY(std::max(1, int(std::lround(double(image.dotsPerMeterY()) * image.height() / fileSize.height()))));
}

} // namespace

ShowCardFile findShowCard(const QString& databaseFile, const QString& studyNo, const QString& storedName)
{
    const QString folder = QFileInfo(databaseFile).absolutePath();
    ShowCardFile file;
    QString shownName = storedName;
    shownName.replace(QLatin1Char('\\'), QLatin1Char('/'));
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
    if (!QFileInfo(file).isFile())
        return picture;
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (!isReadableFormat(format)) {
        picture.status = QFileInfo::exists(file) ? ShowCardPicture::Status::NotAPicture : ShowCardPicture::Status::Missing;
        return picture;
    }
    const QSize fileSize = reader.size();
    if (const QSize size = decodedSize(fileSize); size != fileSize)
        reader.setScaledSize(size);
    picture.image = reader.read();
    keepNaturalSize(picture.image, fileSize, format);
    if (picture.image.isNull()) {
        picture.status = reader.error() == QImageReader::FileNotFoundError ? ShowCardPicture::Status::Missing
                                                                           : ShowCardPicture::Status::NotAPicture;
        return picture;
    }
    picture.status = ShowCardPicture::Status::Loaded;
    return picture;
}

} // namespace vty::showcards
