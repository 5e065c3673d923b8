#pragma once
// Why a use of a database reads nothing where another program renamed a file
// over its name (or removed it) and what the gone file left beside the name
// keeps the file there from being read (Handover::Now): the clause of 3197
// that names the cause, said alike by the database's own use, a write
// (Database) and the open of that name by another connection or another
// program (Connection::open).
#include "handover.h"

#include <QString>

#include <optional>

namespace vty::dao::detail {

struct RefusalWhy {
    QString english;
    QString german;
};

// The clause for NotReadable, LogNotRemoved and MemoryNotRemoved: nothing is
// read in those. None for any other (the file at the name is read, or the
// gone file is read on).
std::optional<RefusalWhy> whyNothingIsRead(Handover::Now now);
// The clause for an open of the name that besideTheNameIsClear refuses
// (any Now but AtItsFile and Free): the cause, and what ends it where
// something does.
RefusalWhy whyTheNameIsNotOpened(Handover::Now now);

} // namespace vty::dao::detail
