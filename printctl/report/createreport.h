#pragma once
// CreateReport: turns a codebook into a print document. It starts a new
// document (PrintDocument), reads the codebook through one read-only
// open, sets up the page frame, makes one pass per selected item
// (node headings, column titles, record tables, question texts, show cards,
// stored analysis tables and graphs, or a raw string or a structure), then
// the show-card appendix and the table of contents. Nothing is ever written
// into the codebook.
//
// The result is true only when the report was built to its end. Escape
// (ReportProgress::escapePressed) stops it without a message; memory that
// runs out is told to ReportProgress::outOfMemory; any other error is
// shown in the error box of the place "CreateReport.frmReport".
// The document then holds what was added so far.

#include "reportparameters.h"

#include <memory>

namespace vty::dao {
class Database;
} // namespace vty::dao

namespace vty::printctl {

class ReportProgress;

// `codebook`, where given, is the codebook of parameters.databaseFile as the
// caller opened it (read-only) and judged it: the report reads that open,
// and leaves it open. Otherwise the report opens the file once itself.
bool CreateReport(const ReportParameters& parameters, ReportProgress& progress, std::shared_ptr<dao::Database> codebook = nullptr);
// The same without progress texts and without a way to stop it.
bool CreateReport(const ReportParameters& parameters);

} // namespace vty::printctl
