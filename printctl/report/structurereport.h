#pragma once
// The structure reports: the tree of a study view or of a category table,
// read through the report's reader, walked in preorder from a start item up
// to a depth limit, and laid out on the print document as one label per
// node, indented by level and joined by connector lines, with page breaks
// where a page is full.

#include "contentlanguage.h"
#include "nodetree.h"

#include <QString>
#include <memory>

namespace vty::dao {
class Database;
} // namespace vty::dao

namespace vty::printctl {

class clsPrint;

struct StructureRequest {
    bool studyTree = false;    // the studies of a study view, else a category table
    QString table;             // the suffix T of tkey_T
    QString startId;           // the first selected item; "0" the whole tree
    qint16 maxLevels = 0;      // 0: no limit
    qint16 fontSize = 10;
    QString fontName = QStringLiteral("Arial");
    float lineStep = 5.0f;     // mm, font size / 2
    qint32 lineColor = 0;
    ContentLanguage contentLanguage = ContentLanguage::Original; // Both: two lines per node
    bool showVarCounts = false;
    QString databaseFile;
    // The codebook of databaseFile as the report has it open (the file it
    // judged), read in place of an open of its own; none: opened here.
    std::shared_ptr<dao::Database> database;
    qint32 dialogLanguage = 1; // the print control's code: 1 English, any other German
};

// The nodes in print order, each a copy with its Level, walked from the
// start id: the node of that id and its subtree, or, when no node has that
// id, each of its children with its subtree. Nodes below maxLevels (when
// not 0) are left out.
clsNodes WalkStructure(clsNodes& tree, const QString& startId, qint32 maxLevels);

// Lays the walked nodes out on the document (the level note first when
// there is a limit, the spacer label last).
void LayoutStructure(clsPrint& document, clsNodes& display, const StructureRequest& request);

// The whole structure report into PrintDocument(); handles its own errors
// (the error box of "AddStructure.frmReport"; Escape ends it silently).
// False when nothing was laid out: no table, no codebook, a tree without
// nodes (said as the node reports say it), an error or Escape.
bool AddStructure(const StructureRequest& request);

} // namespace vty::printctl
