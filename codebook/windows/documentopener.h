#pragma once
// Opens a document with the program associated with its type (help file,
// licence text, questionnaires, data sets). Tests put a stand-in in force.
#include <QString>

namespace vty::windows {

class DocumentOpener {
public:
    enum class Result { Opened, NotFound, Failed };
    virtual ~DocumentOpener() = default;
    virtual Result open(const QString& path) = 0;
};

// The opener in force: the desktop's unless another was set.
DocumentOpener& documentOpener();
// Sets the opener in force; null restores the desktop's.
void setDocumentOpener(DocumentOpener* opener);

} // namespace vty::windows
