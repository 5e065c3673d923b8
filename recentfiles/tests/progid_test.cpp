// The recent-files component as the programs use it: created by its ProgID
// from the shared library and driven by member names only.
#include <QAction>
#include <QFile>
#include <QMenu>
#include <gtest/gtest.h>

#include "classregistry.h"
#include "registry.h"
#include "scriptedmessageservice.h"

using namespace vty;

TEST(RicordoByProgId, CreatesTheComponentAndDrivesItByName)
{
    // Removes the stored user registry, so that a list from an earlier run cannot fill the items
    // after the first.
    QFile::remove(qEnvironmentVariable("VANTRY_REGISTRY_USER"));
    QMenu menu;
    QObjectList items;
    for (int i = 0; i < 4; ++i) {
        QAction* action = menu.addAction(QString());
        // The four actions share one object name; the position in parentheses keeps their registry
        // values apart.
        action->setObjectName(QStringLiteral("mnuFileMRU"));
        items.append(action);
    }
    QString error;
    QObject* mru = registry::ClassRegistry::instance().create(QStringLiteral("Ricordo.CRCFiles"), nullptr, &error);
    ASSERT_NE(mru, nullptr) << error.toStdString();
    // setProperty returns true only for a declared property, so these checks also prove that the
    // names exist in the component.
    EXPECT_TRUE(mru->setProperty("RootKey", 0x80000001u));
    EXPECT_TRUE(mru->setProperty("RegistryPath", QStringLiteral("Software\\Morvane\\Vantry\\3.6\\")));
    EXPECT_TRUE(mru->setProperty("MenuCollection", QVariant::fromValue(items)));
    EXPECT_TRUE(QMetaObject::invokeMethod(mru, "SetRecentFiles", Q_ARG(QString, QStringLiteral("/data/A.mdb"))));
    delete mru;

    // The actions belong to the menu and outlive the component, so they can be checked after its
    // deletion.
    EXPECT_EQ(qobject_cast<QAction*>(items.first())->text(), QStringLiteral("&1 /data/A.mdb"));
    EXPECT_FALSE(qobject_cast<QAction*>(items.at(1))->isVisible());
    registry::Value value;
    // The path is given here without the trailing backslash used above and must lead to the same
    // key.
    EXPECT_EQ(registry::queryValue(registry::HKEY_CURRENT_USER, QStringLiteral("Software\\Morvane\\Vantry\\3.6"),
                                   QStringLiteral("mnuFileMRU(1)"), &value), registry::rc::Success);

    // The ProgID is found in lower case too, and the new object starts with the default path, not
    // with the one set on the first.
    QObject* second = registry::ClassRegistry::instance().create(QStringLiteral("ricordo.crcfiles"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->property("RegistryPath").toString(), QStringLiteral("SOFTWARE\\Ricordo"));
    delete second;
}

TEST(RicordoByProgId, ItsBoxesGoThroughTheProgramsMessageService)
{
    ui::ScriptedMessageService boxes;
    ui::ScopedMessageService inForce(boxes);
    QObject* mru = registry::ClassRegistry::instance().create(QStringLiteral("Ricordo.CRCFiles"));
    ASSERT_NE(mru, nullptr);
    // No menu collection was set, so the call must fail with a box, which the service put in force
    // above records.
    QMetaObject::invokeMethod(mru, "GetRecentFiles");
    delete mru;
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes().first().title, QStringLiteral("GetRecentFiles"));
}
