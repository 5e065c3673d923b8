#pragma once
// The questionnaire and data-set windows' lists: one row per document file
// (a study's questionnaire or one per dataset part; a study's data set),
// each row's text beginning with the study number and ": ". And where such
// a file is: only inside the folder the options name.
#include "codebookrecords.h"
#include "viewrows.h"

#include <QString>
#include <optional>
#include <vector>

namespace vty::dao {
class Database;
}

namespace vty::search {

enum class StudyDocument { Questionnaire, DataSet };

// The studies and parts are the codebook's own records (codebookdb).
using codebookdb::PartRecord;
using codebookdb::StudyRecord;

struct StudyDocumentRow {
    QString text;
    QString fileName; // without folder
    bool operator==(const StudyDocumentRow&) const = default;
};

// The rows of the studies of one study tree, in their order. Questionnaire:
// the study's parts (matched by study number without regard to case, in the
// parts' order), one row each, unless it has none or its first part has no
// part number; then one study row when the study has a title. Data set: one
// row when the title shown (English with englishTitles) is not Null.
std::vector<StudyDocumentRow> studyDocumentRows(StudyDocument kind, const std::vector<StudyRecord>& studies,
                                                const std::vector<PartRecord>& parts, bool englishTitles);

// Where a document file is, by the folder option.
struct DocumentLocation {
    enum class Status { Found, BadFolder, Missing };
    Status status = Status::Missing;
    QString shownPath; // the folder and the name, for the messages
    QString file;      // the file to open (Found only)
};
// BadFolder when the option is empty or names no folder. Missing when the
// name may not stand for a file in that folder (a separator, "..", a hidden
// name) or there is no ordinary file of that name (letter case forgiven)
// inside the folder.
DocumentLocation locateDocument(const QString& folderOption, const QString& fileName);

} // namespace vty::search
