#pragma once
// The messages the search, questionnaire and data-set windows share, and
// the error box their event procedures run their steps under.
#include <QString>
#include <functional>

namespace vty::tree {
class BrowserEnvironment;
}

namespace vty::search {

// "Pfad zur Datenbank <DatabasePath>\<DatabaseName> nicht gefunden!" and the
// hint to correct the options, on two lines (in the UI language).
QString databasePathMessage(const vty::tree::BrowserEnvironment& env);
void showDatabasePathMessage(const vty::tree::BrowserEnvironment& env);
// "Datei <path> nicht gefunden!"
QString fileNotFoundMessage(const vty::tree::BrowserEnvironment& env, const QString& path);
// "Datei <path> konnte nicht geöffnet werden." (no program to show it, or it
// failed to start).
QString cannotOpenMessage(const vty::tree::BrowserEnvironment& env, const QString& path);

// Runs one step of an event procedure: a database that cannot be reached
// (no database, an invalid path) shows the database-path message and ends
// the procedure; any other failure shows the standard error box, where
// Retry runs the step again, Ignore goes on after it and Abort ends the
// procedure. False when the procedure ends.
bool runWindowStep(const std::function<void()>& step);

} // namespace vty::search
