/*
 * Carries a recent-files list between registry values and menu items, with one value and one item
 * for each position. SetRecentFiles reads the stored values, merges the new path in, writes or
 * deletes the value of each position and then calls GetRecentFiles, which reads the registry again
 * to fill the menu. Root key, registry path and menu items are kept between calls, and the items
 * must be set before either method is called. The exported function at the end makes the class
 * available under its ProgID.
 */
#include "crcfiles.h"

#include <QMetaProperty>
#include <QVariant>

#include "classregistry.h"
#include "messagebox.h"
#include "recentlist.h"
#include "registry.h"
#include "runtimeerror.h"

namespace vty::recentfiles {

namespace {

registry::RootKey rootOf(uint key)
{
    return static_cast<registry::RootKey>(key);
}

// Sets a property of a menu item by name; an item without it cannot be used.
void setMember(QObject* item, const char* name, const QVariant& value)
{
    // QObject::setProperty would accept an undeclared name by creating a dynamic property, which
    // changes nothing on screen, so the name is looked up first.
    if (item->metaObject()->indexOfProperty(name) < 0)
        throw ui::RuntimeError(ui::err::NoSuchMember);
    item->setProperty(name, value);
}

// Runs one operation; a run-time error is shown, titled with its name.
template <typename Work>
void reported(const QString& operation, Work work)
{
    // Only ui::RuntimeError is caught. When operations are nested, the inner one shows its own box
    // and ends, and the outer one carries on.
    try {
        work();
    } catch (const ui::RuntimeError& error) {
        ui::msgBox(QStringLiteral("Error: %1. %2").arg(error.number()).arg(error.description()), ui::vbOKOnly, operation);
    }
}

} // namespace

CRCFiles::CRCFiles(QObject* parent)
    : QObject(parent), m_registryPath(QStringLiteral("SOFTWARE\\Ricordo"))
{
}

QObjectList CRCFiles::menuCollection() const
{
    QObjectList items;
    if (m_items) {
        for (const QPointer<QObject>& entry : *m_items)
            items.append(entry.data());
    }
    return items;
}

void CRCFiles::setMenuCollection(const QObjectList& items)
{
    // Setting even an empty list counts as having a collection. The methods then do nothing,
    // whereas without a collection they fail with ObjectNotSet.
    m_items.emplace();
    // The items stay the host's property; a QPointer turns null when its item is destroyed.
    for (QObject* entry : items)
        m_items->append(QPointer<QObject>(entry));
}

QObject* CRCFiles::item(int position) const
{
    if (!m_items)
        throw ui::RuntimeError(ui::err::ObjectNotSet);
    // QList::value gives a null pointer for a position out of range, so that case, a null entry
    // and a destroyed item end in the same error.
    QObject* entry = m_items->value(position - 1).data();
    if (!entry)
        throw ui::RuntimeError(ui::err::ObjectNotSet);
    return entry;
}

QString CRCFiles::valueName(int position) const
{
    return item(position)->objectName() + QLatin1Char('(') + QString::number(position) + QLatin1Char(')');
}

std::optional<QString> CRCFiles::RegistryGetKeyValue(const QString& name) const
{
    std::optional<QString> result;
    reported(QStringLiteral("RegistryGetKeyValue"), [&] {
        registry::Value value;
        if (registry::queryValue(rootOf(m_rootKey), m_registryPath, name, &value) != registry::rc::Success
            || value.type != registry::ValueType::String)
            return;
        // The terminating NUL is stored as part of the text. Left in, it would reach the caption
        // and make equal paths compare as different.
        const qsizetype nul = value.text.indexOf(QChar(0));
        result = nul < 0 ? value.text : value.text.left(nul);
    });
    return result;
}

void CRCFiles::RegistrySetKeyValue(const QString& name, const QString& text) const
{
    // A failed write is neither checked nor reported: the list is a convenience.
    reported(QStringLiteral("RegistrySetKeyValue"), [&] {
        registry::createKey(rootOf(m_rootKey), m_registryPath);
        registry::setValue(rootOf(m_rootKey), m_registryPath, name, registry::Value::string(text + QChar(0)));
    });
}

void CRCFiles::RegistryDeleteKeyValue(const QString& name) const
{
    registry::deleteValue(rootOf(m_rootKey), m_registryPath, name);
}

void CRCFiles::showItem(int position, const QString& path) const
{
    QObject* entry = item(position);
    // The caption is set before the visibility, so an item without "text" fails before it is shown
    // or hidden.
    if (path.isEmpty()) {
        setMember(entry, "text", QString());
        setMember(entry, "visible", false);
    } else {
        setMember(entry, "text", recentFileCaption(position, path));
        setMember(entry, "visible", true);
    }
}

void CRCFiles::GetRecentFiles()
{
    reported(QStringLiteral("GetRecentFiles"), [&] {
        if (!m_items)
            throw ui::RuntimeError(ui::err::ObjectNotSet);
        for (int position = 1; position <= m_items->size(); ++position)
            showItem(position, RegistryGetKeyValue(valueName(position)).value_or(QString()));
    });
}

void CRCFiles::SetRecentFiles(const QString& strNewFile)
{
    reported(QStringLiteral("SetRecentFiles"), [&] {
        if (!m_items)
            throw ui::RuntimeError(ui::err::ObjectNotSet);
        const int capacity = static_cast<int>(m_items->size());
        QStringList stored;
        // The whole list is read before the first write, because writing position 1 overwrites the
        // entry that has to move down to position 2.
        for (int position = 1; position <= capacity; ++position)
            stored.append(RegistryGetKeyValue(valueName(position)).value_or(QString()));
        // With four items, stored {A, B} and B opened, the list is {B, A}: positions 1 and 2 are
        // written, 3 and 4 deleted.
        const QStringList list = mergedRecentFiles(strNewFile, stored, capacity);
        // Every position of the menu is rewritten, so that no file is left
        // behind twice at a position past the end of the new list.
        for (int position = 1; position <= capacity; ++position) {
            if (position <= list.size())
                RegistrySetKeyValue(valueName(position), list.at(position - 1));
            else
                RegistryDeleteKeyValue(valueName(position));
        }
        // The menu is filled from the registry and not from the list, so it shows what was really
        // stored.
        GetRecentFiles();
    });
}

} // namespace vty::recentfiles

// C linkage keeps the exported name unmangled, so that it can be looked up by name in the shared
// library.
extern "C" Q_DECL_EXPORT void vty_register_classes(vty::registry::ClassRegistry* registry)
{
    registry->registerClass(QStringLiteral("Ricordo.CRCFiles"),
                            [](QObject* parent) -> QObject* { return new vty::recentfiles::CRCFiles(parent); });
}
