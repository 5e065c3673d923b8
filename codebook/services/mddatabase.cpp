#include "mddatabase.h"

#include "jetfiles.h"

#include "cappedlog.h"
#include "ctrlprops.h"
#include "dboptions.h"
#include "errhandler.h"
#include "folders.h"
#include "messagebox.h"
#include "options.h"
#include "programinfo.h"
#include "registryoptions.h"
#include "texttable.h"
#include "variablequery.h"
#include "waitcursor.h"

#include <QDateTime>
#include <algorithm>
#include <QFileInfo>
#include <QLocale>
#include <QMdiSubWindow>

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

void applyOptions(const DatabaseOptionsResult& result)
{
    databaseOptions() = result.options;
    viewTable() = result.views;
    if (result.englishContents)
        options().EnglishLanguage = *result.englishContents;
    if (!result.problems.isEmpty())
        vty::ui::msgBox(result.problems.join(QStringLiteral("\n")), vty::ui::vbExclamation,
                        GetText(QStringLiteral("Optionen der Datenbank")));
}

void CloseRc() { ErrTag tag(QStringLiteral("[mdDataBase.CloseRc]")); }

// Reads the options of the codebook just opened: its options table, or the
// one study view of a codebook without one.
void readOptionsOfOpenDatabase()
{
    CloseRc();
    if (StudyDatabase().TableExist(QStringLiteral("tsys_options")))
        GetDatabaseOptions();
    else
        GetDefaultDatabaseOptions();
}

// The reports read the variables of each category tree through its stored
// query; a codebook that lacks one (made by other means) gets it. A file
// opened read-only stays as it is.
void ensureVariableQueries()
{
    const auto database = StudyDatabase().CurrentDatabase();
    const CViewTable& views = viewTable();
    QString studyTable = QStringLiteral("Study");
    for (int row = 1; row <= views.lastRow(); ++row)
        if (views.cell(row, ViewType) == QLatin1String("1") && isPlainTableSuffix(views.cell(row, ViewTable)))
            studyTable = views.cell(row, ViewTable);
    for (int row = 1; row <= views.lastRow(); ++row) {
        const QString table = views.cell(row, ViewTable);
        if (views.cell(row, ViewType) != QLatin1String("1") && isPlainTableSuffix(table))
            vty::codebookdb::ensureVariableQuery(*database, table, studyTable);
    }
}

// Names the stored queries of the file just opened that cannot be run.
void reportSkippedQueries()
{
    const auto database = StudyDatabase().CurrentDatabase();
    const QStringList skipped = database ? database->skippedQueries() : QStringList();
    if (!skipped.isEmpty())
        vty::ui::msgBox(GetText(QStringLiteral("Diese gespeicherten Abfragen der Datenbank können nicht ausgeführt werden "
                                               "und werden übergangen:"))
                            + QLatin1Char('\n') + skipped.join(QLatin1Char('\n')),
                        vty::ui::vbExclamation);
}

qint16 openAndReadOptions(const QString& fileName)
{
    StudyDatabase().setDatabase(fileName);
    StudyDatabase().OpenQKDatabase();
    const qint16 state = StudyDatabase().State();
    if (state != 1)
        return state;
    if (!StudyDatabase().TableExist(QStringLiteral("tsys_options")) && !StudyDatabase().TableExist(QStringLiteral("tkey_Study"))) {
        // Another database (an Access sample, a survey data file): refused
        // before anything reads or writes it as a codebook.
        StudyDatabase().CloseDatabase();
        vty::ui::msgBox(notACodebookText(fileName), vty::ui::vbExclamation);
        return 0;
    }
    reportSkippedQueries();
    readOptionsOfOpenDatabase();
    ensureVariableQueries();
    return state;
}

QString joinPath(const QString& folder, const QString& name)
{
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

void unloadFormsButMain()
{
    for (QWidget* form : loadedForms()) {
        if (form->objectName() == QLatin1String("frmMain"))
            continue;
        QWidget* window = form;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
            window = sub;
        window->close();
        window->deleteLater();
    }
}

} // namespace

QString CDaoDatabase::Database() const
{
    return m_fileName.isEmpty() ? QStringLiteral("Keine Datenbankdatei ausgewählt") : m_fileName;
}

bool CDaoDatabase::TableExist(const QString& tableName)
{
    ErrTag tag(QStringLiteral("[CDaoDatabase.TableExist]"));
    if (!m_database || m_state != 1)
        return false;
    try {
        vty::dao::TableDefs& tables = m_database->tableDefs();
        const QString wanted = tableName.toUpper();
        for (int i = 0; i < tables.count(); ++i)
            if (tables.item(i)->name().toUpper() == wanted)
                return true;
    } catch (const std::exception& failure) {
        reportFailure(failure);
    }
    return false;
}

void CDaoDatabase::m_CloseDatabase()
{
    ErrTag tag(QStringLiteral("[CDatabase.m_CloseDatabase]"));
    if (m_database && m_state == 1) {
        try {
            m_database->close();
        } catch (const std::exception& failure) {
            reportFailure(failure);
        }
        m_state = 0;
        m_fileName.clear();
    }
}

void CDaoDatabase::CloseDatabase()
{
    ErrTag tag(QStringLiteral("[CDatabase.CloseDatabase]"));
    m_CloseDatabase();
}

