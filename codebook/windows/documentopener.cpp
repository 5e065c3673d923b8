/*
 * Opens documents through the desktop unless setDocumentOpener has put another opener in force.
 */
#include "documentopener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace vty::windows {
namespace {

class DesktopOpener final : public DocumentOpener {
public:
    Result open(const QString& path) override
    {
        // A directory also fails this test and is reported as NotFound, without the desktop being
        // asked.
        if (!QFileInfo(path).isFile())
            return Result::NotFound;
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path)) ? Result::Opened : Result::Failed;
    }
};

// Not owned here: whoever sets an opener must keep it alive until it is replaced or reset.
DocumentOpener* g_opener = nullptr;

} // namespace

DocumentOpener& documentOpener()
{
    static DesktopOpener desktop;
    return g_opener ? *g_opener : desktop;
}

void setDocumentOpener(DocumentOpener* opener)
{
    g_opener = opener;
}

} // namespace vty::windows
