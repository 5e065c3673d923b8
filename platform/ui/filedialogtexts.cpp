/*
 * Sets up Qt's own file dialog through the widgets and the file model found inside it.
 * setUpFileDialog turns the native dialog off, then installs the icon provider, the name handling,
 * the width fitting and a proxy model. The proxy sits between the file model and the views and
 * rewrites the displayed size, type and date; the fitting runs later from the event loop and
 * measures the texts the views then show. fileDialogStart belongs before all this, as it splits a
 * path before a dialog is built.
 */
#include "filedialogtexts.h"

#include "filetypes.h"
#include "interfacelanguage.h"
#include "typedfilenames.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHash>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QListView>
#include <QLocale>
#include <QMimeType>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeView>
#include <QXmlStreamReader>

#include <algorithm>

namespace vty::ui {

namespace {

// The wider of the cells and the heading counts: cells of 90 under a heading of 120 need 120.
int wholeWidth(const QTreeView& view, const QHeaderView& header, int column)
{
    const QAbstractItemView& cells = view; // QTreeView hides what every view offers
    return std::max(cells.sizeHintForColumn(column), header.sectionSizeHint(column));
}

// Moves width from the second pane to the places list and keeps the total. With a need of 180,
// sizes of 120 and 480 become 180 and 420. A list that is wide enough, or is not the first pane,
// stays as it is.
void fitPlaces(QSplitter& splitter, QListView& places)
{
    if (places.model() == nullptr || places.model()->rowCount() == 0)
        return;
    // The hint covers the texts alone; the frame on both sides and a visible scroll bar take their
    // width from the same pane.
    int need = places.sizeHintForColumn(0) + 2 * places.frameWidth();
    if (places.verticalScrollBar()->isVisible())
        need += places.verticalScrollBar()->width();
    QList<int> sizes = splitter.sizes();
    const int index = splitter.indexOf(&places);
    if (index != 0 || sizes.size() < 2 || sizes[0] >= need)
        return;
    // The second pane is reduced first, because the difference needs the old width of the first.
    sizes[1] -= need - sizes[0];
    sizes[0] = need;
    splitter.setSizes(sizes);
}

// The columns after the name are widened where needed and not narrowed; the name column then
// adapts to what is left. In a view of 600 with 350 taken by the others, a name column of 300
// shrinks to 250, but if its texts need 280 it gets 280 and the columns run past the view.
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
    // The room can be negative when the other columns outgrow the view; the width of the name's
    // own texts is then the larger value.
    if (name > room)
        header.resizeSection(0, std::max(room, wholeWidth(details, header, 0)));
}

// The description of a file type in the locale's language, from the
// system's file types (the shared MIME database names each type's
// description in many languages; Qt reads it in the default locale's
// only). Empty when the database has none in that language.
QString typeDescription(const QMimeType& type, const QLocale& locale)
{
    // The type's name holds the subfolder: "application/pdf" leads to mime/application/pdf.xml.
    // This opens the database's description, not the user's file. When nothing is found, the file
    // name is empty.
    QFile file(QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                      QStringLiteral("mime/%1.xml").arg(type.name())));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    // The description without a language is the English one.
    const QString name = locale.name();
    // The exact locale is tried before the bare language: "de_DE", then "de".
    const QStringList wanted = locale.language() == QLocale::English
                                   ? QStringList{name, QString()}
                                   : QStringList{name, name.section(QLatin1Char('_'), 0, 0)};
    QHash<QString, QString> descriptions;
    QXmlStreamReader xml(&file);
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("mime-type")) {
            // The reader must leave an element it does not use, or the next readNextStartElement
            // would descend into it. readElementText below likewise ends behind its element.
            xml.skipCurrentElement();
            continue;
        }
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("comment")) {
                const QString language = xml.attributes().value(QStringLiteral("xml:lang")).toString();
                // A comment without xml:lang is stored under the empty key, which the English list
                // asks for.
                descriptions.insert(language, xml.readElementText());
            } else {
                xml.skipCurrentElement();
            }
        }
    }
    for (const QString& language : wanted)
        if (const QString text = descriptions.value(language); !text.isEmpty())
            return text;
    return {};
}

