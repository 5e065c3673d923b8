#pragma once
// The page-description document: the collections of page items that report
// generation fills, the items repeated on every page, the queue of the order
// in which items were added, the print-job settings and the page setup in
// millimetres. There is one document per process (PrintDocument), replaced
// by NewPrintJob before each report; a document can also be made on its own
// (tests, a PDF of a fixture) with a printer of its own.
//
// Property setters reject a value out of range with run-time error 9 and a
// fixed description, and keep the old value.

#include "heldfiles.h"
#include "itemqueue.h"
#include "pagearray.h"
#include "printerbackend.h"
#include "repeats.h"

#include <QRectF>
#include <vector>

namespace vty::printctl {

class clsPrint {
private:
    // Declared first: the collections queue into it.
    clsQueue m_queue;

public:
    // A document on the printer in force (currentPrinter()).
    clsPrint();
    // A document on a printer of the caller's, which must outlive it.
    explicit clsPrint(PrinterBackend& printer);
    clsPrint(const clsPrint&) = delete;
    clsPrint& operator=(const clsPrint&) = delete;

    clsTables Tables{m_queue};
    clsLabels Labels{m_queue};
    clsLabelsEx LabelsEx{m_queue};
    clsLines Lines{m_queue};
    clsImages Images{m_queue};
    clsRectangles Rectangles{m_queue};
    clsPoints Points{m_queue};
    clsPageBreaks PageBreaks{m_queue};
    clsRepeats Repeats;
    clsPageMarks PageMarks{m_queue};
    bool Collate = false;

    // The draw order of every queued item.
    const clsQueue& PrintQueue() const { return m_queue; }

    qint32 Copies() const { return m_copies; }
    void setCopies(qint32 value);
    qint32 FromPage() const { return m_fromPage; }
    void setFromPage(qint32 value);
    qint32 ToPage() const { return m_toPage; }
    void setToPage(qint32 value);
    // 0 all pages, 1 odd pages only, 2 even pages only.
    qint32 Range() const { return m_range; }
    void setRange(qint32 value);
    // 1 portrait, 2 landscape; stored only when the printer takes it.
    qint32 Orientation() const { return m_orientation; }
    void setOrientation(qint32 value);
    // Oversize pictures: 1 leave, 2 shrink, 3 cut (kept for the caller).
    qint32 PicHandling() const { return m_picHandling; }
    void setPicHandling(qint32 value);
    // The printer's paper code; stored only when the printer takes it.
    qint32 PageSize() const { return m_pageSize; }
    void setPageSize(qint32 value);
    float LeftMargin() const { return m_leftMargin; }
    void setLeftMargin(float value);
    bool PictureSequence() const { return m_pictureSequence; }
    void setPictureSequence(bool value) { m_pictureSequence = value; }
    float RightMargin() const { return m_rightMargin; }
    void setRightMargin(float value);
    float TopMargin() const { return m_topMargin; }
    void setTopMargin(float value);
    float BottomMargin() const { return m_bottomMargin; }
    void setBottomMargin(float value);
    float MaxMargin() const { return m_maxMargin; }
    float Width() const { return m_width; }
    float Height() const { return m_height; }
    float PrintableWidth() const { return m_printableWidth; }
    float PrintableHeight() const { return m_printableHeight; }
    // Where the page's own items stand, in mm of the page: between the left
    // and right margins and between the top margin and the lowest position
    // pagination lets an item reach. The repeated items frame it.
    QRectF textArea() const;
    // The number the first page bears; 0 leaves numbering to the renderer.
    qint32 PageNumber() const { return m_pageNumber; }
    void setPageNumber(qint32 value) { m_pageNumber = value; }
    bool TOCcomplete() const { return m_tocComplete; }
    void setTOCcomplete(bool value) { m_tocComplete = value; }
    // Factor on measured text widths when cell texts are wrapped.
    float LinebreakFactor() const { return m_linebreakFactor; }
    void setLinebreakFactor(float value) { m_linebreakFactor = value; }

    // Asks a running print job to stop; the job polls the flag.
    void KillDoc() { m_cancelled = true; }
    bool cancelRequested() const { return m_cancelled; }
    void clearCancel() { m_cancelled = false; }

    // Whether measuring the device and paginating show the pagination status
    // window ("Line Width", then "Page n"): PreviewDoc stores its argument
    // here, PrintDoc and PrintDocTo clear it.
    bool ViewPaginateStatus() const { return m_viewPaginateStatus; }
    void setViewPaginateStatus(bool value) { m_viewPaginateStatus = value; }

    // The file the document was made from (the report's codebook): held
    // until the run that previews or prints the document ends (or the
    // document goes), so that no print of it to a file writes over it
    // (heldfiles.h).
    void holdSourceFile(const QString& path) { m_sources.emplace_back(path); }
    void releaseSourceFiles() { m_sources.clear(); }

    // The pages of the last pagination run, and whether it completed.
    const PageArray& pageArray() const { return m_pages; }
    bool paginationSucceeded() const { return m_pages.succeeded; }
    void setPageArray(PageArray pages) { m_pages = std::move(pages); }

    // Pushes paper code and orientation to the printer and reads the sizes
    // back; false when the printer refused a step. Margins larger than the
    // new largest margin are cut down to it.
    bool ApplyPageSetup(qint32 paperCode, qint32 orientation);

    PrinterBackend& printer() const { return *m_printer; }
    // Moves the document to another printer (the print dialog's choice, a
    // PDF file) and applies its paper and orientation there. The printer
    // must outlive the document or its next setPrinter.
    void setPrinter(PrinterBackend& printer);

private:
    void setMargin(float& margin, float value);

    PrinterBackend* m_printer;
    qint32 m_orientation = 1;
    qint32 m_picHandling = 1;
    qint32 m_pageSize = 9;
    qint32 m_copies = 1;
    qint32 m_fromPage = 0;
    qint32 m_toPage = 0;
    qint32 m_range = 0;
    float m_height = 0;
    float m_width = 0;
    float m_printableWidth = 0;
    float m_printableHeight = 0;
    float m_leftMargin = 0;
    float m_topMargin = 0;
    float m_rightMargin = 0;
    float m_bottomMargin = 0;
    float m_maxMargin = 0;
    bool m_cancelled = false;
    bool m_viewPaginateStatus = false;
    bool m_pictureSequence = false;
    qint32 m_pageNumber = 0;
    bool m_tocComplete = false;
    float m_linebreakFactor = 1.0f;
    PageArray m_pages;
    std::vector<files::FileHold> m_sources;
};

// The one document of the process.
clsPrint& PrintDocument();
// Throws the document away and starts a fresh, empty one.
void NewPrintJob();

// The language of the engine's messages and marks: 1 English, any other
// value German. The report dialog sets it.
qint32 DialogLanguage();
void setDialogLanguage(qint32 language);

} // namespace vty::printctl
