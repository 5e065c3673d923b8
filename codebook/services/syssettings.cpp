/*
 * Reads and stores two numeric settings, the UI language and the welcome flag, and shows failures
 * to the user. The getters and setters of CSys all pass through read or write, which reset the
 * status, open the database just for that call and record a failure instead of showing it. The
 * free functions build a CSys with its path already set, call it, then check Status() and show the
 * message. UseUILanguage is the step that changes the running program; storing alone does not.
 */
#include "syssettings.h"

#include "codebooksession.h"
#include "interfacelanguage.h"
#include "messagebox.h"
#include "waitcursor.h"
#include "programinfo.h"
#include "systemdb.h"
#include "texttable.h"


namespace vty::services {

namespace {
const QString kTitle = QStringLiteral("SysObject");
// Reported both for a stored query that fails in read and for a statement that fails in write, so
// only the procedure name tells the two apart.
constexpr int kNoQuery = 3078;
} // namespace

bool CSys::open(SystemDatabase& db, bool writable, const QString& procedure)
{
    switch (db.open(DatabaseName(), writable)) {
    case SystemDatabaseOpening::Opened:
        return true;
    case SystemDatabaseOpening::NotFound:
        setFailed(systemDatabaseNotFoundText(DatabaseName()));
        return false;
    case SystemDatabaseOpening::CannotOpen:
        fail(kSystemDatabaseCannotOpen, procedure);
        return false;
    }
    return false;
}

void CSys::fail(int number, const QString& procedure)
{
    setFailed(runtimeErrorText(number, procedure));
}

// Every failure yields the default value, so only Status() tells a failed read from a stored value
// that equals the default.
qint16 CSys::read(const QString& query, qint16 defaultValue, const QString& procedure)
{
    clearStatus();
    SystemDatabase db;
    if (!open(db, false, procedure))
        return defaultValue;
    const auto rows = db.storedQuery(query);
    if (!rows) {
        fail(kNoQuery, procedure);
        return defaultValue;
    }
    // A missing row or a Null value is no failure: the default is returned and the status stays 0.
    if (rows->empty() || rows->front().empty() || !rows->front().front().isValid())
        return defaultValue;
    bool ok = false;
    const int value = rows->front().front().toInt(&ok);
    return ok ? static_cast<qint16>(value) : defaultValue;
}

void CSys::write(const QString& key, qint16 value, const QString& procedure)
{
    clearStatus();
    SystemDatabase db;
    if (!open(db, true, procedure))
        return;
    int changed = db.execute(QStringLiteral("UPDATE sys SET wert = ? WHERE [key] = ?"), {int(value), key});
    // Only 0 leads here; a failed UPDATE gives -1, skips the INSERT and is reported below. The
    // bound values change places because the INSERT names the key first.
    if (changed == 0) // a missing row is added, so the setting can always be stored
        changed = db.execute(QStringLiteral("INSERT INTO sys([key], wert) VALUES(?, ?)"), {key, int(value)});
    if (changed < 0) {
        fail(kNoQuery, procedure);
        return;
    }
    if (changed == 0)
        setFailed(QStringLiteral("Es wurden keine Änderungen des Wertes ") + key + QStringLiteral(" vorgenommen!"));
}

qint16 CSys::GetFormStatus() { return read(QStringLiteral("qdfSysForm"), 1, QStringLiteral("m_GetFormStatus")); }
qint16 CSys::GetLanguage() { return read(QStringLiteral("qdfSysLanguage"), 0, QStringLiteral("m_GetLanguage")); }

void CSys::SetFormStatus(qint16 value)
{
    write(QStringLiteral("ShowForm"), value, QStringLiteral("m_SetFormStatus"));
}

void CSys::SetLanguage(qint16 value) { write(QStringLiteral("Language"), value, QStringLiteral("m_SetLanguage")); }

namespace {

void showSysFailure(const CSys& sys)
{
    // The hourglass set by the callers must go before the box waits for the user.
    vty::ui::MousePointer::setDefault();
    vty::ui::msgBox(sys.ErrorMessage(), vty::ui::vbCritical, kTitle);
}

CSys systemSettings()
{
    CSys sys;
    sys.setDatabaseName(systemDatabasePath());
    return sys;
}

} // namespace

void SaveSysSettings(ui::Language language, qint16 showForm)
{
    CSys sys = systemSettings();
    sys.SetFormStatus(showForm);
    if (sys.Status() != 0)
        showSysFailure(sys);
    // A file that is missing is reported once, not for each setting.
    if (sys.Status() == 0 || SystemDatabase::exists(sys.DatabaseName())) {
        // This clears the status of the first write, whose failure has therefore been shown
        // already.
        sys.SetLanguage(ui::uiCode(language));
        if (sys.Status() != 0)
            showSysFailure(sys);
    }
    UseUILanguage(language);
}

// Stores one setting; true when it was stored, else the failure is shown.
bool storeSetting(void (CSys::*write)(qint16), qint16 value)
{
    vty::ui::MousePointer::setHourglass();
    CSys sys = systemSettings();
    (sys.*write)(value);
    if (sys.Status() != 0) {
        showSysFailure(sys);
        return false;
    }
    vty::ui::MousePointer::setDefault();
    return true;
}

void SetLanguage(ui::Language language)
{
    if (storeSetting(&CSys::SetLanguage, ui::uiCode(language))) {
        UseUILanguage(language);
    }
}

void UseUILanguage(ui::Language language)
{
    session().setLanguage(language);
    vty::ui::useQtTranslations(vty::ui::qtLanguage(language));
}

void SetFormStatus(qint16 showForm) { storeSetting(&CSys::SetFormStatus, showForm); }

qint16 GetFormStatus()
{
    vty::ui::MousePointer::setHourglass();
    CSys sys = systemSettings();
    // After a failure this is the default 1, so the welcome dialog still counts as wanted once the
    // message has been shown.
    const qint16 result = sys.GetFormStatus();
    if (sys.Status() != 0) {
        showSysFailure(sys);
        return result;
    }
    vty::ui::MousePointer::setDefault();
    return result;
}

} // namespace vty::services
