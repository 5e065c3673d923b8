#pragma once
// Why a writer of the stored result strings refused to write. The formats
// carry texts without escaping, so a text that would read back differently
// (a title with a double quote, a cell with a double quote right before a
// semicolon, ...) is refused instead of being stored damaged. Callers turn
// the problem into a message in the interface language.

namespace vty::resultstrings {

enum class WriteProblem {
    None,
    QuoteInTitle,           // the title holds a double quote
    CellEndsEarly,          // a cell holds a double quote directly followed by ";" (row, column given)
    SemicolonInWeight,      // the weight variable's name holds a ";"
    SemicolonInExplanation, // the chart explanation holds a ";"
    MarkerInText,           // the content holds "<TableEnd>"
    MarkerInPicture,        // the picture bytes hold "<GraphEnd>"
    NumberOutOfRange,       // a count, width, height or alignment outside -32768..32767
    NoPicture,              // the chart could not be encoded as a JPEG picture
    NotReadable,            // what was written does not read back the same
};

// The result of a writer: the written value, or the problem that stopped it.
template <typename T>
struct Written {
    T value;
    WriteProblem problem = WriteProblem::None;
    int row = -1;    // the cell of CellEndsEarly, counted from 0
    int column = -1;
    bool ok() const { return problem == WriteProblem::None; }
};

} // namespace vty::resultstrings
