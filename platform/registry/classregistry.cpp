/*
 * Creates Qt objects from textual class names. create() looks for a factory in m_factories; when
 * there is none, it takes a library name from m_libraries, loads that library and lets it add its
 * factories to the same table. Both tables are keyed through keyOf(), so any new access must use
 * it too. Libraries and search folders have to be registered before the create() call that needs
 * them.
 */
#include "classregistry.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <utility>

#include "programfile.h"

namespace vty::registry {

namespace {

// Trimming and case folding make " ricordo.crcfiles " and "Ricordo.CRCFiles" the same key.
QString keyOf(const QString& progId)
{
    return progId.trimmed().toCaseFolded();
}

} // namespace

ClassRegistry& ClassRegistry::instance()
{
    static ClassRegistry registry;
    return registry;
}

ClassRegistry::ClassRegistry()
{
    registerLibrary(QStringLiteral("Ricordo.CRCFiles"), QStringLiteral("Ricordo"));
    registerLibrary(QStringLiteral("PrinterVTY.PrinterCTL"), QStringLiteral("Folivo13"));
}

void ClassRegistry::registerClass(const QString& progId, Factory factory)
{
    m_factories.insert(keyOf(progId), std::move(factory));
}

bool ClassRegistry::isRegistered(const QString& progId) const
{
    return m_factories.contains(keyOf(progId));
}

void ClassRegistry::registerLibrary(const QString& progId, const QString& libraryBaseName)
{
    m_libraries.insert(keyOf(progId), libraryBaseName);
}

void ClassRegistry::addSearchFolder(const QString& folder)
{
    m_extraFolders.append(folder);
}

QStringList ClassRegistry::searchFolders() const
{
    const QString exe = files::executableFolder();
    // Order is priority: a library in a folder from addSearchFolder() is tried before a copy
    // beside the executable or in the install folder.
    QStringList result = m_extraFolders;
    result << exe << exe + QStringLiteral("/../lib") << exe + QStringLiteral("/../lib/vantry")
           << QStringLiteral(VTY_INSTALL_LIB_DIR);
    for (const QString& folder : QStringLiteral(VTY_BUILD_COMPONENT_DIRS).split(QLatin1Char('|')))
        result << folder;
    return result;
}

bool ClassRegistry::loadLibraryFor(const QString& progId, QString* error)
{
    const QString base = m_libraries.value(keyOf(progId));
    if (base.isEmpty()) {
        if (error)
            *error = QStringLiteral("No component offers the class %1").arg(progId);
        return false;
    }
    QStringList candidates;
    for (const QString& folder : searchFolders()) {
        const QString path = QDir(folder).absoluteFilePath(QStringLiteral("lib") + base + QStringLiteral(".so"));
        if (QFileInfo::exists(path))
            candidates << path;
    }
    candidates << base; // the system's own library search
    QString lastProblem;
    for (const QString& candidate : std::as_const(candidates)) {
        // The QLibrary object ends with each pass, but its destructor does not unload the library.
        QLibrary library(candidate);
        if (!library.load()) {
            lastProblem = library.errorString();
            continue;
        }
        auto registerClasses =
            reinterpret_cast<RegisterClassesFunction>(library.resolve(kRegisterClassesSymbol));
        if (!registerClasses) {
            lastProblem = QStringLiteral("%1 offers no classes").arg(library.fileName());
            continue;
        }
        registerClasses(this); // the library stays loaded: its factories live in it
        // A library may register other classes than the wanted one. Those stay registered, and the
        // next candidate is tried.
        if (isRegistered(progId))
            return true;
        lastProblem = QStringLiteral("%1 does not offer the class %2").arg(library.fileName(), progId);
    }
    if (error)
        *error = lastProblem;
    return false;
}

QObject* ClassRegistry::create(const QString& progId, QObject* parent, QString* error)
{
    // A factory already registered wins and no library is touched. When loading fails,
    // loadLibraryFor() has filled *error.
    if (!isRegistered(progId) && !loadLibraryFor(progId, error))
        return nullptr;
    QObject* object = m_factories.value(keyOf(progId))(parent);
    if (!object && error)
        *error = QStringLiteral("The class %1 could not create an object").arg(progId);
    return object;
}

} // namespace vty::registry