void CDaoDatabase::OpenQKDatabase()
{
    ErrTag tag(QStringLiteral("[CDatabase.OpenQKDatabase]"));
    const QString fileName = m_fileName;
    m_CloseDatabase();
    m_fileName = fileName;
    m_connectString = m_fileName;
    try {
        m_workspace = &DBEngine::instance().workspace(0);
        m_database = m_workspace->openDatabase(m_connectString, false, false);
        m_state = 1;
    } catch (const vty::dao::DaoError& failure) {
        // A conversion the user cancelled ends the open as if no file had
        // been chosen: nothing to report.
        m_state = 0;
        if (failure.number() != kConversionCancelled)
            reportFailure(failure);
    } catch (const std::exception& failure) {
        m_state = 0;
        reportFailure(failure);
    }
}

CDaoDatabase& StudyDatabase()
{
    static CDaoDatabase database;
    return database;
}

QString LastDBError()
{
    QString text;
    const vty::dao::Errors& errors = DBEngine::instance().errors();
    for (int i = 0; i < errors.count(); ++i) {
        const vty::dao::ErrorInfo info = errors.item(i);
        text += info.description + kCrLf + info.source;
    }
    return text;
}

void writeSqlLog(const QString& sql)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString entry = QLocale().toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + now.time().toString(QStringLiteral("HH:mm:ss")) + kCrLf + sql + kCrLf;
    vty::folders::appendToCappedLog(userFile(QStringLiteral("Sql.log")), entry.toUtf8());
}

std::unique_ptr<vty::dao::Recordset> CDaoPersistance::GetRecordset(
    const QString& sql, const std::shared_ptr<vty::dao::Database>& database, int type)
{
    return GetRecordset(sql, {}, database, type);
}

std::unique_ptr<vty::dao::Recordset> CDaoPersistance::GetRecordset(
    const QString& sql, const QVariantList& parameters, const std::shared_ptr<vty::dao::Database>& database, int type)
{
    ErrTag tag(QStringLiteral("[CDaoPersistance.GetRecordset]"));
    m_sql = sql;
    vty::ui::MousePointer::setHourglass();
    std::unique_ptr<vty::dao::Recordset> recordset;
    if (database) {
        try {
            recordset = database->openRecordset(sql, parameters, static_cast<vty::dao::RecordsetType>(type));
            if (!(recordset->bof() && recordset->eof())) {
                recordset->moveLast();
                recordset->moveFirst();
            }
        } catch (const vty::dao::DaoError& failure) {
            recordset.reset();
            // A statement the user stopped in the progress window ends quietly.
            if (failure.number() != vty::dao::err::Cancelled) {
                writeSqlLog(sql);
                reportFailure(failure);
            }
        } catch (const std::exception& failure) {
            writeSqlLog(sql);
            recordset.reset();
            reportFailure(failure);
        }
    }
    vty::ui::MousePointer::setDefault();
    return recordset;
}

bool isCodebookTableList(const QStringList& tables)
{
    return std::any_of(tables.begin(), tables.end(), [](const QString& name) {
        return name.compare(QLatin1String("tsys_Options"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("tkey_Study"), Qt::CaseInsensitive) == 0;
    });
}

QString notACodebookText(const QString& fileName)
{
    return GetText(QStringLiteral("Die Datei %1 ist keine Codebook-Datenbank und wird nicht geöffnet.")).arg(fileName);
}

bool FileExists(const QString& fileName)
{
    return !fileName.isEmpty() && QFileInfo(fileName).isFile();
}

bool GetDefaultDatabaseOptions()
{
    ErrTag tag(QStringLiteral("[mdDatabase.GetDefaultDatabaseOptions]"));
    applyOptions(defaultDatabaseOptions());
    return true;
}

bool GetDatabaseOptions()
{
    ErrTag tag(QStringLiteral("[mdDatabase.GetDatabaseOptions]"));
    CDaoPersistance persistance;
    auto recordset = persistance.GetRecordset(QStringLiteral("SELECT * FROM tsys_Options ORDER BY dt_OptionName DESC;"),
                                              StudyDatabase().CurrentDatabase());
    if (!recordset) {
        applyOptions(readDatabaseOptions({})); // reported already; no views from a broken table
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
        applyOptions(readDatabaseOptions({}));
        return false;
    }
    applyOptions(readDatabaseOptions(rows));
    return true;
}

qint16 OpenQKDatabase(const QString& fileName)
{
    ErrTag tag(QStringLiteral("[mdDatabase.OpenQKDatabase]"));
    StudyDatabase().CloseDatabase();
    if (!FileExists(fileName)) {
        const QString text = UILanguage != 0
            ? QStringLiteral("The File: ") + kCrLf + fileName + kCrLf + QStringLiteral("cannot be found.")
            : QStringLiteral("Die Datenbankdatei: ") + kCrLf + fileName + kCrLf + QStringLiteral("kann nicht gefunden werden.");
        vty::ui::msgBox(text);
        return 0;
    }
    return openAndReadOptions(fileName);
}

qint16 OpenLastDataBase(const QString& fileName)
{
    ErrTag tag(QStringLiteral("[mdDatabase.OpenLastDataBase]"));
    if (!FileExists(fileName))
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
    try {
        if (databaseOptions().RemoveTableLinksOnExitDB && StudyDatabase().State() != 0)
            removeLinkedTables(*StudyDatabase().CurrentDatabase());
        StudyDatabase().CloseDatabase();
        const QString statPath = userFile(QStringLiteral("stat.mdb"));
        if (FileExists(statPath)) {
            auto work = DBEngine::instance().workspace(0).openDatabase(statPath, false, false);
            removeLinkedTables(*work);
            work->close();
        }
        CloseRc();
        unloadFormsButMain();
    } catch (const std::exception& failure) {
        reportFailure(failure);
    }
    vty::ui::MousePointer::setDefault();
}

} // namespace vty::services
