#include "filedialogtexts.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListView>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace vty::ui {

namespace {

int wholeWidth(const QTreeView& view, const QHeaderView& header, int column)
{
    const QAbstractItemView& cells = view; // QTreeView hides what every view offers
    return std::max(cells.sizeHintForColumn(column), header.sectionSizeHint(column));
}

void fitPlaces(QSplitter& splitter, QListView& places)
{
    if (places.model() == nullptr || places.model()->rowCount() == 0)
        return;
    int need = places.sizeHintForColumn(0) + 2 * places.frameWidth();
    if (places.verticalScrollBar()->isVisible())
        need += places.verticalScrollBar()->width();
    QList<int> sizes = splitter.sizes();
    const int index = splitter.indexOf(&places);
    if (index != 0 || sizes.size() < 2 || sizes[0] >= need)
        return;
    sizes[1] -= need - sizes[0];
    sizes[0] = need;
    splitter.setSizes(sizes);
}

void fitColumns(QTreeView& details)
{
    QHeaderView& header = *details.header();
    const int columns = header.count();
    int others = 0;
    for (int column = 1; column < columns; ++column) {
        if (header.isSectionHidden(column))
            continue;
        const int need = wholeWidth(details, header, column);
        if (header.sectionSize(column) < need)
            header.resizeSection(column, need);
        others += header.sectionSize(column);
    }
    if (columns == 0 || header.isSectionHidden(0))
        return;
    const int room = details.viewport()->width() - others;
    const int name = header.sectionSize(0);
    if (name > room)
        header.resizeSection(0, std::max(room, wholeWidth(details, header, 0)));
}

} // namespace

void showWholeTextsIn(QFileDialog& dialog)
{
    auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
    auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (splitter == nullptr || places == nullptr || details == nullptr || model == nullptr)
        return;
    const auto fit = [splitter, places, details] {
        fitPlaces(*splitter, *places);
        fitColumns(*details);
    };
    // Once the dialog shows, its views have their sizes; once a folder is
    // read, its rows have their texts.
    QTimer::singleShot(0, &dialog, fit);
    QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog, fit, Qt::QueuedConnection);
}

} // namespace vty::ui
