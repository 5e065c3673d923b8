#pragma once
// The UI language and the welcome-dialog flag, kept in the table `sys` of the
// user's copy of the system database, and the procedures through which the
// program reads and stores them.
#include "language.h"
#include "systemdb.h"

#include <QString>

namespace vty::services {

class CSys : public SystemDatabaseStatus {
public:
    // 1 shows the welcome dialog at start (the default), 0 does not.
    qint16 GetFormStatus();
    void SetFormStatus(qint16 value);
    // 0 German (the default), 1 English.
    qint16 GetLanguage();
    void SetLanguage(qint16 value);

private:
    qint16 read(const QString& query, qint16 defaultValue, const QString& procedure);
    void write(const QString& key, qint16 value, const QString& procedure);
    // Opens the system database for one read or write; false with the
    // failure recorded when it is missing or cannot be opened.
    bool open(SystemDatabase& db, bool writable, const QString& procedure);
    void fail(int number, const QString& procedure);
};

// Stores the language and the welcome flag chosen in the welcome dialog; the
// UI language becomes the chosen one even when storing fails.
void SaveSysSettings(ui::Language language, qint16 showForm);
// Stores the UI language and switches to it; on failure it stays as it was.
void SetLanguage(ui::Language language);
// The one switch of the UI language: the session in force takes it, and
// Qt's own texts (standard buttons, file and print dialogs) follow it. The
// start and every change of the UI language go through it.
void UseUILanguage(ui::Language language);
void SetFormStatus(qint16 showForm);
qint16 GetFormStatus();

} // namespace vty::services
