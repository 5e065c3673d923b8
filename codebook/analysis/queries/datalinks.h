// Where a study's survey data lie. The data table "<study>_<part>" is kept
// in "<study>-<part>.mdb" (one file per part) when that file exists, else in
// "<study>.mdb" (one file for the whole study). The files lie in the data
// folder (the option DataPath) or else in the codebook's folder; the
// whole-study file must be in one of them before the study can be analysed.
#pragma once

#include "daotypes.h"
#include "enginetypes.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vty::analysis {

using FileExists = std::function<bool(const QString& path)>;

// The folder a pass takes its data files from, and the folders it looked in.
struct DataFolderChoice {
    std::optional<QString> folder; // none: the whole-study file is in neither folder
    QStringList searched;          // the whole-study files looked for, in order
    QStringList noFiles;           // those of them that are there but are no file (a pipe, a folder, a device)
    QStringList linkLoops;         // those of them whose symbolic links lead round in a loop
    std::optional<dao::TooLongPath> tooLong; // the whole-study file looked for last, at a path too long to be opened
};

// The data folder when it holds "<study>.mdb", else the codebook's folder
// when that does. An empty data folder is not looked in. A name that
// `exists` does not take for a file is looked at once more, to tell
// something else under it from nothing. A whole-study file at a path too
// long to be opened (dao::tooLongPath) ends the search there, whether the
// system can tell that a file is there or not: no other folder's file is
// read in its place.
DataFolderChoice chooseDataFolder(const QString& dataPath, const QString& codebookFolder, const QString& study,
                                  const FileExists& exists);

// The message when no folder holds the study's file: one line per file looked
// for, each "'<file>' nicht gefunden.", or "'<file>' ist keine Datei." where
// something else lies under its name, or "'<file>' ist eine Schleife
// symbolischer Verknüpfungen." where its links lead round in a loop.
QString missingDataFileMessage(const DataFolderChoice& choice, const engines::TextLookup& getText);

// The part of a data table name: the text after its last "_"; the whole
// name when it has none.
QString partOfTable(const QString& table);
// The study of a data table name: the text before its last "_" (empty when
// it has none).
QString studyOfTable(const QString& table);

// The data file of a table of a study in a folder: the part file when it
// exists, else the whole-study file. nullopt when the study or the part may
// not name a file (codebookdb::isPlainStudyNumber): it could leave the folder.
std::optional<QString> dataFileFor(const QString& table, const QString& study, const QString& folder, const FileExists& exists);

// What tells the user which survey data a result was computed from, for the
// status bar and standard error: "Daten gelesen aus: <file>, <file>" (the
// label through the text lookup); empty without files.
QString dataFilesNotice(const QStringList& files, const engines::TextLookup& getText);

// One line of the analysis log: the time, the codebook, the result's title and
// the data files read, separated by tabs, ending in CR LF.
QString analysisLogEntry(const QDateTime& when, const QString& codebook, const QString& title, const QStringList& files);

} // namespace vty::analysis
