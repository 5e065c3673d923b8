#pragma once
// What the user asks the search window for, whether it may run, and the
// statements of the passes. Terms reach the SQL only as bound LIKE patterns:
// "*" and "?" (and "#", "[...]") keep their wildcard meaning, every other
// character (an apostrophe, "%", "_") is searched as it is.
#include "codebooklanguage.h"
#include "viewrows.h"

#include <QString>
#include <QVariantList>
#include <array>
#include <optional>

namespace vty::search {

enum class Connector { None, And, Or };
// The fields a search reads: the original-language texts or their English
// twins (the window's language box; a search reads one of the two).
using ContentLanguage = codebookdb::ContentLanguage;

struct SearchScope {
    std::array<bool, 9> names{};        // boxes 0..8: names of tree types 1..9
    std::array<bool, 9> descriptions{}; // boxes 9..17: descriptions of tree types 1..9
    bool variableNames = false;         // box 18
    bool variableLabels = false;        // box 19
    bool questionTexts = false;         // box 20
    bool anyVariableBox() const { return variableNames || variableLabels || questionTexts; }

    // Every box ticked (the window's load state).
    static SearchScope all();
};

struct SearchRequest {
    QString term1;
    QString term2;
    Connector connector = Connector::None;
    ContentLanguage language = ContentLanguage::Original;
    SearchScope scope;
    bool twoTerms() const { return !term2.isEmpty(); }
    bool english() const { return language == ContentLanguage::English; }
};

enum class RequestCheck { Ready, NoTerm, NoConnector };
// An empty first term is refused; a second term needs a connector (a
// connector without a second term is ignored). A term of blanks is a term.
RequestCheck checkRequest(const SearchRequest& request);

// The bound value of one term: the term between "*" wildcards.
QString likePattern(const QString& term);

struct SearchStatement {
    QString sql;
    QVariantList parameters;
};

// The name pass (descriptions false) or the description pass of one tree
// type: its id and the searched field, rows in id order. Nothing when the
// table suffix cannot be part of a table name.
std::optional<SearchStatement> treeStatement(const ViewRow& row, bool descriptions, const SearchRequest& request);
// The searched field of a tree type's pass (for messages and tests).
QString treeField(const ViewRow& row, bool descriptions, bool english);

// The variable pass over tkey_Variable, rows by study number and position:
// columns id_VarName, fi_StudyNo, then the label (box 19) and the question
// text (box 20) as ticked. Only for a scope with a variable box ticked.
SearchStatement variableStatement(const SearchRequest& request);

} // namespace vty::search
