#pragma once
// A file's type and icon as its name tells them, for the file dialogs. The
// file itself is never opened: a process loses every POSIX lock it holds on
// a file when it closes any descriptor of that file, and SQLite holds such
// locks on a database file, its -wal, -shm and -journal. Qt's own look-ups
// (QMimeDatabase's default match, the icon providers of its file views) open
// a file whose name does not tell its type, read its first bytes and close
// it again.
#include <QMimeType>

class QAbstractFileIconProvider;
class QLocale;
class QString;

namespace vty::ui {

// The type the patterns of the system's file types give the name
// ("*.pdf"), a SQLite database for the program's own codebooks ("*.trvx");
// the unknown type (application/octet-stream) for a name no
// pattern knows.
QMimeType fileTypeByName(const QString& fileName);

// The description of a type of the program's own files that the system's
// file types do not know, in the locale's language: the option files
// ("*.ini") are settings files. Empty for every other name.
QString ownFileTypeDescription(const QString& fileName, const QLocale& locale);

// The icons and type texts of Qt's file views by names alone: a drive's and
// a folder's as Qt gives them, a file's from its type by name. One for the
// process; it lasts as long as the process.
QAbstractFileIconProvider& fileIconsByName();

} // namespace vty::ui
