// The animated logo: where each column lands in a frame, how the angles move
// on, the AND of logo and background, when the window hides and shows, and
// the window itself offscreen (started, shown by a tick without taking the
// focus, restarted and stopped), ticked by hand.

#include "windows/animatedlogo.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>

using namespace vty::printctl;

namespace {

// ---- the motion ---------------------------------------------------------------

TEST(LogoMotion, ColumnsFollowTheCosineAndTheSine)
{
    // Logo width 165: amplitude 165 / 3.2 = 51.5625; x = a·cos + a, y = 5·sin + 2.5.
    struct Case {
        qint16 angleX, angleY;
        int column;
        int x, y;
    };
    const Case cases[] = {
        {0, 0, 165, 2, 4},    // cos 165° = -0.966, sin 165° = 0.259
        {0, 0, 1, 103, 3},    // cos 1° = 0.99985, sin 1° = 0.0175
        {0, 0, 60, 77, 7},    // cos 60° = 0.5, sin 60° = 0.866
        {180, 0, 30, 7, 5},   // cos 210° = -0.866, sin 30° = 0.5
        {-10, 90, 10, 103, 7}, // cos 0° = 1 -> 2a = 103.125; sin 100° = 0.985 -> 7.42
    };
    for (const Case& c : cases) {
        const std::vector<LogoColumn> frame = LogoMotion(c.angleX, c.angleY, -10).frame(165);
        ASSERT_EQ(frame.size(), 165u);
        const LogoColumn& column = frame[static_cast<std::size_t>(165 - c.column)];
        EXPECT_EQ(column.source, c.column);
        EXPECT_EQ(column.x, c.x) << c.angleX << " " << c.column;
        EXPECT_EQ(column.y, c.y) << c.angleY << " " << c.column;
    }
}

TEST(LogoMotion, EveryFrameStaysInItsBand)
{
    // x from 0 to width / 1.6, y from -2 to 8, columns from the width down.
    LogoMotion motion(0, 0, -10);
    for (int tick = 0; tick < 36; ++tick) {
        const std::vector<LogoColumn> frame = motion.frame(165);
        for (std::size_t i = 0; i < frame.size(); ++i) {
            EXPECT_EQ(frame[i].source, 165 - static_cast<int>(i));
            EXPECT_GE(frame[i].x, 0);
            EXPECT_LE(frame[i].x, 103);
            EXPECT_GE(frame[i].y, -2);
            EXPECT_LE(frame[i].y, 8);
        }
        motion.advance();
    }
    EXPECT_TRUE(LogoMotion(0, 0, 0).frame(0).empty());
}

TEST(LogoMotion, AnglesAdvanceAndWrapToZero)
{
    struct Case {
        qint16 angleX, angleY, speed;
        qint16 nextX, nextY;
    };
    const Case cases[] = {
        {0, 100, -10, -10, 90},
        {350, 0, 10, 0, 10},     // 360 becomes 0
        {355, 300, 10, 0, 310},  // beyond 360 too
        {-355, -345, -10, 0, -355},
        {40, -40, 0, 40, -40},   // Speed 0 stands still
        {0, 0, 32767, 0, 0},     // a huge step wraps instead of overflowing
    };
    for (const Case& c : cases) {
        LogoMotion motion(c.angleX, c.angleY, c.speed);
        motion.advance();
        EXPECT_EQ(motion.angleX(), c.nextX) << c.angleX << " + " << c.speed;
        EXPECT_EQ(motion.angleY(), c.nextY) << c.angleY << " + " << c.speed;
    }
    // The preview's speed -10: one turn in 36 ticks.
    LogoMotion turn(0, 0, -10);
    for (int tick = 1; tick < 36; ++tick) {
        turn.advance();
        EXPECT_EQ(turn.angleX(), -10 * tick);
    }
    turn.advance();
    EXPECT_EQ(turn.angleX(), 0);
}

TEST(LogoFrame, ColumnsAreAndedIntoTheBackground)
{
    QImage background(6, 4, QImage::Format_RGB32);
    background.fill(QColor(0xF0, 0xF0, 0x0F));
    QImage logo(3, 2, QImage::Format_RGB32);
    logo.fill(Qt::white);
    logo.setPixelColor(1, 0, QColor(0x12, 0x34, 0x56));
    logo.setPixelColor(1, 1, QColor(0x12, 0x34, 0x56));
    const QImage frame = composeLogoFrame(background, logo,
                                          {{3, 0, 0}, {2, 4, 0}, {1, 2, 1}}); // 3 lies outside the logo
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool anded = x == 2 && (y == 1 || y == 2);
            EXPECT_EQ(frame.pixelColor(x, y), anded ? QColor(0x10, 0x30, 0x06) : QColor(0xF0, 0xF0, 0x0F))
                << x << "," << y;
        }
    }
}