// The details between the dialog's files and its views: sizes, types and
// dates written for the locale.
class DetailsInLocale final : public QIdentityProxyModel {
public:
    DetailsInLocale(QFileSystemModel& files, const QLocale& locale, QObject* parent)
        : QIdentityProxyModel(parent), m_files(files), m_locale(locale)
    {
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // A folder has no size, and the type Qt's own texts give it.
        enum Column { Size = 1, Type = 2, Modified = 3 };
        const QModelIndex file = mapToSource(index);
        // Roles other than the displayed text, such as icons and alignment, pass through
        // unchanged.
        if (role != Qt::DisplayRole || !file.isValid())
            return QIdentityProxyModel::data(index, role);
        const bool folder = m_files.isDir(file);
        switch (index.column()) {
        case Size:
            if (!folder)
                return m_locale.formattedDataSize(m_files.size(file));
            break;
        case Type:
            if (const QString type = folder ? QString() : typeOf(m_files.fileName(file.siblingAtColumn(0))); !type.isEmpty())
                return type;
            break;
        case Modified:
            // Folders get their date in the locale's form too.
            return m_locale.toString(m_files.lastModified(file), QLocale::ShortFormat);
        default:
            break;
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    // Views ask for the same cell again and again, and a description may mean reading an XML file,
    // so the result is kept by file name. An empty result is kept as well and is not looked up
    // twice.
    QString typeOf(const QString& fileName) const
    {
        auto known = m_types.constFind(fileName);
        if (known == m_types.cend()) {
            const QString own = ownFileTypeDescription(fileName, m_locale);
            known = m_types.insert(fileName, own.isEmpty() ? typeDescription(fileTypeByName(fileName), m_locale) : own);
        }
        return *known;
    }

    // Must be the proxy's source model and outlive it: the indexes from mapToSource are handed
    // straight to it.
    QFileSystemModel& m_files;
    QLocale m_locale;
    mutable QHash<QString, QString> m_types; // by name
};

} // namespace

void showFileDetailsIn(QFileDialog& dialog, const QLocale& locale)
{
    // The dialog is the proxy's parent and deletes it.
    if (auto* files = dialog.findChild<QFileSystemModel*>())
        dialog.setProxyModel(new DetailsInLocale(*files, locale, &dialog));
}

void showWholeTextsIn(QFileDialog& dialog)
{
    // These are the object names Qt gives the parts of its own dialog. If one is not found, the
    // widths stay as they are.
    auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
    auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (splitter == nullptr || places == nullptr || details == nullptr || model == nullptr)
        return;
    // The pointers are captured by value because the function has returned when this runs. They
    // belong to the dialog, which is also the context of both calls below, so none runs after it
    // is gone.
    const auto fit = [splitter, places, details] {
        fitPlaces(*splitter, *places);
        fitColumns(*details);
    };
    // Once the dialog shows, its views have their sizes; once a folder is
    // read, its rows have their texts.
    QTimer::singleShot(0, &dialog, fit);
    // Queued, so the fitting waits until the slots called directly by the signal have finished.
    QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog, fit, Qt::QueuedConnection);
}

void setUpFileDialog(QFileDialog& dialog, Language language)
{
    // Comes first: the later steps look for widgets and a model that belong to Qt's own dialog.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&fileIconsByName());
    takeTypedNamesAsTheSystemReadsThem(dialog);
    showWholeTextsIn(dialog);
    showFileDetailsIn(dialog, interfaceLocale(qtLanguage(language)));
}

FileDialogStart fileDialogStart(const QString& path)
{
    const QFileInfo info(path);
    // "/data/a.pdf" gives "/data" and "a.pdf", whether or not the file exists. A path ending in a
    // separator has no file name and counts as a folder even if it is missing.
    if (path.isEmpty() || info.isDir() || info.fileName().isEmpty())
        return {path, QString()};
    return {info.path(), info.fileName()};
}

} // namespace vty::ui
