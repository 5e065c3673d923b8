/*
 * Checks that a class registry makes objects from factories or component libraries found by
 * program id, and that a failed create gives null and fills the caller's error text. Each test
 * builds its own registry, so no registration carries over from one to the next.
 */
#include <QObject>
#include <gtest/gtest.h>

#include <memory>

#include "classregistry.h"

using vty::registry::ClassRegistry;

TEST(ClassRegistry, CreatesRegisteredClassesByProgIdWithoutRegardToCase)
{
    ClassRegistry registry;
    int made = 0;
    // The lambda counts its runs through a reference, so the total of 2 below shows that each
    // create makes a new object.
    registry.registerClass(QStringLiteral("Test.Thing"), [&](QObject* parent) {
        ++made;
        auto* object = new QObject(parent);
        object->setObjectName(QStringLiteral("thing"));
        return object;
    });
    QObject owner;
    QObject* thing = registry.create(QStringLiteral("test.THING"), &owner);
    ASSERT_NE(thing, nullptr);
    EXPECT_EQ(thing->parent(), &owner);
    EXPECT_EQ(thing->objectName(), QStringLiteral("thing"));
    const std::unique_ptr<QObject> second(registry.create(QStringLiteral("Test.Thing"))); // without a parent: ours
    EXPECT_NE(second.get(), thing);
    EXPECT_EQ(made, 2);
}

TEST(ClassRegistry, UnknownProgIdGivesNoObjectAndADescription)
{
    ClassRegistry registry;
    QString error;
    EXPECT_EQ(registry.create(QStringLiteral("Nobody.Nothing"), nullptr, &error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("Nobody.Nothing")));
}

TEST(ClassRegistry, MissingComponentLibraryGivesNoObject)
{
    ClassRegistry registry;
    // Naming a library that does not exist is not checked here; the failure has to show in create
    // and isRegistered.
    registry.registerLibrary(QStringLiteral("Gone.Class"), QStringLiteral("vty-no-such-component"));
    QString error;
    EXPECT_EQ(registry.create(QStringLiteral("Gone.Class"), nullptr, &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(registry.isRegistered(QStringLiteral("Gone.Class")));
}
