#pragma once
// A stable text of a report document for tests: the repeated items, then
// every queued item in queue order with the fields report generation sets
// (boxes in mm to two decimals, captions, cell texts row by row, columns as
// width:title-align/body-align). The print date reads <date>.

#include <QString>

namespace vty::printctl {
class clsPrint;
}

namespace vty::printctl::test {

QString dumpDocument(const clsPrint& document);

// The text of a golden file below tests/golden/, or a failure naming it.
QString goldenText(const QString& name);

// Compares a dump with its golden file; with VTY_UPDATE_GOLDEN set the
// golden file is written instead (for a developer who checked the change).
void expectGolden(const QString& name, const QString& dump);

} // namespace vty::printctl::test
