#pragma once
// What a pane's Fill reads of the codebook for one variable: the categories
// the variable is assigned to in every category tree, which of its three
// attachments (show card, stored table, stored graph) it has, and the stored
// values of the attachment whose tab the pane shows. Only that tab's values
// are read; the others are only tested for being there. Optional columns
// that an older codebook lacks count as empty.
#include "browserenvironment.h"
#include "treereader.h"

#include <QString>
#include <QVariant>
#include <array>
#include <optional>
#include <vector>

namespace vty::dao {
class Database;
}

namespace vty::browser {

enum class AttachmentTab { ShowCard = 0, Table = 1, Graph = 2 };

// One entry of a pane's assignment list.
struct AssignmentEntry {
    QString key;  // tree letter and category id: the category's node key
    QString text; // the category's name in the tree language; empty when Null
    int image = 0; // 2 × tree type + 4 of the tree's image list
};

// A category tree of the view table (a row whose Type is not "1").
struct CategoryTreeRef {
    int treeType = 0;
    QString table; // suffix T of tkey_<T> and trel_Variable<T>
};
std::vector<CategoryTreeRef> categoryTrees(const vty::tree::BrowserEnvironment& env);

struct AttachmentRequest {
    QString studyNo;
    QString variable;
    bool englishContents = false; // the pane's language: the English show card
    bool englishTree = false;     // category names in English
    AttachmentTab selected = AttachmentTab::ShowCard; // the tab the user chose
};

struct AttachmentRead {
    std::vector<AssignmentEntry> assignments; // by tree type, each tree's rows as they come
    // A query that failed: the list holds the entries read before it and
    // no tab was looked at.
    std::optional<vty::tree::ReadError> error;
    std::array<bool, 3> available{}; // by AttachmentTab
    // The tab the pane shows (tabToShow): the chosen one, or one the
    // variable has in its place.
    AttachmentTab shown = AttachmentTab::ShowCard;
    // The stored values of the shown tab, when it is available:
    QString showCardName;              // the file name as stored
    QString tableContent;              // dt_Table
    QString tableLayout;               // dt_TableLayout; empty when missing or Null
    QVariant graph;                    // dt_Graph: bytes, or text of the older form
    std::optional<QString> graphLayout; // dt_GraphLayout; nothing when missing or Null
};

// The assignments, the attachments and the values of the tab to show. When
// the variable lacks the chosen tab's attachment, only its row is read again
// for the tab shown in its place.
AttachmentRead readAttachments(vty::dao::Database& db, const std::vector<CategoryTreeRef>& trees,
                               const AttachmentRequest& request);

// The tab a pane shows for a variable: the one the user chose while the
// variable has that attachment, else the first one it has (show card,
// table, graph), and the chosen one when it has none at all.
AttachmentTab tabToShow(AttachmentTab chosen, const std::array<bool, 3>& available);

} // namespace vty::browser
