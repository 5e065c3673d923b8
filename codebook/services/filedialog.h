#pragma once
// The open and save dialogs: a caller sets the properties, calls Show and
// reads the chosen path back from FileName.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace vty::services {

class CFileDialog {
public:
    // Flags the dialog understands (the platform's own numbers).
    static constexpr qint32 OFN_OVERWRITEPROMPT = 0x2;
    static constexpr qint32 OFN_FILEMUSTEXIST = 0x1000;

    QString DefaultExt() const { return m_defaultExt; }
    void setDefaultExt(const QString& v) { m_defaultExt = v; }
    QString DialogTitle() const { return m_dialogTitle; }
    void setDialogTitle(const QString& v) { m_dialogTitle = v; }
    QString FileName() const { return m_fileName; }
    void setFileName(const QString& v) { m_fileName = v; }
    QString FileTitle() const { return m_fileTitle; }
    void setFileTitle(const QString& v) { m_fileTitle = v; }
    // Description and pattern alternating, separated by "|".
    QString Filter() const { return m_filter; }
    void setFilter(const QString& v) { m_filter = v; }
    qint16 FilterIndex() const { return m_filterIndex; }
    void setFilterIndex(qint16 v) { m_filterIndex = v; }
    qint32 Flags() const { return m_flags; }
    void setFlags(qint32 v) { m_flags = v; }
    QWidget* hWndParent() const { return m_parent; }
    void setHWndParent(QWidget* v) { m_parent = v; }
    QString InitialDir() const { return m_initialDir; }
    void setInitialDir(const QString& v) { m_initialDir = v; }
    qint16 MaxFileSize() const { return m_maxFileSize; }
    void setMaxFileSize(qint16 v) { m_maxFileSize = v; }

    // True when the user confirmed a file (open dialog when openDialog is
    // true, save dialog otherwise); FileName and FileTitle then hold it.
    bool Show(bool openDialog);

    // The part of a text before its first NUL character.
    static QString TrimNulls(const QString& text);
    // The "|" filter list as the dialog's name filters.
    static QStringList nameFilters(const QString& filter);

private:
    QString m_defaultExt;
    QString m_dialogTitle;
    QString m_fileName;
    QString m_fileTitle;
    QString m_filter;
    qint16 m_filterIndex = 0;
    qint32 m_flags = 0;
    QPointer<QWidget> m_parent;
    QString m_initialDir;
    qint16 m_maxFileSize = 0;
};

} // namespace vty::services
