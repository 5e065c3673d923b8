#include "pdfexport.h"

#include "language.h"
#include "paintertarget.h"
#include "renderer.h"

#include "wholefile.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>
#include <memory>
#include <new>

namespace vty::printctl {

QString cannotWriteFileText(const QString& path, const files::WriteError& problem, qint32 dialogLanguage)
{
    const QString file = QDir::toNativeSeparators(path);
    const QString reason = files::writeErrorReason(problem, ui::fromDialogCode(dialogLanguage));
    const QString because = reason.isEmpty() ? QString() : QStringLiteral(": ") + reason;
    return ui::byDialogLanguage(dialogLanguage, QStringLiteral("The file %1 cannot be written%2."),
                                QStringLiteral("Die Datei %1 kann nicht geschrieben werden%2."))
        .arg(file, because);
}

bool WriteDocumentPdf(const clsPrint& document, const QString& path, const PdfOptions& options, PageArray* pages,
                      files::WriteError* failure)
{
    // The pages go into a file beside ‹path›, which takes its place only when
    // every page is written: a failure leaves an older file whole and no new
    // one, and a file that cannot be written is never handed to a painter.
    files::ReplacingFile file(path);
    const auto failed = [&] {
        if (failure)
            *failure = file.error();
        return false;
    };
    if (!file.open())
        return failed();
    // Both left as they are where memory runs out while they end (below).
    auto pdf = std::make_unique<QPdfWriter>(&file.device());
    QPdfWriter& writer = *pdf;
    writer.setResolution(options.resolution);
    writer.setCreator(QStringLiteral("Vantry"));
    const float width = document.Width();
    const float height = document.Height();
    const QPageSize paper(QSizeF(std::min(width, height), std::max(width, height)), QPageSize::Millimeter);
    writer.setPageLayout(QPageLayout(paper, width > height ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));

    PaginationContext context;
    context.metrics = GetDeviceMetrics(writer);
    context.measurer = options.measurer;
    context.events = options.events;
    context.dialogLanguage = options.dialogLanguage;
    PageArray paginated = Paginate(document, context);
    if (!paginated.succeeded)
        return false;

    // A painter that cannot begin or turn a page met a failed write.
    const auto writeFailed = [&] {
        file.abandonIncomplete();
        return failed();
    };
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(&writer))
        return writeFailed();
    PainterTarget target(*painter);
    // The unprintable margins of the paper, as the preview places them.
    const auto offset = [](float paperSize, float printableSize) {
        return static_cast<qint32>(std::nearbyint((paperSize - printableSize) / 2.0f));
    };
    const qint32 hOffset = offset(width, document.PrintableWidth());
    const qint32 vOffset = offset(height, document.PrintableHeight());
    bool ended = false;
    try {
        for (qint32 page = 1; page <= paginated.count(); ++page) {
            if (page > 1 && !writer.newPage())
                return writeFailed();
            const qint32 shown = document.PageNumber() == 0 ? 0 : page + document.PageNumber() - 1;
            RenderPage(target, document, paginated, page, 1.0f, hOffset, vOffset, shown);
        }
        ended = painter->end();
    } catch (const std::bad_alloc&) {
        // Memory ran out while drawing: told as pagination tells it, the
        // file not written and none of its fault. The pages go first, so
        // that the painter has room to end; one that cannot end even so is
        // left as it is (destroyed, it would end again, and running out of
        // memory there ends the process), and so is its writer, which
        // would complain of it.
        paginated = PageArray();
        try {
            painter->end();
        } catch (const std::bad_alloc&) {
            static_cast<void>(painter.release());
            static_cast<void>(pdf.release());
        }
        file.cancel();
        if (options.events)
            options.events->outOfMemory(outOfMemoryText(options.dialogLanguage));
        return false;
    }
    if (!ended || !file.commit())
        return failed();
    if (pages)
        *pages = std::move(paginated);
    return true;
}

} // namespace vty::printctl