TEST(LogoFrame, TheWindowHangsOverTheRightEdge)
{
    EXPECT_EQ(logoWindowPosition(1600, 165), QPoint(1490, 0));
    EXPECT_EQ(logoWindowPosition(1024, 165), QPoint(914, 0));
    EXPECT_EQ(logoWindowPosition(800, 3), QPoint(798, 0));
}

// ---- hiding and showing -------------------------------------------------------

TEST(LogoVisibility, HidesForThePointerAndTheActiveWindow)
{
    const QRect window(1490, 0, 165, 33);
    const QRect rect(100, 100, 400, 300);
    const QPoint away(200, 500);
    struct Tick {
        LogoScene scene;
        bool hide, show, draw, shown;
        const char* what;
    };
    const Tick ticks[] = {
        {{7, rect, away}, false, false, false, false, "a new active window: not still yet"},
        {{7, rect, away}, false, true, true, true, "still for a tick: shows"},
        {{7, rect, away}, false, false, true, true, "still: draws"},
        {{7, rect, {1500, 10}}, true, false, false, false, "the pointer over the logo: hides"},
        {{7, rect, away}, false, true, true, true, "the pointer gone: shows again"},
        {{7, rect, {1490, 10}}, false, false, true, true, "on x = left a shown logo stays"},
        {{7, rect, {1500, 33}}, false, false, true, true, "on y = height a shown logo stays"},
        {{7, rect.translated(5, 0), away}, true, false, false, false, "the active window moved: hides"},
        {{7, rect.translated(5, 0), {1490, 10}}, false, false, true, false, "on x = left a hidden logo stays"},
        {{7, rect.translated(5, 0), {1500, 33}}, false, false, true, false, "on y = height a hidden logo stays"},
        {{7, rect.translated(5, 0), away}, false, true, true, true, "it stayed put: shows"},
        {{8, rect.translated(5, 0), away}, true, false, false, false, "another active window: hides"},
        {{8, rect.translated(5, 0), away}, false, true, true, true, "and shows a tick later"},
        {{8, QRect(), away}, true, false, false, false, "resized: hides"},
    };
    LogoVisibility visibility;
    for (const Tick& t : ticks) {
        const LogoVisibility::Step step = visibility.tick(t.scene, window);
        EXPECT_EQ(step.hide, t.hide) << t.what;
        EXPECT_EQ(step.show, t.show) << t.what;
        EXPECT_EQ(step.draw, t.draw) << t.what;
        EXPECT_EQ(visibility.shown(), t.shown) << t.what;
    }
}

// ---- the window ---------------------------------------------------------------

// A clock the test moves on by hand; each tick also delivers what the
// window system made of the last one.
class HandClock final : public LogoClock {
public:
    void start(std::function<void()> tick) override { m_tick = std::move(tick); }
    void tick()
    {
        ASSERT_TRUE(m_tick) << "the logo never started its clock";
        m_tick();
        QCoreApplication::processEvents();
    }

private:
    std::function<void()> m_tick;
};

TEST(AnimatedLogo, StartsShowsWithoutFocusRestartsAndStops)
{
    QImage logo(165, 33, QImage::Format_RGB32);
    logo.fill(Qt::black);
    UnloadLogo(); // none runs: nothing happens
    EXPECT_EQ(AnimatedLogoWindow(), nullptr);

    QWidget host;
    host.show();
    host.activateWindow();
    auto clock = std::make_unique<HandClock>();
    HandClock& hand = *clock;
    LoadLogo(0, 0, -10, logo, std::move(clock));
    QWidget* window = AnimatedLogoWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isVisible()); // a tick shows it
    EXPECT_EQ(window->objectName(), QStringLiteral("frmAnimatedLogo"));
    const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
    EXPECT_EQ(window->geometry(), QRect(logoWindowPosition(screenWidth, 165), QSize(165, 33)));
    // A tick notes the active window; once it has stayed still for a tick,
    // the logo shows.
    for (int tick = 0; tick < 3 && !window->isVisible(); ++tick)
        hand.tick();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // It stays shown while nothing moves (the offscreen platform activates
    // it all the same, which must not count as a change of the active window).
    for (int tick = 0; tick < 3; ++tick) {
        hand.tick();
        EXPECT_TRUE(window->isVisible()) << "tick " << tick;
    }

    LoadLogo(90, 0, 10, logo); // a new window for the new run
    QWidget* second = AnimatedLogoWindow();
    ASSERT_NE(second, nullptr);
    const QWidgetList windows = QApplication::topLevelWidgets();
    EXPECT_TRUE(std::none_of(windows.cbegin(), windows.cend(), [second](QWidget* w) {
        return w != second && w->objectName() == QStringLiteral("frmAnimatedLogo");
    }));
    UnloadLogo();
    EXPECT_EQ(AnimatedLogoWindow(), nullptr);
}

} // namespace
