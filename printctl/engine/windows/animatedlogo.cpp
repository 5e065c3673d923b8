/*
 * Turns a picture in a small window, one step per clock tick. The tick gathers the active window
 * and the pointer, and the visibility rule answers with hide, show and draw flags. A draw turns
 * the motion's angles into column positions, combines those columns with a stored copy of the
 * screen and then advances the angles. One function-local pointer holds the current window, which
 * owns its clock, so deleting the window also ends the ticks.
 */
#include "animatedlogo.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace vty::printctl {

namespace {

constexpr int kTickMs = 100;
constexpr float kDegree = 3.14159265359f / 180.0f;

// Rounds to the nearest integer, halves to the even neighbour.
int roundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

qint16 advanced(qint16 angle, qint16 speed)
{
    // The sum is taken as int, so it cannot overflow qint16. Passing a full turn drops the
    // remainder: 355 with speed 10 gives 0, not 5.
    const int next = angle + speed;
    return next >= 360 || next <= -360 ? qint16(0) : static_cast<qint16>(next);
}

} // namespace

// ----------------------------------------------------------------- motion

LogoMotion::LogoMotion(qint16 angleX, qint16 angleY, qint16 speed)
    : m_angleX(angleX), m_angleY(angleY), m_speed(speed)
{
}

std::vector<LogoColumn> LogoMotion::frame(int logoWidth) const
{
    std::vector<LogoColumn> columns;
    if (logoWidth <= 0)
        return columns;
    columns.reserve(static_cast<std::size_t>(logoWidth));
    // The cosine term runs from -amplitude to +amplitude, and adding the amplitude makes it start
    // at 0. For a width of 160 the amplitude is 50 and x runs from 0 to 100, so several columns
    // can share one x.
    const float amplitude = static_cast<float>(logoWidth) / 3.2f;
    for (int c = logoWidth; c >= 1; --c) {
        const double h = std::cos(static_cast<float>(m_angleX + c) * kDegree);
        const double v = std::sin(static_cast<float>(m_angleY + c) * kDegree);
        columns.push_back({c, roundHalfEven(amplitude * h + amplitude), roundHalfEven(5 * v + 2.5)});
    }
    return columns;
}

void LogoMotion::advance()
{
    m_angleX = advanced(m_angleX, m_speed);
    m_angleY = advanced(m_angleY, m_speed);
}

QImage composeLogoFrame(const QImage& background, const QImage& logo, const std::vector<LogoColumn>& columns)
{
    // Both pictures are brought to the same format without alpha, so the AND acts on colours
    // alone. Where columns overlap, their order does not change the result.
    QImage frame = background.convertToFormat(QImage::Format_RGB32);
    const QImage source = logo.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&frame);
    painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    for (const LogoColumn& column : columns) {
        if (column.source < 0 || column.source >= source.width())
            continue; // a column outside the picture adds nothing
        painter.drawImage(QPoint(column.x, column.y), source, QRect(column.source, 0, 1, source.height()));
    }
    return frame;
}

QPoint logoWindowPosition(int screenWidth, int logoWidth)
{
    // For a screen of 1920 and a logo of 160 this gives 1813, leaving 107 pixels visible, enough
    // for the 100 that the columns span.
    return {static_cast<qint16>(roundHalfEven(screenWidth - logoWidth / 1.5)), 0};
}

// ------------------------------------------------------------- visibility

LogoVisibility::Step LogoVisibility::tick(const LogoScene& scene, const QRect& window)
{
    const int left = window.left();
    const int top = window.top();
    const int height = window.height();
    // Hiding and showing draw the boundary differently, so a pointer on the
    // edge leaves the logo as it is.
    const bool overLogo = scene.pointer.x() > left && scene.pointer.y() < height;
    const bool still = !overLogo && scene.foreground == m_lastForeground && scene.foregroundRect == m_lastRect;
    Step step;
    // The new scene is remembered, so the next tick compares against it and can count as still.
    // The motion pauses meanwhile, as draw stays false.
    if (!still) {
        m_lastForeground = scene.foreground;
        m_lastRect = scene.foregroundRect;
        if (m_shown) {
            step.hide = true;
            m_shown = false;
        }
        return step;
    }
    if (!m_shown && !(scene.pointer.x() >= left && scene.pointer.y() <= top + height)) {
        step.show = true;
        m_shown = true;
    }
    // Set on a still tick even if the logo stays hidden because the pointer is on the edge, so the
    // motion goes on there.
    step.draw = true;
    return step;
}

