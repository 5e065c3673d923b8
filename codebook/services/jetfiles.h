#pragma once
// Jet files in the database engine: a Jet codebook opens as its converted
// copy beside it, a Jet survey data file as its cached copy; the user is
// asked when the Jet codebook is newer than its copy and told which file is
// open.
namespace vty::services {

// Installs the handler on the database engine (once, at start-up).
void installJetFileHandler();

} // namespace vty::services
