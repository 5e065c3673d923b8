#pragma once
// CRCFiles keeps a most-recent-first list of file paths in the registry, one
// REG_SZ value per position, and shows it in menu items handed over by the
// host. Hosts create it by its ProgID "Ricordo.CRCFiles" and use it through
// its properties and invokable methods (late binding):
//
//   QObject* mru = ClassRegistry::instance().create("Ricordo.CRCFiles");
//   mru->setProperty("RootKey", 0x80000001u);                 // HKEY_CURRENT_USER
//   mru->setProperty("RegistryPath", services::kProgramKey);      // the program's key
//   mru->setProperty("MenuCollection", QVariant::fromValue(QObjectList{...}));
//   QMetaObject::invokeMethod(mru, "SetRecentFiles", Q_ARG(QString, path));
//   delete mru;
//
// Each menu item offers objectName (the value name stem, e.g. "mnuFileMRU"),
// and the properties "text" (caption) and "visible", as QAction does. Item n
// (1-based) shows the value "<objectName>(n)". A failure inside a method is
// shown in a box "Error: <number>. <description>" titled with the method's
// name, and the method ends there.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

#include "ricordo_export.h"

namespace vty::recentfiles {

class RICORDO_EXPORT CRCFiles : public QObject {
    Q_OBJECT
    Q_PROPERTY(uint RootKey READ rootKey WRITE setRootKey)
    Q_PROPERTY(QString RegistryPath READ RegistryPath WRITE setRegistryPath)
    Q_PROPERTY(QObjectList MenuCollection READ menuCollection WRITE setMenuCollection)

public:
    enum EnumMRURegistryRootKeys : uint {
        mrrkHKeyClassesRoot = 0x80000000u,
        mrrkHKeyCurrentUser = 0x80000001u,
        mrrkHKeyLocalMachine = 0x80000002u,
        mrrkHKeyUsers = 0x80000003u,
    };

    explicit CRCFiles(QObject* parent = nullptr);

    uint rootKey() const { return m_rootKey; }
    void setRootKey(uint rootKey) { m_rootKey = rootKey; }
    QString RegistryPath() const { return m_registryPath; }
    void setRegistryPath(const QString& path) { m_registryPath = path; }
    QObjectList menuCollection() const;
    void setMenuCollection(const QObjectList& items);

    // Fills the menu items from the registry.
    Q_INVOKABLE void GetRecentFiles();
    // Puts the file first, stores the list and fills the menu items.
    Q_INVOKABLE void SetRecentFiles(const QString& strNewFile);

private:
    QObject* item(int position) const;
    QString valueName(int position) const;
    std::optional<QString> RegistryGetKeyValue(const QString& valueName) const;
    void RegistrySetKeyValue(const QString& valueName, const QString& text) const;
    void RegistryDeleteKeyValue(const QString& valueName) const;
    void showItem(int position, const QString& path) const;
    static void showError(int number, const QString& description, const QString& operation);

    uint m_rootKey = mrrkHKeyLocalMachine;
    QString m_registryPath;
    std::optional<QList<QPointer<QObject>>> m_items;
};

} // namespace vty::recentfiles
