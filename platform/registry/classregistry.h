#pragma once
// Components are created by their ProgID ("Ricordo.CRCFiles",
// "PrinterVTY.PrinterCTL"). A ProgID names a factory. A component linked into
// the program registers its factories directly; a component in a shared
// library is loaded on first use and registers its factories through the
// exported C function vty_register_classes (see RegisterClassesFunction).
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace vty::registry {

class ClassRegistry;

// What a component library exports under the name kRegisterClassesSymbol:
//   extern "C" Q_DECL_EXPORT void vty_register_classes(vty::registry::ClassRegistry* registry)
// It calls registry->registerClass for each class it offers.
using RegisterClassesFunction = void (*)(ClassRegistry*);
inline constexpr char kRegisterClassesSymbol[] = "vty_register_classes";

// The run-time error number of a failed creation ("can't create object").
inline constexpr int kCannotCreateObject = 429;

class ClassRegistry {
public:
    // Makes a new object; the parent (may be null) becomes its Qt parent.
    using Factory = std::function<QObject*(QObject* parent)>;

    // The program's registry, which knows the libraries of the system's own
    // components (Ricordo, Folivo13).
    static ClassRegistry& instance();

    ClassRegistry();

    // ProgIDs are compared without regard to case.
    void registerClass(const QString& progId, Factory factory);
    bool isRegistered(const QString& progId) const;

    // The shared library (base name without "lib" and ".so") that offers a
    // ProgID not registered yet.
    void registerLibrary(const QString& progId, const QString& libraryBaseName);
    // Folders searched for component libraries before the built-in ones
    // (the executable's folder, ../lib, the install's library folder, and the
    // build tree's component folders).
    void addSearchFolder(const QString& folder);

    // A new object of the class, or null with a description in *error.
    QObject* create(const QString& progId, QObject* parent = nullptr, QString* error = nullptr);

private:
    bool loadLibraryFor(const QString& progId, QString* error);
    QStringList searchFolders() const;

    QHash<QString, Factory> m_factories;
    QHash<QString, QString> m_libraries;
    QStringList m_extraFolders;
};

} // namespace vty::registry
