#include "codebookfile.h"

#include "codeversion.h"
#include "dao.h"
#include "jetdialect.h"
#include "querycheckproofs.h"
#include "variablequery.h"
#include "viewtable.h"

#include "fileidentity.h"
#include "fileversion.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace vty::codebookdb {

std::optional<QString> codebookFileProblem(const QString& path, ui::Language language)
{
    const QString name = files::cleanAbsoluteName(path);
    const QString file = QDir::toNativeSeparators(name);
    // SQLite opens no database of so long a path, and would have it said as
    // a file in use; the system finds no file at a longer one.
    if (const std::optional<dao::TooLongPath> tooLong = dao::tooLongPath(path))
        return dao::pathTooLongText(*tooLong, language);
    switch (dao::replacementAt(path)) {
    case dao::Replacement::NoFolder:
        return ui::byLanguage(language, QStringLiteral("The file %1 cannot be opened: its folder %2 does not exist."),
                              QStringLiteral("Die Datei %1 kann nicht geöffnet werden: ihr Ordner %2 existiert nicht."))
            .arg(file, QDir::toNativeSeparators(files::folderOf(name)));
    case dao::Replacement::Folder:
        return ui::byLanguage(language, QStringLiteral("%1 is a folder, not a codebook database."),
                              QStringLiteral("%1 ist ein Ordner, keine Codebook-Datenbank."))
            .arg(file);
    case dao::Replacement::Unreadable:
        return ui::byLanguage(language, QStringLiteral("The file %1 cannot be read: there is no permission to read it."),
                              QStringLiteral("Die Datei %1 kann nicht gelesen werden: es fehlt die Berechtigung, sie zu lesen."))
            .arg(file);
    case dao::Replacement::WalReadOnly:
        return ui::byLanguage(language,
                              QStringLiteral("The file %1 cannot be read: its place is read-only, and a database in "
                                             "write-ahead-log mode cannot be read there without its -wal and -shm files."),
                              QStringLiteral("Die Datei %1 kann nicht gelesen werden: ihr Ort ist schreibgeschützt, und eine "
                                             "Datenbank im Write-Ahead-Log-Modus kann dort ohne ihre Dateien -wal und -shm "
                                             "nicht gelesen werden."))
            .arg(file);
    case dao::Replacement::Damaged:
        return ui::byLanguage(language,
                              QStringLiteral("The file %1 cannot be read: it is a damaged database, shorter than its first page says it is."),
                              QStringLiteral("Die Datei %1 kann nicht gelesen werden: sie ist eine beschädigte Datenbank, kürzer, als ihre "
                                             "erste Seite sagt."))
            .arg(file);
    case dao::Replacement::Database:
    case dao::Replacement::Nothing:
    case dao::Replacement::NotADatabase:
    case dao::Replacement::OtherDatabase:
    case dao::Replacement::OldFileInUse:
        break;
    }
    return std::nullopt;
}

std::optional<QString> plainFailure(const dao::DaoError& failure)
{
    switch (failure.number()) {
    case dao::err::NotAPlainTable:
    case dao::err::PathTooLong:
    case dao::err::UnknownCollation:
    case dao::err::UndefinedFunction:
    case dao::err::FileReplaced:
        return failure.description();
    default:
        return std::nullopt;
    }
}

std::optional<QString> existingObjectName(dao::Database& database, const QString& name)
{
    if (!dao::isPlainIdentifier(name))
        return std::nullopt;
    // Looked up by name: the catalogue is read once for any number of names.
    if (dao::TableDefs& tables = database.tableDefs(); tables.contains(name))
        return tables.item(name)->name();
    if (dao::QueryDefs& queries = database.queryDefs(); queries.contains(name))
        return queries.item(name)->name();
    return std::nullopt;
}

