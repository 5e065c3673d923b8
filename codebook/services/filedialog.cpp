/*
 * Shows Qt's file dialog from properties in the style of the platform's own: a "|" filter list, a
 * filter index counted from 1 and OFN flags. Show translates them, runs the dialog and stores the
 * chosen path and its file name; after a cancel both keep their earlier values.
 */
#include "filedialog.h"

#include "codebooksession.h"
#include "filedialogtexts.h"
#include "focusreturn.h"

#include <QFileDialog>
#include <QFileInfo>

namespace vty::services {

QString CFileDialog::TrimNulls(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

QStringList CFileDialog::nameFilters(const QString& filter)
{
    QStringList filters;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Parts are taken in pairs, so a last description without a pattern is dropped. "Data
    // (*.mdb;*.trvx)|*.mdb;*.trvx" becomes "Data (*.mdb *.trvx)": Qt separates patterns by blanks,
    // and the old group is cut off first.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        const QString written = parts[i + 1].trimmed();
        const QString patterns = written.split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        const QString group = QLatin1Char('(') + patterns + QLatin1Char(')');
        // A description that shows its patterns already, as Qt's filters
        // write them or as the filter does ("(*.mdb;*.trvx)"), shows them
        // once, as Qt reads them.
        for (const QString& shown : {group, QLatin1Char('(') + written + QLatin1Char(')')})
            if (description.endsWith(shown)) {
                description = description.chopped(shown.size()).trimmed();
                break;
            }
        filters << description + QLatin1Char(' ') + group;
    }
    return filters;
}

bool CFileDialog::Show(bool openDialog)
{
    const ui::FocusReturn keysBack;
    const ui::FileDialogStart start = ui::fileDialogStart(m_initialDir);
    // The parent is held in a QPointer, so a window destroyed in the meantime gives a dialog
    // without a parent.
    QFileDialog dialog(m_parent, m_dialogTitle, start.folder);
    ui::setUpFileDialog(dialog, session().language());
    dialog.setAcceptMode(openDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (openDialog)
        dialog.setFileMode((m_flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    else if (!(m_flags & OFN_OVERWRITEPROMPT))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = nameFilters(m_filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // Index 2 selects filters[1]; 0 or less selects the first. An index beyond the list
        // selects nothing here.
        const int index = m_filterIndex > 0 ? m_filterIndex - 1 : 0;
        if (index < filters.size())
            dialog.selectNameFilter(filters[index]);
    }
    if (!m_defaultExt.isEmpty())
        dialog.setDefaultSuffix(m_defaultExt);
    // A name already set wins over the suggested start file, including the one left by an earlier
    // Show.
    if (const QString file = m_fileName.isEmpty() ? start.file : TrimNulls(m_fileName); !file.isEmpty())
        dialog.selectFile(file);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    m_fileName = TrimNulls(dialog.selectedFiles().constFirst());
    m_fileTitle = QFileInfo(m_fileName).fileName();
    return true;
}

} // namespace vty::services
