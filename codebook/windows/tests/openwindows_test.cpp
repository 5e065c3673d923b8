/*
 * Exercises the registry of open windows with real widgets: lookup, numbering, removal on
 * destruction and bulk unloading. The tests share the one registry of the process, so each leaves
 * it without its own windows, through locals going out of scope, an explicit delete or the
 * unloading under test. A window left behind would upset the later counts, above all the last
 * check for an empty registry.
 */
#include "formnames.h"
#include "mainframe.h"
#include "openwindows.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>
#include <memory>

using namespace vty::windows;

namespace {

class Numbered {
public:
    virtual ~Numbered() = default;
    virtual int number() const = 0;
};

class NumberedForm : public QWidget, public Numbered {
public:
    NumberedForm(const QString& name, int number) : m_number(number)
    {
        setObjectName(name);
        OpenWindows::instance().add(this);
    }
    // Removal happens while the object is still a complete NumberedForm, so a cast to Numbered
    // cannot meet a half-destroyed window.
    ~NumberedForm() override { OpenWindows::instance().remove(this); }
    int number() const override { return m_number; }

private:
    int m_number;
};

} // namespace

TEST(OpenWindows, FindsWindowsByExactFormNameInLoadOrder)
{
    NumberedForm a(kFrmExplorer, 1), b(kFrmAuswertung, 1), c(kFrmExplorer, 2);
    QWidget plain;
    plain.setObjectName(kFrmExplorer); // not registered
    auto& registry = OpenWindows::instance();
    EXPECT_EQ(registry.forms(kFrmExplorer), (QList<QWidget*>{&a, &c}));
    EXPECT_TRUE(registry.forms(QStringLiteral("FRMEXPLORER")).isEmpty());
    EXPECT_EQ(registry.first(kFrmAuswertung), &b);
    ASSERT_EQ(registry.formsAs<Numbered>(kFrmExplorer).size(), 2);
    EXPECT_EQ(registry.formsAs<Numbered>(kFrmExplorer)[1]->number(), 2);
    registry.add(&a);
    EXPECT_EQ(registry.forms(kFrmExplorer).size(), 2);
}

TEST(OpenWindows, WindowsLeaveTheRegistryWhenDestroyed)
{
    auto form = std::make_unique<QWidget>();
    form->setObjectName(kFrmFind);
    OpenWindows::instance().add(form.get());
    EXPECT_TRUE(OpenWindows::instance().isLoaded(kFrmFind));
    // A plain QWidget does not call remove() itself, so this covers windows that leave the
    // registry merely by being destroyed.
    form.reset();
    EXPECT_FALSE(OpenWindows::instance().isLoaded(kFrmFind));
}

TEST(OpenWindows, NextTagIsOneMoreThanTheHighestOfTheAcceptedWindows)
{
    auto& registry = OpenWindows::instance();
    auto numberOf = [](QWidget* w) { return formAs<Numbered>(w)->number(); };
    EXPECT_EQ(registry.nextTag(kFrmAuswertung, numberOf), 1);
    NumberedForm one(kFrmAuswertung, 1), three(kFrmAuswertung, 3), other(kFrmExplorer, 7);
    // The highest number counts and gaps stay open: 1 and 3 give 4, not 2. The 7 belongs to
    // another form name and has no influence.
    EXPECT_EQ(registry.nextTag(kFrmAuswertung, numberOf), 4);
    // With the window numbered 3 passed over, 1 is the highest left, hence 2.
    EXPECT_EQ(registry.nextTag(kFrmAuswertung, numberOf, [&](QWidget* w) { return w != &three; }), 2);
}

TEST(OpenWindows, UnloadClosesTheSubWindowAndKeepsTheNamedOnes)
{
    QMdiArea area;
    auto* main = new QWidget(&area);
    main->setObjectName(kFrmMain);
    OpenWindows::instance().add(main);
    auto* browser = new QWidget;
    browser->setObjectName(kFrmExplorer);
    OpenWindows::instance().add(browser);
    // The sub-window becomes the browser's parent, so deleting it deletes the browser too.
    QPointer<QMdiSubWindow> sub = area.addSubWindow(browser);
    QPointer<QWidget> document = new QWidget;
    document->setObjectName(kFrmDocument);
    OpenWindows::instance().add(document);

    // The name to keep is given in lower case and must still spare the main window, unlike the
    // exact comparison in forms().
    OpenWindows::instance().unloadAllExcept({QStringLiteral("frmmain")});
    // No event loop runs here, so the pointers are null only if the windows were deleted at once;
    // a deleteLater() would fail this.
    EXPECT_TRUE(sub.isNull());
    EXPECT_TRUE(document.isNull());
    EXPECT_EQ(OpenWindows::instance().forms(), QList<QWidget*>{main});
    EXPECT_EQ(mainFrame(), nullptr); // a plain widget offers no MainFrame
    // Deleting it before the area goes out of scope detaches it from its parent, so it is not
    // deleted twice.
    delete main;
}

TEST(OpenWindows, UnloadRunsTheWindowsOwnCloseHandling)
{
    class Closing : public QWidget {
    public:
        explicit Closing(int& closes) : m_closes(closes) { setObjectName(kFrmDocument); }
        int& m_closes;

    protected:
        void closeEvent(QCloseEvent* event) override
        {
            ++m_closes;
            event->ignore(); // refuses, and is unloaded all the same
        }
    };
    QMdiArea area;
    int closes = 0;
    auto* inside = new Closing(closes);
    OpenWindows::instance().add(inside);
    QPointer<QMdiSubWindow> sub = area.addSubWindow(inside);
    QPointer<QWidget> alone = new Closing(closes);
    OpenWindows::instance().add(alone);
    OpenWindows::instance().unloadAllExcept({kFrmMain});
    // One close event per window: the inner one gets its event through the sub-window, the other
    // directly.
    EXPECT_EQ(closes, 2);
    EXPECT_TRUE(sub.isNull());
    EXPECT_TRUE(alone.isNull());
    EXPECT_TRUE(OpenWindows::instance().forms().isEmpty());
}
