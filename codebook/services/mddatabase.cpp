#include "mddatabase.h"

#include "codebookfile.h"
#include "jetfiles.h"
#include "language.h"

#include "codebooksession.h"
#include "errhandler.h"
#include "fileidentity.h"
#include "formnames.h"
#include "messagebox.h"
#include "openwindows.h"
#include "options.h"
#include "programinfo.h"
#include "registryoptions.h"
#include "texttable.h"
#include "variablequery.h"
#include "waitcursor.h"

#include <QFile>
#include <QFileInfo>

namespace vty::services {

using vty::dao::DaoError;
using vty::dao::DBEngine;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

void reportFailure(const std::exception& failure) { HandleFailure(failure); }

// Deletes the tables linked from another file (attributes exactly the link
// flag); tables with further flags stay.
void removeLinkedTables(vty::dao::Database& database)
{
    vty::dao::TableDefs& tables = database.tableDefs();
    QStringList links;
    for (int i = 0; i < tables.count(); ++i) {
        const auto table = tables.item(i);
        if (table->attributes() == vty::dao::dbAttachedTable)
            links << table->name();
    }
    for (const QString& name : links)
        tables.remove(name);
}

void applyOptions(OpenCodebook& codebook, const DatabaseOptionsResult& result)
{
    codebook.options = result.options;
    codebook.views = result.views;
    if (result.englishContents)
        options().EnglishLanguage = *result.englishContents;
    if (!result.problems.isEmpty())
        vty::ui::msgBox(result.problems.join(QStringLiteral("\n")), vty::ui::vbExclamation,
                        GetText(QStringLiteral("Optionen der Datenbank")));
}

void CloseRc() { ErrTag tag(QStringLiteral("[mdDataBase.CloseRc]")); }

// Reads the options of the codebook just opened: its options table, or the
// one study view of a codebook without one.
void readOptionsOfOpenDatabase(OpenCodebook& codebook)
{
    CloseRc();
    if (codebook.database.TableExist(QStringLiteral("tsys_options")))
        GetDatabaseOptions(codebook);
    else
        GetDefaultDatabaseOptions(codebook);
}

// The reports read the variables of each category tree through its stored
// query; a codebook that lacks one (made by other means) gets it. A file
// opened read-only stays as it is.
void ensureVariableQueries(const OpenCodebook& codebook)
{
    const auto database = codebook.database.CurrentDatabase();
    const QString studyTable = codebook.views.studyTable();
    for (const ViewRow& view : codebook.views.rows())
        if (!view.isStudyTree() && isPlainTableSuffix(view.table))
            vty::codebookdb::ensureVariableQuery(*database, view.table, studyTable);
}

// Names the stored queries of the file just opened that cannot be run.
void reportSkippedQueries(const CDaoDatabase& opened)
{
    const auto database = opened.CurrentDatabase();
    const QStringList skipped = database ? database->skippedQueries() : QStringList();
    if (!skipped.isEmpty())
        vty::ui::msgBox(GetText(QStringLiteral("Diese gespeicherten Abfragen der Datenbank können nicht ausgeführt werden "
                                               "und werden übergangen:"))
                            + QLatin1Char('\n') + skipped.join(QLatin1Char('\n')),
                        vty::ui::vbExclamation);
}

// What the program reads of a codebook whose file its database has open:
// the stored queries that cannot be run (named), the options and the view
// table, and the variable queries the reports need.
void readOpenedCodebook(OpenCodebook& codebook)
{
    reportSkippedQueries(codebook.database);
    readOptionsOfOpenDatabase(codebook);
    ensureVariableQueries(codebook);
}

// Opens the file as a codebook of its own, with the options read from it,
// and hands it to the session. A codebook still open is dropped first,
// whatever becomes of this open: a failed open leaves none.
qint16 openAndReadOptions(const QString& fileName)
{
    session().dropCodebook();
    OpenCodebook opened;
    opened.database.setDatabase(fileName);
    opened.database.OpenQKDatabase();
    const qint16 state = opened.database.State();
    if (state != 1)
        return state;
    // Another database (an Access sample, a survey data file), or a
    // codebook that holds a table the program reads as what may never end
    // (a view of its own, a stored query), is refused before anything reads
    // or writes it as a codebook; an empty text: the failure was told.
    const QString notACodebook = vty::codebookdb::notACodebookText(fileName, session().language());
    std::optional<QString> refused;
    bool codebook = false;
    try {
        codebook = vty::codebookdb::isCodebook(*opened.database.CurrentDatabase());
        refused = codebook ? vty::codebookdb::codebookObjectProblem(*opened.database.CurrentDatabase(), fileName, session().language())
                           : notACodebook;
    } catch (const std::exception& failure) {
        reportFailure(failure);
        refused = codebook ? QString() : notACodebook;
    }
    if (refused) {
        opened.database.CloseDatabase();
        if (!refused->isEmpty())
            vty::ui::msgBox(*refused, vty::ui::vbExclamation);
        return 0;
    }
    // A database that another program puts in its place is taken only
    // where it is a codebook too, and one that would be refused here is not.
    opened.database.CurrentDatabase()->takeInPlaceOnly(vty::codebookdb::takesCodebookInPlace);
    readOpenedCodebook(opened);
    session().holdCodebook(std::move(opened));
    return state;
}

QString joinPath(const QString& folder, const QString& name)
{
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

} // namespace

void ReadCodebookAgain(OpenCodebook& codebook)
{
    ErrTag tag(QStringLiteral("[mdDatabase.ReadCodebookAgain]"));
    if (codebook.database.State() == 1)
        readOpenedCodebook(codebook);
}

bool GetDefaultDatabaseOptions(OpenCodebook& codebook)
{
    ErrTag tag(QStringLiteral("[mdDatabase.GetDefaultDatabaseOptions]"));
    applyOptions(codebook, defaultDatabaseOptions());
    return true;
}

bool GetDatabaseOptions(OpenCodebook& codebook)
{
    ErrTag tag(QStringLiteral("[mdDatabase.GetDatabaseOptions]"));
    CDaoPersistance persistance;
    auto recordset = persistance.GetRecordset(QStringLiteral("SELECT * FROM tsys_Options ORDER BY dt_OptionName DESC;"),
                                              codebook.database.CurrentDatabase());
    if (!recordset) {
        applyOptions(codebook, readDatabaseOptions({})); // reported already; no views from a broken table
        return false;
    }
    std::vector<OptionRow> rows;
    try {
        for (; !recordset->eof(); recordset->moveNext()) {
            OptionRow row;
            const QVariant name = recordset->value(QStringLiteral("dt_OptionName"));
            const QVariant value = recordset->value(QStringLiteral("dt_OptionValue"));
            if (name.isValid() && !name.isNull())
                row.name = name.toString();
            if (value.isValid() && !value.isNull())
                row.value = value.toString();
            rows.push_back(row);
        }
    } catch (const std::exception& failure) {
        reportFailure(failure);
        applyOptions(codebook, readDatabaseOptions({}));
        return false;
    }
    applyOptions(codebook, readDatabaseOptions(rows));
    return true;
}

namespace {

// That no codebook file is at the name, and why where "cannot be found"
// would mislead.
QString missingCodebookText(const QString& fileName)
{
    const auto say = [&](const QString& english, const QString& german) {
        return vty::ui::byLanguage(session().language(), QStringLiteral("The File: ") + kCrLf + fileName + kCrLf + english,
                                   QStringLiteral("Die Datenbankdatei: ") + kCrLf + fileName + kCrLf + german);
    };
    const std::optional<vty::files::Unreachable> why = vty::files::unreachableBecause(QFile::encodeName(fileName));
    if (why && why->kind == vty::files::Unreachable::Kind::LinkLoop)
        return say(QStringLiteral("is a loop of symbolic links."), QStringLiteral("ist eine Schleife symbolischer Verknüpfungen."));
    if (why && why->kind == vty::files::Unreachable::Kind::FileAsFolder) {
        const QString file = QFile::decodeName(why->file);
        return say(QStringLiteral("cannot be found: %1 is a file, not a folder.").arg(file),
                   QStringLiteral("kann nicht gefunden werden: %1 ist eine Datei, kein Ordner.").arg(file));
    }
    return say(QStringLiteral("cannot be found."), QStringLiteral("kann nicht gefunden werden."));
}

// A name that leads to what cannot be read as a codebook (a missing
// folder, a folder, a file this user may not read, ...) is said as what it
// leads to: true when it was said.
bool saidWhatIsThere(const QString& fileName)
{
    const std::optional<QString> problem = vty::codebookdb::codebookFileProblem(fileName, session().language());
    if (problem)
        vty::ui::msgBox(*problem, vty::ui::vbExclamation);
    return problem.has_value();
}

} // namespace

qint16 OpenQKDatabase(const QString& fileName)
{
    ErrTag tag(QStringLiteral("[mdDatabase.OpenQKDatabase]"));
    session().dropCodebook();
    if (saidWhatIsThere(fileName))
        return 0;
    if (!FileExists(fileName)) {
        vty::ui::msgBox(missingCodebookText(fileName));
        return 0;
    }
    return openAndReadOptions(fileName);
}

qint16 OpenLastDataBase(const QString& fileName)
{
    ErrTag tag(QStringLiteral("[mdDatabase.OpenLastDataBase]"));
    if (!FileExists(fileName) || saidWhatIsThere(fileName))
        return 0;
    return openAndReadOptions(fileName);
}

qint16 OpenDefaultDatabase()
{
    RegistryOptionStore store;
    OptionsRecord& record = options();
    record.DatabaseName = store.read(QStringLiteral("DatabaseName"), QString()).toString();
    record.DatabasePath = store.read(QStringLiteral("DatabasePath"), QString()).toString();
    if (record.DatabaseName.isEmpty() || record.DatabasePath.isEmpty())
        return 0;
    return OpenLastDataBase(joinPath(record.DatabasePath, record.DatabaseName));
}

void CloseDataBase()
{
    ErrTag tag(QStringLiteral("[mdDataBase.CloseDataBase]"));
    OpenCodebook& closing = session().codebook();
    try {
        if (closing.options.RemoveTableLinksOnExitDB && closing.database.State() != 0)
            removeLinkedTables(*closing.database.CurrentDatabase());
        closing.database.CloseDatabase();
        const QString statPath = userFile(QStringLiteral("stat.mdb"));
        if (FileExists(statPath)) {
            auto work = DBEngine::instance().workspace(0).openDatabase(statPath, false, false);
            removeLinkedTables(*work);
            work->close();
        }
        CloseRc();
        vty::windows::OpenWindows::instance().unloadAllExcept({vty::windows::kFrmMain});
    } catch (const std::exception& failure) {
        reportFailure(failure);
    }
    // Dropped after its windows are gone, which still read it as they unload.
    session().dropCodebook();
    vty::ui::MousePointer::setDefault();
}

} // namespace vty::services