// ----------------------------------------------------------------- window

namespace {

class TimerClock final : public LogoClock {
public:
    void start(std::function<void()> tick) override
    {
        m_timer.setInterval(kTickMs);
        // Each call adds another connection, so start is meant to be called once per clock.
        QObject::connect(&m_timer, &QTimer::timeout, std::move(tick));
        m_timer.start();
    }

private:
    QTimer m_timer;
};

// The logo window: shows the frame composed last.
class LogoWindow final : public QWidget {
public:
    LogoWindow(qint16 angleX, qint16 angleY, qint16 speed, const QImage& logo, std::unique_ptr<LogoClock> clock)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                               | Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint),
          m_logo(logo.convertToFormat(QImage::Format_RGB32)), m_motion(angleX, angleY, speed), m_clock(std::move(clock))
    {
        setObjectName(QStringLiteral("frmAnimatedLogo"));
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
        const QScreen* screen = QGuiApplication::primaryScreen();
        const int screenWidth = screen ? screen->geometry().width() : 0;
        // The geometry must be set before the grab, which reads the window's position and size.
        setGeometry(QRect(logoWindowPosition(screenWidth, m_logo.width()), m_logo.size()));
        m_background = grabBackground();
        m_frame = m_background;
        // Started last, since the tick uses the members set above. The clock must not be null.
        m_clock->start([this] { tick(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, m_frame);
    }

private:
    // The screen under the window; white where the window system lets no
    // program read the screen.
    QImage grabBackground() const
    {
        QImage image;
        if (QScreen* screen = QGuiApplication::primaryScreen())
            image = screen->grabWindow(0, x(), y(), width(), height()).toImage();
        // An empty grab or one of another size is replaced. White leaves the logo's own colours
        // unchanged under the AND.
        if (image.size() != size()) {
            image = QImage(size(), QImage::Format_RGB32);
            image.fill(Qt::white);
        }
        return image.convertToFormat(QImage::Format_RGB32);
    }

    // The active window, its frame and the pointer. Where the window system
    // activates the logo window after all, the window active before counts.
    LogoScene currentScene()
    {
        // Qt reports only this program's own windows here, so another program being active counts
        // as no window. The pointer value serves only as an identity to compare.
        const QWindow* active = QGuiApplication::focusWindow();
        if (active && active != windowHandle()) {
            m_foreground.foreground = reinterpret_cast<quintptr>(active);
            m_foreground.foregroundRect = active->frameGeometry();
        } else if (!active) {
            m_foreground = {};
        }
        LogoScene scene = m_foreground;
        scene.pointer = QCursor::pos();
        return scene;
    }

    void tick()
    {
        const LogoVisibility::Step step = m_visibility.tick(currentScene(), geometry());
        if (step.hide)
            hide();
        if (step.show) {
            // Grabbed while the window is still hidden, otherwise the logo itself would end up in
            // its background.
            m_background = grabBackground();
            show();
            raise();
        }
        if (!step.draw)
            return;
        m_frame = composeLogoFrame(m_background, m_logo, m_motion.frame(m_logo.width()));
        update();
        // Advancing after composing lets the first frame use the starting angles.
        m_motion.advance();
    }

    QImage m_logo;
    LogoMotion m_motion;
    LogoVisibility m_visibility;
    LogoScene m_foreground;
    // Kept free of the logo: each frame starts from it again, as combining onto the last frame
    // would leave the old columns visible.
    QImage m_background;
    QImage m_frame;
    std::unique_ptr<LogoClock> m_clock; // last: it stops before the rest goes
};

QPointer<LogoWindow>& logoWindow()
{
    // QPointer becomes null when the window is destroyed, so unloading twice deletes null, which
    // does nothing.
    static QPointer<LogoWindow> window;
    return window;
}

} // namespace

std::unique_ptr<LogoClock> logoTimer() { return std::make_unique<TimerClock>(); }

void LoadLogo(qint16 angleX, qint16 angleY, qint16 speed, const QImage& logo, std::unique_ptr<LogoClock> clock)
{
    // Must come first: the assignment below would lose the old window, and the new one's
    // constructor could capture it in its background.
    UnloadLogo();
    logoWindow() = new LogoWindow(angleX, angleY, speed, logo, std::move(clock));
}

void UnloadLogo() { delete logoWindow().data(); }

QWidget* AnimatedLogoWindow() { return logoWindow().data(); }

} // namespace vty::printctl
