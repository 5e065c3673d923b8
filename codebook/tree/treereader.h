#pragma once
// Reads a tree table tkey_<T> with one query, and the list of a node's
// variables with one query, from the codebook database. Table suffixes from
// the tree-type table are checked and quoted; ids reach the SQL as bound
// values.
#include "treebuilder.h"

#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>
#include <vector>

namespace vty::dao {
class Database;
}

namespace vty::tree {

// "[<prefix><suffix>]" when the suffix has letters, digits and underscores
// only; nothing otherwise.
std::optional<QString> quotedTableName(const QString& prefix, const QString& suffix);

struct ReadError {
    int number = 0;
    QString description;
};

struct TreeReadResult {
    std::vector<TreeRow> rows;
    std::optional<ReadError> error; // the table could not be read
};

// The rows of tkey_<suffix>, names and descriptions in English or in the
// original language, ordered by parent and order.
TreeReadResult readTreeRows(vty::dao::Database& db, const QString& suffix, bool isStudy, bool english);

// One row of a node's list.
struct ListRow {
    QString variable;      // fi_VariableNo: the item text
    QString studyNo;       // SN
    QString varLabel;      // VL
    QString studyTitle;    // ST (study lists only)
    QString questionText;  // QT
    QString year;          // SY
    QString enQuestionText;// EQ
    QString enVarLabel;    // EL
    QString groupName;     // WE, original language
    QString groupNameEn;   // WE, English
};

// The text of the column with the key; empty for keys the fill does not know
// (VN included: the variable name is the item's own text).
QString listCellText(const ListRow& row, const QString& key, bool englishTree);

struct ListQuery {
    QString sql;
    QVariantList parameters;
};

// The query of a node's variables. Study tree: the variables of the study
// whose number is nodeId, with the study table tkey_<suffix>. Category tree:
// the variables assigned to category nodeId in trel_Variable<suffix>, with
// the year from the study table tkey_<studySuffix>. The variable groups are
// joined when withVarGroups is set. An unusable suffix or (category) id gives
// an error instead of a query.
struct ListQueryResult {
    std::optional<ListQuery> query;
    std::optional<ReadError> error;
};
ListQueryResult buildListQuery(bool isStudy, const QString& suffix, const QString& studySuffix, bool withVarGroups,
                               const QString& nodeId);

struct ListReadResult {
    std::vector<ListRow> rows;
    std::optional<ReadError> error;
};
ListReadResult readListRows(vty::dao::Database& db, bool isStudy, const QString& suffix, const QString& studySuffix,
                            const QString& nodeId);

} // namespace vty::tree
