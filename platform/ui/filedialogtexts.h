#pragma once
// Every file dialog of the programs is Qt's own, set up by setUpFileDialog
// right after it is made. Qt's own dialog sizes its places list and its
// detail columns for English texts (a type column as wide as "mp3Folder")
// and restores the widths a user once left; a longer translated text,
// "Verzeichnis" for a folder, is then cut in the middle. It writes the sizes and dates of its
// details in the system's regional form and the types of files in the
// system's language: where the environment names no language, in English.
#include "language.h"

#include <QString>

class QFileDialog;
class QLocale;

namespace vty::ui {

// Widens the places list and the detail columns of `dialog` (Qt's own
// dialog, not a native one) to their whole texts when it shows and each
// time it has read a folder; the name column gives up what the others
// take, down to its own texts. A native dialog is left alone.
void showWholeTextsIn(QFileDialog& dialog);

// The sizes, types and dates of files in the details of `dialog` (Qt's own
// dialog) follow `locale`, the interface language's (interfaceLocale), as
// the dates the programs show do: "468,00 KiB", "PDF-Dokument",
// "14.12.26 09:30" in German (a type as the name tells it, filetypes.h). A
// type the system's file types name in no language of the locale keeps the
// text Qt gives it.
void showFileDetailsIn(QFileDialog& dialog, const QLocale& locale);

// Qt's own dialog as the programs show it: never the desktop's own dialog
// (which may read files to learn their types), the types and icons of its
// files from their names alone (filetypes.h: no file it lists is opened),
// a typed name taken as the system reads it (typedfilenames.h), its texts
// whole and the details of its files in the interface language.
// Called right after the dialog is made, before anything else is set on it:
// Qt looks up the details of a folder's files only once the dialog runs.
void setUpFileDialog(QFileDialog& dialog, Language language);

// Where a file dialog starts for `path`, a folder or a file (or a name not
// yet taken) in one: the folder it is built on, and the name it selects
// once it is set up (empty for a folder). A dialog is built on a folder
// alone: Qt looks up the details of the file a dialog is built on before
// setUpFileDialog can say how, and its own look-up opens the file. Nothing
// is opened to tell a folder from a file.
struct FileDialogStart {
    QString folder;
    QString file;
};
FileDialogStart fileDialogStart(const QString& path);

} // namespace vty::ui
