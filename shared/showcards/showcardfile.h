#pragma once
// Show cards lie in the codebook's folder, in a sub-folder named after the
// study number, under the file name stored with the variable
// (<folder of the codebook>/<study number>/<file name>). Names stored on
// other systems may use "\" and differ from the files in letter case.
//
// A show card is only ever taken from inside the codebook's folder: a stored
// name that is absolute, climbs out with "..", or reaches a file through a
// link that points outside is not found, nor is one of a study number that
// may not name a folder (codebookdb::isPlainStudyNumber). Where the exact name is missing, a
// name that differs only in letter case is taken (at each step of the path).
// Pictures are PNG, JPEG, GIF or BMP files.
#include <QImage>
#include <QString>
#include <optional>

namespace vty::showcards {

struct ShowCardFile {
    // The path the codebook names, with "/" between its parts (shown to the
    // user and kept as what the viewer serves).
    QString path;
    // The file that stands for it inside the codebook's folder; nothing
    // when there is none or the name may not be used.
    std::optional<QString> found;
};

ShowCardFile findShowCard(const QString& databaseFile, const QString& studyNo, const QString& storedName);

struct ShowCardPicture {
    enum class Status { Loaded, Missing, NotAPicture };
    Status status = Status::Missing;
    QImage image;
};
// Reads a picture file of the four formats; Missing when the file is not
// there (any more), NotAPicture when it is no readable picture of them. A
// picture too large to decode whole (past half of Qt's decoding limit: 4096
// x 4096 pixels) is decoded scaled down to that size, with its natural size
// (pixels over resolution) kept.
ShowCardPicture loadShowCard(const QString& file);

} // namespace vty::showcards