bool isCodebookTableList(const QStringList& tables)
{
    return std::any_of(tables.begin(), tables.end(), [](const QString& name) {
        return name.compare(QLatin1String("tsys_Options"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("tkey_Study"), Qt::CaseInsensitive) == 0;
    });
}

bool isCodebook(dao::Database& database)
{
    return existingObjectName(database, QStringLiteral("tsys_Options")) || existingObjectName(database, QStringLiteral("tkey_Study"));
}

namespace {

// What the programs read under a name: a table (of the file's own, or
// through a link) or a stored query.
enum class ReadAs { Table, StoredQuery };

struct ReadObject {
    QString name;
    ReadAs as;
};

// The codebook's own tables, which every program reads by these names.
const QStringList& fixedTables()
{
    static const QStringList tables = {
        QStringLiteral("tsys_Options"),   QStringLiteral("tkey_Database"),   QStringLiteral("tkey_Variable"),
        QStringLiteral("tkey_Value"),     QStringLiteral("tkey_VarGroups"),  QStringLiteral("tkey_Parts"),
        QStringLiteral("tsys_Comparison"), QStringLiteral("tsys_VariableComparison"),
    };
    return tables;
}

// The tree tables the programs read: those of every view of the options
// table, as the program and as the report dialog read it, and of every
// category table a trel_Variable<T> table shows.
std::vector<ReadObject> treeObjects(dao::Database& database, const dao::Database::ObjectKinds& kinds)
{
    QStringList studyTrees;
    QStringList categoryTrees;
    QSet<QString> seenStudyTrees; // each list's suffixes in lower case: a look costs one step
    QSet<QString> seenCategoryTrees;
    const auto add = [&](QStringList& list, const QString& suffix) {
        QSet<QString>& seen = &list == &studyTrees ? seenStudyTrees : seenCategoryTrees;
        if (isPlainTableSuffix(suffix) && !seen.contains(suffix.toLower())) {
            seen.insert(suffix.toLower());
            list << suffix;
        }
    };
    for (const ViewReading reading : {ViewReading::MainProgram, ViewReading::ReportDialog}) {
        ViewTableRead read;
        try {
            read = readViewTable(database, reading);
        } catch (const dao::DaoError& e) {
            // A wait that ended ends the check: it found nothing of the file.
            if (dao::waitEnded(e))
                throw;
            continue; // an options table that cannot be read names no trees: no program reads them
        }
        for (const ViewRow& view : read.views.rows())
            add(view.isStudyTree() || view.type.trimmed() == QLatin1String("1") ? studyTrees : categoryTrees, view.table);
    }
    for (const QString& table : kinds.tableNames())
        if (table.startsWith(QLatin1String("trel_Variable"), Qt::CaseInsensitive))
            add(categoryTrees, table.mid(13));
    std::vector<ReadObject> objects;
    for (const QString& suffix : studyTrees)
        objects.push_back({QStringLiteral("tkey_") + suffix, ReadAs::Table});
    for (const QString& suffix : categoryTrees) {
        objects.push_back({QStringLiteral("tkey_") + suffix, ReadAs::Table});
        objects.push_back({QStringLiteral("trel_Variable") + suffix, ReadAs::Table});
        objects.push_back({variableQueryName(suffix), ReadAs::StoredQuery});
    }
    return objects;
}

// The survey data tables the variables name (tkey_Variable.dt_TableName):
// the analysis reads a study's tables from its data files through links of
// its own, but a table of that name the codebook holds is read in their
// place by the study's case query. Asked once tkey_Variable passed.
std::vector<ReadObject> surveyDataObjects(dao::Database& database, const dao::Database::ObjectKinds& kinds)
{
    std::vector<ReadObject> objects;
    const QString variables = QStringLiteral("tkey_Variable");
    const QString tableName = QStringLiteral("dt_TableName");
    const dao::ObjectKind kind = kinds.of(variables);
    if ((kind != dao::ObjectKind::Table && kind != dao::ObjectKind::LinkedTable) || !columnsOf(database)(variables, tableName))
        return objects;
    const std::unique_ptr<dao::Recordset> names = database.openRecordset(
        QStringLiteral("SELECT DISTINCT dt_TableName FROM tkey_Variable WHERE dt_TableName Is Not Null"), dao::dbOpenForwardOnly);
    for (; !names->eof(); names->moveNext()) {
        const QString name = names->value(tableName).toString();
        if (!name.isEmpty())
            objects.push_back({name, ReadAs::Table});
    }
    return objects;
}

// Why the object is not read as what the programs read under its name.
std::optional<QString> objectProblem(dao::ObjectKind kind, const ReadObject& object, const QString& file, ui::Language language)
{
    const QString name = object.name;
    const bool query = object.as == ReadAs::StoredQuery;
    const auto say = [&](const QString& english, const QString& german) {
        return std::optional<QString>(ui::byLanguage(language, english, german).arg(file, name));
    };
    switch (kind) {
    case dao::ObjectKind::View:
        if (query)
            return say(QStringLiteral("The codebook database %1 holds %2 as a view, not as a stored query, and is not opened."),
                       QStringLiteral("Die Codebook-Datenbank %1 enthält %2 als Sicht, nicht als gespeicherte Abfrage, und wird "
                                      "nicht geöffnet."));
        return say(QStringLiteral("The codebook database %1 holds %2 as a view, not as a table, and is not opened."),
                   QStringLiteral("Die Codebook-Datenbank %1 enthält %2 als Sicht, nicht als Tabelle, und wird nicht geöffnet."));
    case dao::ObjectKind::StoredQuery:
        if (query)
            return std::nullopt;
        return say(QStringLiteral("The codebook database %1 holds %2 as a stored query, not as a table, and is not opened."),
                   QStringLiteral("Die Codebook-Datenbank %1 enthält %2 als gespeicherte Abfrage, nicht als Tabelle, und wird "
                                  "nicht geöffnet."));
    case dao::ObjectKind::LinkedView:
        return say(QStringLiteral("The codebook database %1 links %2 to a view, not to a table, and is not opened."),
                   QStringLiteral("Die Codebook-Datenbank %1 verknüpft %2 mit einer Sicht, nicht mit einer Tabelle, und wird "
                                  "nicht geöffnet."));
    case dao::ObjectKind::VirtualTable:
        if (query)
            return say(QStringLiteral("The codebook database %1 holds %2 as a virtual table, not as a stored query, and is not "
                                      "opened."),
                       QStringLiteral("Die Codebook-Datenbank %1 enthält %2 als virtuelle Tabelle, nicht als gespeicherte "
                                      "Abfrage, und wird nicht geöffnet."));
        return say(QStringLiteral("The codebook database %1 holds %2 as a virtual table, not as a table, and is not opened."),
                   QStringLiteral("Die Codebook-Datenbank %1 enthält %2 als virtuelle Tabelle, nicht als Tabelle, und wird nicht "
                                  "geöffnet."));
    case dao::ObjectKind::GeneratedColumns:
        return say(QStringLiteral("The codebook database %1 holds %2 with a generated column, not as a plain table, and is not "
                                  "opened."),
                   QStringLiteral("Die Codebook-Datenbank %1 enthält %2 mit einer berechneten Spalte, nicht als einfache "
                                  "Tabelle, und wird nicht geöffnet."));
    case dao::ObjectKind::LinkedVirtualTable:
        return say(QStringLiteral("The codebook database %1 links %2 to a virtual table, not to a table, and is not opened."),
                   QStringLiteral("Die Codebook-Datenbank %1 verknüpft %2 mit einer virtuellen Tabelle, nicht mit einer "
                                  "Tabelle, und wird nicht geöffnet."));
    case dao::ObjectKind::LinkedGeneratedColumns:
        return say(QStringLiteral("The codebook database %1 links %2 to a table with a generated column, not to a plain table, "
                                  "and is not opened."),
                   QStringLiteral("Die Codebook-Datenbank %1 verknüpft %2 mit einer Tabelle mit berechneter Spalte, nicht mit "
                                  "einer einfachen Tabelle, und wird nicht geöffnet."));
    case dao::ObjectKind::Nothing:
    case dao::ObjectKind::Table:
    case dao::ObjectKind::LinkedTable:
    case dao::ObjectKind::LinkedNothing:
        break;
    }
    return std::nullopt;
}

std::atomic<int> g_madeReady{0}; // storedQueriesMadeReady

// Why a stored query the programs read cannot run, said naming it as every
// program says a stored query it cannot read (storedQueryFault): its SQL is
// not valid, or it names a field none of its tables has (which the engine
// would take for a parameter). Any other failure (a table it reads that is
// missing) each program says where it reads the query.
std::optional<QString> storedQueryProblem(dao::Database& database, const QString& query, const QString& file, ui::Language language)
{
    try {
        ++g_madeReady;
        database.prepareStoredQuery(query);
    } catch (const dao::DaoError& e) {
        switch (e.number()) {
        case dao::err::SyntaxErrorInExpression:
        case dao::err::CriteriaSyntax:
        case dao::err::CharactersAfterEnd:
        case dao::err::TooFewParameters:
        case dao::err::UnknownName:
            if (const std::optional<StoredQueryFault> fault = storedQueryFault(database, query, database.queryDefs().item(query)->sql(), {}, e))
                return ui::byLanguage(language,
                                      QStringLiteral("The codebook database %1 holds the stored query %2") + fault->english
                                          + QStringLiteral(", and is not opened."),
                                      QStringLiteral("Die Codebook-Datenbank %1 enthält die gespeicherte Abfrage %2") + fault->german
                                          + QStringLiteral(", und wird nicht geöffnet."))
                    .arg(file, query);
            break;
        default:
            if (dao::waitEnded(e))
                throw;
        }
    }
    return std::nullopt;
}

// What the check of the stored queries `queries` makes them ready from and
// judges them by (querycheckproofs.h); nothing where the layer tells no
// digest of it, or the check's own code is not known.
std::optional<QByteArray> queryCheckProof(dao::Database& database, const QStringList& queries)
{
    const std::optional<QByteArray> file = database.storedQueriesDigest();
    const std::optional<QByteArray> code = dao::codeVersion(reinterpret_cast<const void*>(&storedQueryProblem));
    if (!file || !code)
        return std::nullopt;
    QCryptographicHash proof(QCryptographicHash::Sha256);
    for (const QByteArray& part : QByteArrayList{*file, *code, queries.join(QLatin1Char('\n')).toUtf8()}) {
        proof.addData(QByteArray::number(part.size()) + ':');
        proof.addData(part);
    }
    return proof.result();
}

} // namespace

namespace {

// What codebookObjectProblem finds, asked of the file each time.
std::optional<QString> objectsProblem(dao::Database& database, const QString& fileName, ui::Language language);

// The codebooks whose check passed in this process, each with its file and
// write-ahead log as they were then: a program that checks a codebook again
// in the same run (the report tool, then the report it builds; the report
// dialog, then its report) checks it once while it stays as it was.
class PassedChecks {
public:
    using Contents = files::ContentsVersion;
    static PassedChecks& instance()
    {
        static PassedChecks checks;
        return checks;
    }
    bool passed(const QString& path, const Contents& now) const
    {
        const std::lock_guard lock(m_mutex);
        const auto it = m_passed.constFind(path);
        return now.file && it != m_passed.constEnd() && *it == now;
    }
    void pass(const QString& path, const Contents& contents)
    {
        const std::lock_guard lock(m_mutex);
        m_passed.insert(path, contents);
    }

private:
    mutable std::mutex m_mutex;
    QHash<QString, Contents> m_passed;
};

} // namespace

std::optional<QString> codebookObjectProblem(dao::Database& database, const QString& fileName, ui::Language language)
{
    // Passed before: the file open is the one at its name, as it was then.
    const QString path = database.name();
    const PassedChecks::Contents before = PassedChecks::Contents::of(path);
    if (database.placeNow() == path && PassedChecks::instance().passed(path, before))
        return std::nullopt;
    std::optional<QString> problem = objectsProblem(database, fileName, language);
    if (!problem && database.placeNow() == path && PassedChecks::Contents::of(path) == before)
        PassedChecks::instance().pass(path, before);
    return problem;
}

namespace {

std::optional<QString> objectsProblem(dao::Database& database, const QString& fileName, ui::Language language)
{
    const QString file = QDir::toNativeSeparators(fileName);
    // Every object is judged from one read of the catalogue, before any row
    // of it is read: the options table first (it names the trees), and
    // tkey_Variable before the survey data tables it names are read from it.
    const dao::Database::ObjectKinds kinds = database.objectKinds();
    const auto problemOf = [&](const ReadObject& object) { return objectProblem(kinds.of(object.name), object, file, language); };
    for (const QString& table : fixedTables())
        if (std::optional<QString> problem = problemOf({table, ReadAs::Table}))
            return problem;
    const std::vector<ReadObject> trees = treeObjects(database, kinds);
    for (const ReadObject& object : trees)
        if (std::optional<QString> problem = problemOf(object))
            return problem;
    for (const ReadObject& object : surveyDataObjects(database, kinds))
        if (std::optional<QString> problem = problemOf(object))
            return problem;
    // Every object is what the programs read: a stored query they read is
    // made ready to run, reading no row of it and making no view of it,
    // unless a check of the same queries, from the same file and code,
    // passed before (querycheckproofs.h).
    QStringList queries;
    for (const ReadObject& object : trees)
        if (object.as == ReadAs::StoredQuery && kinds.of(object.name) == dao::ObjectKind::StoredQuery)
            queries << object.name;
    if (queries.isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> proof = queryCheckProof(database, queries);
    if (proof && provenBefore(database.name(), *proof))
        return std::nullopt;
    for (const QString& query : std::as_const(queries))
        if (std::optional<QString> problem = storedQueryProblem(database, query, file, language))
            return problem;
    // Remembered only where nothing changed while they were made ready.
    if (proof && queryCheckProof(database, queries) == proof)
        rememberProof(database.name(), *proof);
    return std::nullopt;
}

} // namespace

int storedQueriesMadeReady() { return g_madeReady; }

bool takesCodebookInPlace(dao::Database& inPlace)
{
    // Only whether there is a problem counts: the text is never shown.
    return isCodebook(inPlace) && !codebookObjectProblem(inPlace, inPlace.name(), ui::Language::English);
}

QString notACodebookText(const QString& fileName, ui::Language language)
{
    return ui::byLanguage(language, QStringLiteral("The file %1 is not a codebook database and is not opened."),
                          QStringLiteral("Die Datei %1 ist keine Codebook-Datenbank und wird nicht geöffnet."))
        .arg(fileName);
}

QString missingTableText(const QString& table, const QString& fileName)
{
    const QString crLf = QStringLiteral("\r\n");
    return QStringLiteral("Table ") + table + QStringLiteral("does not exist in database ") + crLf + fileName + crLf;
}

} // namespace vty::codebookdb
