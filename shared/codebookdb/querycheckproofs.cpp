/*
 * Keeps one proof per codebook as hex text in a private cache folder. Reading and writing both go
 * through openProofsFolder, which checks the folder's owner and mode; any failure on the way
 * counts as no proof, so the caller simply checks again.
 */
#include "querycheckproofs.h"

#include "folders.h"
#include "regularfile.h"
#include "wholefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vty::codebookdb {

namespace {

QString proofsFolder() { return folders::userFolder() + QStringLiteral("/cache/querychecks"); }

// The codebook's proof file, named after the codebook's name.
QString proofFileName(const QString& codebook)
{
    // The digest gives 64 hex digits whatever the codebook's name, so slashes or great length in
    // it cannot affect the file name.
    return QString::fromLatin1(QCryptographicHash::hash(codebook.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The proofs' folder open, where it is the user's alone; -1 elsewhere.
int openProofsFolder()
{
    const int folder = ::open(QFile::encodeName(proofsFolder()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat status {};
    // 077 covers all group and other permission bits: mode 0700 passes, 0750 does not.
    if (folder >= 0 && ::fstat(folder, &status) == 0 && status.st_uid == ::geteuid() && (status.st_mode & 077) == 0)
        return folder;
    if (folder >= 0)
        ::close(folder);
    return -1;
}

} // namespace

bool provenBefore(const QString& codebook, const QByteArray& proof)
{
    const int folder = openProofsFolder();
    if (folder < 0)
        return false;
    // O_NOFOLLOW refuses a symbolic link at the name, and O_NONBLOCK keeps the open from waiting
    // on a pipe.
    const int file = ::openat(folder, QFile::encodeName(proofFileName(codebook)).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    ::close(folder);
    if (file < 0)
        return false;
    struct stat status {};
    const std::optional<QByteArray> held =
        ::fstat(file, &status) == 0 && S_ISREG(status.st_mode) ? files::readOwnDescriptor(file, 2 * proof.size() + 1) : std::nullopt;
    ::close(file);
    return held && *held == proof.toHex();
}

void rememberProof(const QString& codebook, const QByteArray& proof)
{
    // Made the user's alone; one made otherwise is not written into.
    QDir().mkpath(folders::userFolder() + QStringLiteral("/cache"));
    ::mkdir(QFile::encodeName(proofsFolder()).constData(), S_IRWXU);
    // mkdir leaves an existing folder as it was, so its owner and mode are tested before writing.
    const int folder = openProofsFolder();
    if (folder < 0)
        return;
    ::close(folder);
    (void)files::writeWholeFile(proofsFolder() + QLatin1Char('/') + proofFileName(codebook), proof.toHex());
}

} // namespace vty::codebookdb
