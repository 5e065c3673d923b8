/*
 * Holds the window-free part of the print dialog: its captions in two languages, the reading of
 * its number boxes and the checks behind Print. CheckPrintDialog() turns the typed texts into
 * numbers with NumberBoxValue() and returns either the settings or the first complaint with the
 * box to focus. Nothing here keeps state or touches the document, so the rules can be exercised
 * without a window.
 */
#include "printdialogchecks.h"

#include "document/engineutils.h"
#include "language.h"
#include "rendering/pdfexport.h"

#include <algorithm>
#include <cmath>

namespace vty::printctl {

PrintDialogTexts PrintDialogTextsFor(qint32 language)
{
    PrintDialogTexts texts;
    if (ui::fromDialogCode(language) == ui::Language::German) {
        texts.caption = QStringLiteral("Drucken");
        // The order is the meaning: the index chosen here becomes rangeItem and then Range, 0 all,
        // 1 odd, 2 even. Both languages must list the items alike.
        texts.rangeItems = {QStringLiteral("alle Seiten"), QStringLiteral("ungerade Seiten"),
                            QStringLiteral("gerade Seiten")};
        texts.copiesGroup = QStringLiteral("Kopien");
        texts.collate = QStringLiteral("Reihen");
        texts.to = QStringLiteral("bis:");
        texts.copies = QStringLiteral("Anzahl Kopien");
        texts.range = QStringLiteral("Bereich");
        texts.rangeGroup = QStringLiteral("Druckbereich");
        texts.pages = QStringLiteral(" Seite(n)  von:");
        texts.all = QStringLiteral("  Alle");
        texts.cancel = QStringLiteral("Abbrechen");
        texts.print = QStringLiteral("Drucken");
        texts.pdfFile = QStringLiteral("PDF-Datei");
        texts.fileName = QStringLiteral("Datei:");
        texts.chooseFile = QStringLiteral("PDF-Datei speichern unter");
        texts.noPrinter = QStringLiteral("Kein Drucker gefunden.");
        return texts;
    }
    texts.caption = QStringLiteral("Print");
    texts.rangeItems = {QStringLiteral("all pages"), QStringLiteral("odd pages"), QStringLiteral("even pages")};
    texts.copiesGroup = QStringLiteral("Copies");
    texts.collate = QStringLiteral("Collate");
    texts.to = QStringLiteral("To:");
    texts.copies = QStringLiteral("Number of copies");
    texts.range = QStringLiteral("Range");
    texts.rangeGroup = QStringLiteral("Print Range");
    texts.pages = QStringLiteral(" Page(s)  From:");
    texts.all = QStringLiteral("  All");
    texts.cancel = QStringLiteral("Cancel");
    texts.print = QStringLiteral("Print");
    texts.pdfFile = QStringLiteral("PDF file");
    texts.fileName = QStringLiteral("File:");
    texts.chooseFile = QStringLiteral("Save PDF File As");
    texts.noPrinter = QStringLiteral("Can't find any printer.");
    return texts;
}

// A value of 2.5 gives 2 and 3.5 gives 4. Anything beyond five digits becomes 100000 or -100000,
// which keeps the cast within qint32 and still fails the callers' limits.
qint32 NumberBoxValue(const QString& text)
{
    const double value = std::nearbyint(LeadingNumber(text));
    if (value > 99999 || value < -99999)
        return value > 0 ? 99999 + 1 : -99999 - 1; // out of every box's range
    return static_cast<qint32>(value);
}

PrintDialogResult CheckPrintDialog(const PrintDialogEntry& entry, qint32 language)
{
    const bool english = ui::fromDialogCode(language) == ui::Language::English;
    const qint32 from = NumberBoxValue(entry.from);
    const qint32 to = NumberBoxValue(entry.to);
    // With "All" chosen the two boxes are ignored, whatever they hold. from needs no upper limit
    // of its own: a from of 100000 passes to < from only if to is 100000 as well, and that fails
    // to > 99999. Pages 4 to 4 pass, 5 to 4 do not.
    if (entry.pagesSelected && (to < from || from < 1 || to < 1 || to > 99999)) {
        return PrintDialogRejection{english ? QStringLiteral("Invalid print range.")
                                            : QStringLiteral("Ungüliger Druckbereich."),
                                    PrintDialogRejection::From};
    }
    const qint32 copies = NumberBoxValue(entry.copies);
    if (copies < 1 || copies > 999) {
        return PrintDialogRejection{english ? QStringLiteral("Copies can be between 1 and 99999")
                                            : QStringLiteral("Anzahl Kopien darf zwischen 1 und 99999 liegen"),
                                    PrintDialogRejection::Copies};
    }
    // Tested before pdfProblem, so a blank name gets its own message rather than one about writing
    // a file.
    if (entry.pdfFile && entry.pdfPath.trimmed().isEmpty()) {
        return PrintDialogRejection{english ? QStringLiteral("Enter a file name.")
                                            : QStringLiteral("Einen Dateinamen eingeben."),
                                    PrintDialogRejection::FileName};
    }
    // pdfProblem was found by the caller beforehand, which keeps this function free of file
    // access.
    if (entry.pdfFile && entry.pdfProblem)
        return PrintDialogRejection{cannotWriteFileText(entry.pdfPath.trimmed(), entry.pdfProblem, language),
                                    PrintDialogRejection::FileName};
    PrintDialogChoice choice;
    choice.Collate = entry.collate;
    choice.Copies = copies;
    // Applies with "All" as well: all pages and odd pages together print each odd page of the
    // document.
    choice.Range = std::clamp(entry.rangeItem, 0, 2);
    // Otherwise both stay 0, the document's mark for all pages, which the dialog reads back as
    // "All" next time.
    if (entry.pagesSelected) {
        choice.FromPage = from;
        choice.ToPage = to;
    }
    return choice;
}

} // namespace vty::printctl
