/*
 * Turns the reason why a table or chart cannot be stored into the one sentence the user reads. The
 * reason alone picks the sentence, which is looked up through GetText; a row and column enter only
 * where a single cell is to blame. Nothing is shown or remembered here.
 */
#include "storedresultmessages.h"

#include "texttable.h"

namespace vty::analysis {

using vty::resultstrings::WriteProblem;
using vty::services::GetText;

QString storedResultMessage(WriteProblem problem, int row, int column)
{
    switch (problem) {
    case WriteProblem::None:
        return {};
    case WriteProblem::QuoteInTitle:
        return GetText(QStringLiteral("Der Titel enthält ein Anführungszeichen (\") und kann so nicht gespeichert werden."));
    case WriteProblem::CellEndsEarly:
        // The numbers are filled in after the lookup, so the text looked up keeps its %1 and %2.
        // Row 0, column 2 reads "Zeile 1, Spalte 3"; the default -1 would read 0, so this reason
        // needs a real position.
        return GetText(QStringLiteral("Die Zelle in Zeile %1, Spalte %2 enthält ein Anführungszeichen direkt vor einem "
                                      "Semikolon (\";) und kann so nicht gespeichert werden."))
            .arg(row + 1)
            .arg(column + 1);
    case WriteProblem::SemicolonInWeight:
        return GetText(QStringLiteral("Der Name der Gewichtungsvariablen enthält ein Semikolon und kann so nicht "
                                      "gespeichert werden."));
    case WriteProblem::SemicolonInExplanation:
        return GetText(QStringLiteral("Die Erläuterung der Grafik enthält ein Semikolon und kann so nicht gespeichert "
                                      "werden."));
    case WriteProblem::MarkerInText:
        return GetText(QStringLiteral("Die Tabelle enthält den Text <TableEnd> und kann so nicht gespeichert werden."));
    case WriteProblem::MarkerInPicture:
        return GetText(QStringLiteral("Das Bild der Grafik kann nicht weitergegeben werden."));
    case WriteProblem::NumberOutOfRange:
        return GetText(QStringLiteral("Die Tabelle ist zu groß, um gespeichert zu werden."));
    case WriteProblem::NoPicture:
        return GetText(QStringLiteral("Die Grafik konnte nicht als JPEG-Bild gespeichert werden."));
    case WriteProblem::NotReadable:
        return GetText(QStringLiteral("Das Ergebnis kann nicht so gespeichert werden, dass es unverändert gelesen "
                                      "wird."));
    }
    // Reached only by a value without a case above, which then gives an empty text.
    return {};
}

} // namespace vty::analysis
