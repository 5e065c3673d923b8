#pragma once
// What belongs to one open codebook: its database object, and the database
// options and view table read from its options table. The open makes one and
// the session holds it while the codebook is open; the close, and an open
// that fails, drop it whole, so nothing of one codebook is left for the next.
#include "dboptions.h"
#include "studydatabase.h"

namespace vty::services {

struct OpenCodebook {
    CDaoDatabase database;
    DatabaseOptions options;
    CViewTable views;
};

} // namespace vty::services
