#pragma once
// qry_<T>Variable: the stored query of the variables of category tree T, one
// row per assignment (the category id `fid`, the study and variable, its
// position, labels and question texts in both languages, the study's year,
// the variable group's names, and the show card, table and graph fields).
// The node reports read it. The sample generator writes it; a codebook that
// lacks it (one converted from Jet before it was carried over, or made by
// other means) gets it when the main program opens it writable. A reader
// that opens the codebook read-only reads the same rows through
// variableQuerySource, whether the file has the query or not.
#include "language.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vty::dao {
class Database;
class DaoError;
class Fields;
} // namespace vty::dao

namespace vty::codebookdb {

// "qry_" + T + "Variable".
QString variableQueryName(const QString& treeTable);

// Whether the codebook has a column of a table (an empty column: the table).
using ColumnCheck = std::function<bool(const QString& table, const QString& column)>;

// The check over an open codebook's table definitions (links included);
// names are compared without regard to case.
ColumnCheck columnsOf(vty::dao::Database& db);

// Whether a reader can join the optional variable groups: the table
// tkey_VarGroups with its key, and tkey_Variable.dt_VarGroup to join it on.
bool hasVariableGroups(const ColumnCheck& has);

// The select item of an optional column under its own name: "table.column"
// when the codebook has it and the table takes part in the query (‹joined›),
// else "Null AS column". Every reader of optional tables and fields builds
// its columns through it, so a codebook without them reads as one with them
// left empty.
QString columnOrNull(const ColumnCheck& has, const QString& table, const QString& column, bool joined = true);

// The Jet SQL of qry_<T>Variable over trel_Variable<T>, tkey_Variable, the
// study table tkey_<studyTable> and tkey_VarGroups. Each column is named
// once (an unqualified ORDER BY fi_StudyNo is not ambiguous); a column the
// codebook lacks, or one of a table it lacks, is Null under its name.
QString variableQuerySql(const QString& treeTable, const QString& studyTable, const ColumnCheck& has);

// What a reader puts after FROM to read qry_<T>Variable: the stored query
// (bracketed) when the codebook has it; else, when the tree's assignment
// table and tkey_Variable exist, the SQL of variableQuerySql as a derived
// table under the query's name; else the query's name, whose missing-table
// error names what is missing. Nothing is written into the codebook.
QString variableQuerySource(vty::dao::Database& db, const QString& treeTable, const QString& studyTable);

// Why a stored query cannot be read, as the clause that follows its name
// in a sentence naming it, in both languages. Where a stored query it
// reads (at any depth) fails of its own, that query is named with its
// fault, and the queries it is read through ("…, which reads, through
// qry_B, the stored query qry_A, whose SQL is not valid"); each query
// read is made ready on its own to tell (the first that fails, in the
// order the text names them). Else its own fault: it holds no SQL, reads
// itself (directly or through other stored queries), is no select query,
// reads a table or query the codebook does not hold (named where the
// failure names it), lacks one of `columnsRead` (the first it lacks, named)
// or names a field none of its tables has, has SQL that is not valid, reads
// a value as what it is not (a text that is no date as a date), calls a
// function the program lacks (named), or, for any other failure of its
// own, cannot be read by the engine. Never the SQL, the engine's number or
// its words. Nothing where the failure is no fault of the query (a wait for
// a lock that ended, the user's Cancel, the disk, a file replaced, a table
// it reads that the layer refuses naming it: plainFailure): each program
// says that as it does. The one rule by which every program says a
// tree's stored query it cannot read (variableQueryFailure, the check of a
// codebook at open).
struct StoredQueryFault {
    QString english;
    QString german;
};
std::optional<StoredQueryFault> storedQueryFault(vty::dao::Database& db, const QString& query, const QString& sql,
                                                 const QStringList& columnsRead, const vty::dao::DaoError& failure);

// Why a read of qry_<T>Variable failed (`failure`, the layer's error of that
// read), where the codebook holds that stored query: its fault
// (storedQueryFault), in a sentence that names the query and the codebook
// `fileName`, in the language given. Nothing where the codebook holds no
// such stored query (a reader then reads variableQuerySql) or the failure
// is no fault of the query.
std::optional<QString> variableQueryFailure(vty::dao::Database& db, const QString& treeTable, const QStringList& columnsRead,
                                            const vty::dao::DaoError& failure, const QString& fileName, ui::Language language);

// The first of `columns` that `fields` lack.
std::optional<QString> firstColumnLacking(const vty::dao::Fields& fields, const QStringList& columns);

// Why the rows read from qry_<T>Variable (their fields `given`) cannot give
// a report what it reads of each row (`columnsRead`): the first column they
// lack, said as variableQueryFailure says it. Nothing where they give all.
std::optional<QString> variableQueryLacking(vty::dao::Database& db, const QString& treeTable, const vty::dao::Fields& given,
                                            const QStringList& columnsRead, const QString& fileName, ui::Language language);

// Creates qry_<T>Variable in an open codebook when it is missing and the
// tree's assignment table and tkey_Variable exist. True when the query is
// there afterwards; false (nothing changed) when it cannot be made, as in a
// file opened read-only.
bool ensureVariableQuery(vty::dao::Database& db, const QString& treeTable, const QString& studyTable);

} // namespace vty::codebookdb
