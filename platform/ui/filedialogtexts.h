#pragma once
// Qt's own file dialog sizes its places list and its detail columns for
// English texts (a type column as wide as "mp3Folder") and restores the
// widths a user once left; a longer translated text, "Verzeichnis" for a
// folder, is then cut in the middle. It writes the sizes and dates of its
// details in the system's regional form and the types of files in the
// system's language: where the environment names no language, in English.
#include "language.h"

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
// the dates the programs show do: "468,00 KiB", "SQLite3-Datenbank",
// "14.12.26 09:30" in German. A type the system's file types name in no
// language of the locale keeps the text Qt gives it.
void showFileDetailsIn(QFileDialog& dialog, const QLocale& locale);

// Qt's own dialog as the programs show it in the interface language: its
// texts whole, the details of its files in the language.
void showInLanguage(QFileDialog& dialog, Language language);

} // namespace vty::ui
