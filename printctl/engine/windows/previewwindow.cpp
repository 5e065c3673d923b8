/*
 * Builds the print preview dialog and the modal run that paginates a document and shows it. The
 * window first lends its page picture as the measuring device; pagination then fills the
 * document's page array, and the first resize event reads the page count. From there buttons,
 * keys, zoom and resizing all end in showPage(), which sizes and centres the page and calls
 * render() only when the picture differs from the one last drawn. Scroll bars and mouse dragging
 * merely move that finished picture. Parts holds the widgets and the shared state, and
 * previewgeometry.h supplies the arithmetic.
 */
#include "previewwindow.h"

#include "animatedlogo.h"
#include "language.h"

#include "document/printdocument.h"
#include "messagebox.h"
#include "msgboxex.h"
#include "pagination/paginator.h"
#include "previewgeometry.h"
#include "printericon.h"
#include "printjobs.h"
#include "progresswindows.h"
#include "rendering/paintertarget.h"
#include "rendering/renderer.h"
#include "runtimeerror.h"
#include "twipunits.h"
#include "waitcursor.h"
#include "windowguards.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <cmath>
#include <functional>

#ifndef VTY_CONTROL_VERSION
// Fallback for a build that does not define the version; it appears only in the information box.
#define VTY_CONTROL_VERSION "0.0.0"
#endif

namespace vty::printctl {

namespace {

// The one place that holds the override of how a preview is shown. setPreviewShow() writes through
// the reference and PreviewDoc() reads it; while the function is empty, the dialog is run with
// exec(). The setting lasts for all later previews.
PreviewShow& previewShow()
{
    static PreviewShow show;
    return show;
}

// The preview's own logo, 165 x 33 pixels: dark lettering on white, which
// the animated logo lays over the screen.
QImage previewLogo()
{
    QImage logo(165, 33, QImage::Format_RGB32);
    logo.fill(Qt::white);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink(30, 80, 140);
    painter.setPen(QPen(ink, 2));
    // The 2 pixel pen reaches one pixel to either side of the outline, so the frame spans exactly
    // 0 to 165 across and 0 to 33 down and is not cut off at the image's edge.
    painter.drawRoundedRect(QRectF(1, 1, 163, 31), 6, 6);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(20);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, 165, 33), Qt::AlignCenter, QStringLiteral("Folivo13"));
    return logo;
}

// The page picture: shows the page drawn last and reports the mouse.
class PagePicture final : public QWidget {
public:
    explicit PagePicture(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("picPage"));
        // Qt no longer erases the background for this widget, so paintEvent() has to cover every
        // pixel itself; the fill there does so even while no picture is set.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void setPicture(QImage picture)
    {
        m_picture = std::move(picture);
        update();
    }

    // Hooks that build() sets to the drag methods of Parts. The handlers below call them for the
    // left button only and test them first, so an unset hook is harmless.
    std::function<void(QMouseEvent*)> pressed;
    std::function<void(QMouseEvent*)> moved;
    std::function<void(QMouseEvent*)> released;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Base));
        if (!m_picture.isNull())
            painter.drawImage(0, 0, m_picture);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && pressed)
            pressed(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // A move event names no single button in button(), so the buttons held down are tested
        // instead.
        if ((event->buttons() & Qt::LeftButton) && moved)
            moved(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && released)
            released(event);
    }

private:
    QImage m_picture;
};

// Freezes a window's painting for one scope.
class PaintingFrozen {
public:
    explicit PaintingFrozen(QWidget* window) : m_window(window) { m_window->setUpdatesEnabled(false); }
    // Enabling updates repaints the window, so everything changed within the scope appears at
    // once. The earlier state is not restored: a nested scope on the same window would end the
    // outer freeze too.
    ~PaintingFrozen() { m_window->setUpdatesEnabled(true); }
    PaintingFrozen(const PaintingFrozen&) = delete;
    PaintingFrozen& operator=(const PaintingFrozen&) = delete;

private:
    QWidget* m_window;
};

} // namespace

class PreviewWindow::Parts {
public:
    Parts(PreviewWindow& window, clsPrint& document, QWidget* ownerWindow)
        : w(window), doc(document), owner(ownerWindow)
    {
    }

    // The window owns this object and the widgets below are its Qt children, so the plain pointers
    // need no deleting here.
    PreviewWindow& w;
    // Only referenced, so the document must outlive the preview; each drawing reads its pages
    // anew.
    clsPrint& doc;
    // The window the preview was shown for: its Print command prints for it.
    QPointer<QWidget> owner;
    QToolBar* tbToolBar = nullptr;
    QAction* first = nullptr;
    QAction* previous = nullptr;
    QAction* next = nullptr;
    QAction* last = nullptr;
    QAction* gotoPage = nullptr;
    QAction* print = nullptr;
    QAction* info = nullptr;
    QLineEdit* txtStatus = nullptr;
    QLineEdit* txtGoto = nullptr;
    QComboBox* cboZoom = nullptr;
    QPushButton* cmdClose = nullptr;
    QWidget* picContainer = nullptr;
    PagePicture* picPage = nullptr;
    QScrollBar* HS = nullptr;
    QScrollBar* VS = nullptr;

    // The number for the first page, or 0 for none; render() derives the number of the page on
    // view from it.
    qint32 lngPageNumber = 0;
    // False until the first resize event has read the page count; showPage() does nothing before
    // that.
    bool ready = false;
    // While set, changes of the scroll bar values do not move the page, because drag() has already
    // placed it.
    bool dragging = false;
    QPointF dragAnchor; // cursor minus page position, screen pixels
    qint32 currentPage = 1;
    qint32 pageCount = 0;
    // These four describe the picture last drawn. shownPage starts at 0 while currentPage starts
    // at 1, so the first showPage() always draws.
    float shownZoom = 0;
    qint32 shownPage = 0;
    float shownWidth = 0;
    float shownHeight = 0;
    // The size of the full sheet in millimetres at 100%, read once in the constructor; a later
    // change of the page setup does not reach an open preview.
    float pageWidth = 0;
    float pageHeight = 0;
    qint32 offsetX = 0;
    qint32 offsetY = 0;
    float pictureWidth = 0; // mm, as last laid out
    float pictureHeight = 0;
    const QEvent* handledEvent = nullptr; // a key handled before it reached the window

    // Pixels per millimetre of the window's screen: 96 dpi gives 96 / 25.4, about 3.78. Every
    // conversion between the geometry functions and the widgets goes through this pair.
    double pxPerMmX() const { return w.logicalDpiX() / 25.4; }
    double pxPerMmY() const { return w.logicalDpiY() / 25.4; }
    float viewWidth() const { return static_cast<float>(picContainer->width() / pxPerMmX()); }
    float viewHeight() const { return static_cast<float>(picContainer->height() / pxPerMmY()); }
    int toPxX(double mm) const { return static_cast<int>(std::lround(mm * pxPerMmX())); }
    int toPxY(double mm) const { return static_cast<int>(std::lround(mm * pxPerMmY())); }
    QRect toPixels(const QRectF& mm) const
    {
        return QRect(toPxX(mm.left()), toPxY(mm.top()), toPxX(mm.width()), toPxY(mm.height()));
    }

    void build();
    void layout();
    void showPage();
    void render(float factor);
    void command(PreviewKeyAction::Kind kind);
    void goToPage();
    void printDocument();
    void showInfo();
    void horizontalChanged();
    void verticalChanged();
    void startDrag(QMouseEvent* event);
    void drag(QMouseEvent* event);
    void endDrag();
    bool keyPressed(QObject* watched, QKeyEvent* event);
    PreviewKeyState keyState() const;
};

void PreviewWindow::Parts::build()
{
    const qint32 language = DialogLanguage();
    const bool english = ui::fromDialogCode(language) == ui::Language::English;
    w.setWindowTitle(english ? QStringLiteral("Print Preview") : QStringLiteral("Druckvorschau"));

    tbToolBar = new QToolBar(&w);
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    tbToolBar->setIconSize(QSize(16, 16));
    const auto addButton = [&](const char* key, const QIcon& icon, const QString& tip) {
        QAction* action = tbToolBar->addAction(icon, tip);
        action->setObjectName(QString::fromLatin1(key));
        action->setToolTip(tip);
        // Without this a click on a button would take the keyboard focus away from the goto box or
        // the zoom list.
        if (QWidget* button = tbToolBar->widgetForAction(action))
            button->setFocusPolicy(Qt::NoFocus);
        return action;
    };
    const QStyle* style = w.style();
    first = addButton("first", style->standardIcon(QStyle::SP_MediaSkipBackward),
                      english ? QStringLiteral("First page") : QStringLiteral("Erste Seite"));
    previous = addButton("previous", style->standardIcon(QStyle::SP_MediaSeekBackward),
                         english ? QStringLiteral("Previous page") : QStringLiteral("Vorige Seite"));
    // The toolbar shows its parts in the order they are added, which puts the status field between
    // the previous and next buttons.
    txtStatus = new QLineEdit(&w);
    txtStatus->setObjectName(QStringLiteral("txtStatus"));
    txtStatus->setEnabled(false);
    txtStatus->setAlignment(Qt::AlignCenter);
    // Field widths are given in millimetres to follow the screen's resolution: 22 mm at 96 dpi
    // become 83 pixels.
    txtStatus->setFixedWidth(toPxX(22.0));
    tbToolBar->addWidget(txtStatus);
    next = addButton("next", style->standardIcon(QStyle::SP_MediaSeekForward),
                     english ? QStringLiteral("Next page") : QStringLiteral("Nächste Seite"));
    last = addButton("last", style->standardIcon(QStyle::SP_MediaSkipForward),
                     english ? QStringLiteral("Last page") : QStringLiteral("Letzte Seite"));
    tbToolBar->addSeparator();
    gotoPage = addButton("goto", style->standardIcon(QStyle::SP_ArrowRight),
                         english ? QStringLiteral("Go to page") : QStringLiteral("Gehe zu Seite"));
    txtGoto = new QLineEdit(QStringLiteral("1"), &w);
    txtGoto->setObjectName(QStringLiteral("txtGoto"));
    txtGoto->setMaxLength(4);
    txtGoto->setFixedWidth(toPxX(13.8));
    SelectAllOnFocus(txtGoto);
    tbToolBar->addWidget(txtGoto);
    tbToolBar->addSeparator();
    cboZoom = new QComboBox(&w);
    cboZoom->setObjectName(QStringLiteral("cboZoom"));
    cboZoom->setFixedWidth(toPxX(33.2));
    for (const ZoomEntry& entry : ZoomEntries(language))
        cboZoom->addItem(entry.text, entry.tag);
    cboZoom->setCurrentIndex(cboZoom->count() - 1); // whole page
    tbToolBar->addWidget(cboZoom);
    tbToolBar->addSeparator();
    print = addButton("print", ui::printerIcon(),
                      english ? QStringLiteral("Print") : QStringLiteral("Drucken"));
    tbToolBar->addSeparator();
    info = addButton("info", style->standardIcon(QStyle::SP_MessageBoxInformation),
                     english ? QStringLiteral("Information") : QStringLiteral("Information"));
    cmdClose = new QPushButton(english ? QStringLiteral("Close") : QStringLiteral("Schließen"), &w);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Push buttons in a dialog are auto-default in Qt, so Enter in the goto box would otherwise
    // press Close as well as go to the page.
    cmdClose->setAutoDefault(false);
    tbToolBar->addWidget(cmdClose);

    picContainer = new QWidget(&w);
    picContainer->setObjectName(QStringLiteral("picContainer"));
    picContainer->setAutoFillBackground(true);
    QPalette workspace = picContainer->palette();
    // The viewport fills itself with its Window colour, so replacing that role by the palette's
    // Dark colour is what gives the grey around the page.
    workspace.setColor(QPalette::Window, workspace.color(QPalette::Dark));
    picContainer->setPalette(workspace);
    // As a child of the viewport the page is clipped to it, and its position counts from the
    // viewport's corner, just as PreviewAxis::pageStart does.
    picPage = new PagePicture(picContainer);
    picPage->setCursor(Qt::OpenHandCursor);
    HS = new QScrollBar(Qt::Horizontal, &w);
    HS->setObjectName(QStringLiteral("HS"));
    VS = new QScrollBar(Qt::Vertical, &w);
    VS->setObjectName(QStringLiteral("VS"));
    for (QScrollBar* bar : {HS, VS}) {
        bar->setFocusPolicy(Qt::NoFocus);
        // An empty range until showPage() sets the real one; a maximum of 0 also keeps the change
        // handlers below from moving the page.
        bar->setRange(0, 0);
        bar->setSingleStep(1);
        bar->setPageStep(10);
    }

    QObject::connect(first, &QAction::triggered, &w, [this] { command(PreviewKeyAction::First); });
    QObject::connect(previous, &QAction::triggered, &w, [this] { command(PreviewKeyAction::Previous); });
    QObject::connect(next, &QAction::triggered, &w, [this] { command(PreviewKeyAction::Next); });
    QObject::connect(last, &QAction::triggered, &w, [this] { command(PreviewKeyAction::Last); });
    QObject::connect(gotoPage, &QAction::triggered, &w, [this] { goToPage(); });
    QObject::connect(print, &QAction::triggered, &w, [this] { printDocument(); });
    QObject::connect(info, &QAction::triggered, &w, [this] { showInfo(); });
    QObject::connect(txtGoto, &QLineEdit::returnPressed, &w, [this] { goToPage(); });
    // activated comes only from a choice by the user. setCurrentIndex() does not raise it, so code
    // that selects an entry must call showPage() itself, as keyPressed() does.
    QObject::connect(cboZoom, &QComboBox::activated, &w, [this] { showPage(); });
    QObject::connect(cmdClose, &QPushButton::clicked, &w, [this] { w.reject(); });
    QObject::connect(HS, &QScrollBar::valueChanged, &w, [this] { horizontalChanged(); });
    QObject::connect(VS, &QScrollBar::valueChanged, &w, [this] { verticalChanged(); });
    picPage->pressed = [this](QMouseEvent* event) { startDrag(event); };
    picPage->moved = [this](QMouseEvent* event) { drag(event); };
    picPage->released = [this](QMouseEvent*) { endDrag(); };

    // Key preview: the window sees the keys of its controls first.
    for (QObject* control : {static_cast<QObject*>(txtGoto), static_cast<QObject*>(cboZoom),
                             static_cast<QObject*>(cmdClose), static_cast<QObject*>(&w)})
        control->installEventFilter(&w);
}

// Must run before showPage(), which reads the viewport's size from picContainer. The toolbar gets
// its preferred height first, because the other parts are laid out beneath it.
void PreviewWindow::Parts::layout()
{
    const float innerWidth = static_cast<float>(w.width() / pxPerMmX());
    const float innerHeight = static_cast<float>(w.height() / pxPerMmY());
    tbToolBar->setGeometry(0, 0, w.width(), tbToolBar->sizeHint().height());
    const float toolbarHeight = static_cast<float>(tbToolBar->height() / pxPerMmY());
    const PreviewLayout parts = LayoutPreview(innerWidth, innerHeight, toolbarHeight);
    VS->setGeometry(toPixels(parts.vertical));
    HS->setGeometry(toPixels(parts.horizontal));
    picContainer->setGeometry(toPixels(parts.viewport));
}

void PreviewWindow::Parts::showPage()
{
    if (!ready)
        return;
    const ui::WaitCursor hourglass;
    const PaintingFrozen frozen(&w);
    // The entry's tag divided by 100: 40 becomes 0.4, while the fit tags become 0 for whole page
    // and -0.01 for page width, which PreviewZoomFactor() turns into a real factor.
    const float zoom = static_cast<float>(cboZoom->currentData().toInt()) / 100.0f;
    const float viewW = viewWidth();
    const float viewH = viewHeight();
    const float factor = PreviewZoomFactor(zoom, QSizeF(pageWidth, pageHeight), QSizeF(viewW, viewH));
    pictureWidth = factor * pageWidth;
    pictureHeight = factor * pageHeight;
    // render() takes its image size from the widget, so the resize has to come first. A 210 mm
    // page at factor 0.5 is 105 mm wide, 397 pixels at 96 dpi.
    picPage->resize(toPxX(pictureWidth), toPxY(pictureHeight));

    const PreviewAxis across = CentredAxis(viewW, pictureWidth);
    const PreviewAxis down = CentredAxis(viewH, pictureHeight);
    {
        // Setting range and value would otherwise raise valueChanged and move the page with
        // half-updated bars; the move below places it once, from both axes.
        const QSignalBlocker quietH(HS);
        const QSignalBlocker quietV(VS);
        HS->setRange(0, across.maximum);
        HS->setValue(across.value);
        HS->setEnabled(across.enabled);
        VS->setRange(0, down.maximum);
        VS->setValue(down.value);
        VS->setEnabled(down.enabled);
    }
    picPage->move(toPxX(across.pageStart), toPxY(down.pageStart));

    // Exact comparison works because equal inputs give equal results here. At a fixed percentage a
    // larger window changes none of the four values, so the page is only centred again; in a fit
    // mode the picture size usually changes and the page is redrawn.
    if (zoom == shownZoom && currentPage == shownPage && pictureWidth == shownWidth && pictureHeight == shownHeight)
        return; // the same picture: moved, not drawn again
    txtStatus->setText(PreviewStatusText(currentPage, pageCount));
    shownZoom = zoom;
    shownPage = currentPage;
    shownWidth = pictureWidth;
    shownHeight = pictureHeight;
    render(factor);
    const PreviewNavigation navigation = NavigationFor(currentPage, pageCount);
    first->setEnabled(navigation.first);
    previous->setEnabled(navigation.previous);
    next->setEnabled(navigation.next);
    last->setEnabled(navigation.last);
}

void PreviewWindow::Parts::render(float factor)
{
    QImage picture(picPage->size(), QImage::Format_RGB32);
    // The image carries the screen's resolution, so that text sized in points comes out as it
    // would on screen: 96 dpi is 3780 dots per metre. It is set before the painter opens the
    // image.
    picture.setDotsPerMeterX(static_cast<int>(std::lround(pxPerMmX() * 1000)));
    picture.setDotsPerMeterY(static_cast<int>(std::lround(pxPerMmY() * 1000)));
    picture.fill(Qt::white);
    // The painter lives only inside this block, so it has finished before the image is handed on.
    // After an error the message appears and the page shows whatever was drawn up to that point.
    try {
        QPainter painter(&picture);
        PainterTarget target(painter);
        // With a first number of 5, the third page gets 5 + 3 - 1 = 7. A setting of 0 is passed on
        // unchanged.
        const qint32 shown = lngPageNumber == 0 ? 0 : lngPageNumber + currentPage - 1;
        RenderPage(target, doc, doc.pageArray(), currentPage, factor, offsetX, offsetY, shown);
    } catch (const ui::RuntimeError& error) {
        ShowAttention(QString::number(error.number()) + QStringLiteral("  ") + error.description(), kIconStop);
    }
    picPage->setPicture(std::move(picture));
}

void PreviewWindow::Parts::command(PreviewKeyAction::Kind kind)
{
    const ui::WaitCursor hourglass;
    switch (kind) {
    // The steps stop at the ends: Next on page 12 of 12 gives min(13, 12) = 12, and showPage()
    // then only centres the page again.
    case PreviewKeyAction::First: currentPage = 1; break;
    case PreviewKeyAction::Previous: currentPage = std::max(currentPage - 1, 1); break;
    case PreviewKeyAction::Next: currentPage = std::min(currentPage + 1, pageCount); break;
    case PreviewKeyAction::Last: currentPage = pageCount; break;
    default: return;
    }
    showPage();
}

void PreviewWindow::Parts::goToPage()
{
    const ui::WaitCursor hourglass;
    const GotoResult result = CheckGotoPage(txtGoto->text(), pageCount, DialogLanguage());
    if (result.page > 0) {
        currentPage = result.page;
        showPage();
        // Selecting the text lets the next page number be typed straight over the old one.
        txtGoto->setFocus();
        txtGoto->selectAll();
    } else if (!result.message.isEmpty()) {
        ShowAttention(result.message, kIconExclamation);
    }
}

void PreviewWindow::Parts::printDocument()
{
    ui::MousePointer::setHourglass();
    // The preview disappears before the job starts, but done() comes last, so the dialog gets its
    // Accepted result only after PrintDoc() has returned.
    w.hide();
    PrintDoc(doc, owner, true);
    ui::MousePointer::setDefault();
    w.done(QDialog::Accepted);
}

void PreviewWindow::Parts::showInfo()
{
    const ui::WaitCursor hourglass;
    PreviewInfo data;
    data.version = QStringLiteral(VTY_CONTROL_VERSION);
    data.orientation = doc.Orientation();
    data.pageSize = doc.PageSize();
    data.width = doc.Width();
    data.height = doc.Height();
    data.printableWidth = doc.PrintableWidth();
    data.printableHeight = doc.PrintableHeight();
    data.pictureWidth = pictureWidth;
    // At 40% zoom the turning logo keeps the box company.
    constexpr int kFortyPercent = 3;
    // The zoom list starts at 25% and rises by 5, so index 3 is 25 + 3 * 5 = 40%.
    const bool logo = cboZoom->currentIndex() == kFortyPercent;
    if (logo)
        LoadLogo(0, 0, -10, previewLogo());
    ShowNotice(QStringLiteral("Information"), PreviewInfoText(data, DialogLanguage(), QLocale()), kIconInformation);
    // The box is modal, so the zoom cannot change while it is open; the logo
    // never outlives it.
    if (logo)
        UnloadLogo();
}

void PreviewWindow::Parts::horizontalChanged()
{
    // A maximum of 0 belongs to a page that fits and stays centred. During a drag the value
    // follows the page, and moving the page back to the rounded value would make it jump.
    if (HS->maximum() <= 0 || dragging)
        return;
    const float left = PageStartFromValue(HS->value(), HS->maximum(), pictureWidth, viewWidth());
    picPage->move(toPxX(left), picPage->y());
}

void PreviewWindow::Parts::verticalChanged()
{
    if (VS->maximum() <= 0 || dragging)
        return;
    const float top = PageStartFromValue(VS->value(), VS->maximum(), pictureHeight, viewHeight());
    picPage->move(picPage->x(), toPxY(top));
}

void PreviewWindow::Parts::startDrag(QMouseEvent* event)
{
    // The cursor shows the directions in which the page can move, taken from the enabled bars.
    // With both bars disabled a drag still begins, but drag() then moves nothing.
    const bool across = HS->isEnabled();
    const bool down = VS->isEnabled();
    if (across && down)
        picPage->setCursor(Qt::SizeAllCursor);
    else if (down)
        picPage->setCursor(Qt::SizeVerCursor);
    else if (across)
        picPage->setCursor(Qt::SizeHorCursor);
    else
        picPage->setCursor(Qt::ForbiddenCursor);
    // Screen coordinates are used because positions relative to the page would shift as the page
    // moves. With the cursor at 500 and the page at -100 the anchor is 600; moving the cursor to
    // 530 puts the page at 530 - 600 = -70, also 30 pixels further.
    dragAnchor = event->globalPosition() - QPointF(picPage->pos());
    dragging = true;
}

void PreviewWindow::Parts::drag(QMouseEvent* event)
{
    if (!dragging)
        return;
    const QPointF cursor = event->globalPosition();
    if (HS->isEnabled()) {
        const float left = ClampPageStart(static_cast<float>((cursor.x() - dragAnchor.x()) / pxPerMmX()),
                                          pictureWidth, viewWidth());
        picPage->move(toPxX(left), picPage->y());
        // This raises valueChanged, which horizontalChanged() ignores while dragging is set, so
        // the page keeps its exact place and the bar takes the nearest whole value.
        HS->setValue(ValueFromPageStart(left, HS->maximum(), pictureWidth, viewWidth()));
    }
    if (VS->isEnabled()) {
        const float top = ClampPageStart(static_cast<float>((cursor.y() - dragAnchor.y()) / pxPerMmY()),
                                         pictureHeight, viewHeight());
        picPage->move(picPage->x(), toPxY(top));
        VS->setValue(ValueFromPageStart(top, VS->maximum(), pictureHeight, viewHeight()));
    }
}

void PreviewWindow::Parts::endDrag()
{
    picPage->setCursor(Qt::OpenHandCursor);
    // The page stays where it was dropped, even between two bar values, until a bar moves or
    // showPage() centres it.
    dragging = false;
}

PreviewKeyState PreviewWindow::Parts::keyState() const
{
    PreviewKeyState state;
    state.verticalEnabled = VS->isEnabled();
    state.verticalValue = VS->value();
    state.verticalMaximum = VS->maximum();
    state.horizontalEnabled = HS->isEnabled();
    state.horizontalValue = HS->value();
    state.horizontalMaximum = HS->maximum();
    // Taken from the buttons as showPage() last set them, so keys and toolbar agree on which page
    // moves are possible.
    state.navigation = {first->isEnabled(), previous->isEnabled(), next->isEnabled(), last->isEnabled()};
    return state;
}

bool PreviewWindow::Parts::keyPressed(QObject* watched, QKeyEvent* event)
{
    // Each key once: where it first arrives, not again when a control lets
    // it travel up to the window.
    if (watched == &w) {
        // Only the address is compared, to recognise an event already acted on in a control. It is
        // cleared at once, so that a later event is not mistaken for it.
        const bool seen = event == handledEvent;
        handledEvent = nullptr;
        if (seen)
            return false;
    } else {
        handledEvent = nullptr;
    }
    const PreviewKeyAction action = PreviewKeyFor(event->key(), event->modifiers(), keyState());
    switch (action.kind) {
    case PreviewKeyAction::Discard: return true;
    case PreviewKeyAction::VerticalValue: VS->setValue(action.value); break;
    case PreviewKeyAction::HorizontalValue: HS->setValue(action.value); break;
    case PreviewKeyAction::First:
    case PreviewKeyAction::Previous:
    case PreviewKeyAction::Next:
    case PreviewKeyAction::Last: command(action.kind); break;
    // Returns at once because the dialog has been closed by now.
    case PreviewKeyAction::Print: printDocument(); return true;
    case PreviewKeyAction::Info: showInfo(); break;
    case PreviewKeyAction::Zoom:
        // Key actions count the entries from 1, the list from 0.
        cboZoom->setCurrentIndex(action.value - 1);
        showPage();
        break;
    case PreviewKeyAction::None: break;
    }
    if (watched == cboZoom) {
        // The list keeps its entry while keys move the page; Alt+Down still
        // opens it.
        const Qt::KeyboardModifiers shift = event->modifiers() & ~Qt::KeypadModifier;
        // The list receives keys with Alt alone or Shift alone, and Escape, Tab and Backtab.
        // Everything else is swallowed even without an action, so arrows or typed letters cannot
        // change the zoom entry.
        const bool passes = shift == Qt::AltModifier || shift == Qt::ShiftModifier
                            || event->key() == Qt::Key_Escape || event->key() == Qt::Key_Tab
                            || event->key() == Qt::Key_Backtab;
        // The key goes on to the list after its action has run and may travel up to the window, so
        // it is remembered to prevent a second run.
        if (passes && action.kind != PreviewKeyAction::None)
            handledEvent = event;
        return !passes;
    }
    if (watched == txtGoto && action.kind != PreviewKeyAction::None) {
        // The caret keys move the page and the caret alike.
        const bool caretKey = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right
                              || event->key() == Qt::Key_Home || event->key() == Qt::Key_End;
        if (caretKey)
            handledEvent = event;
        // Other keys with an action are kept from the field; keys without one skip this branch and
        // reach it as normal input.
        return !caretKey;
    }
    return action.kind != PreviewKeyAction::None;
}

// ----------------------------------------------------------------- window

PreviewWindow::PreviewWindow(clsPrint& document, QWidget* owner)
    : m_parts(std::make_unique<Parts>(*this, document, owner))
{
    setObjectName(QStringLiteral("frmPreview"));
    setModal(true);
    setSizeGripEnabled(true);
    Parts& p = *m_parts;
    // The document's page setup must be in force here, since size and margins are copied now.
    p.pageWidth = document.Width();
    p.pageHeight = document.Height();
    // Half of the unprintable width: a 210 mm sheet with 202 mm printable gives 4. Halves go to
    // the even number in the default rounding mode, so 4.5 also becomes 4.
    p.offsetX = static_cast<qint32>(std::nearbyint((document.Width() - document.PrintableWidth()) / 2.0f));
    p.offsetY = static_cast<qint32>(std::nearbyint((document.Height() - document.PrintableHeight()) / 2.0f));
    p.build();
    setMinimumSize(ui::twipsToPixels(kPreviewMinWidthTwips), ui::twipsToPixels(kPreviewMinHeightTwips));
    // Each side is limited to nine tenths of the free screen: with 1366 x 728 available the limit
    // is 1229 x 655, so the window starts at 900 x 655.
    QSize start(900, 720);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        start = start.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(start);
    DisableXButton(this, true);
}

// Defined here because Parts is a complete type only in this file, which the unique_ptr needs in
// order to delete it.
PreviewWindow::~PreviewWindow() = default;

// Measured on the page picture itself, so that pagination and drawing work with the same device.
DeviceMetrics PreviewWindow::pageMetrics() const { return GetDeviceMetrics(*m_parts->picPage); }

// Nothing is redrawn, so the number has to be set before the window is shown.
void PreviewWindow::setPageNumber(qint32 number) { m_parts->lngPageNumber = number; }

// Closing this way gives the result Rejected, while the Print command ends with Accepted.
void PreviewWindow::reject() { done(QDialog::Rejected); }

void PreviewWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Parts& p = *m_parts;
    if (!p.ready) {
        // Qt holds back the resize event of a hidden window until it is shown, so the
        // constructor's resize() does not lead here early. The count is read only once: pagination
        // must be complete before the window is shown.
        p.pageCount = p.doc.pageArray().count();
        p.ready = true;
    }
    // A minimised window has no useful size; the layout and picture are kept until it is restored.
    if (isMinimized())
        return;
    p.layout();
    p.showPage();
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true stops the key here. The filter sits on the goto box, the zoom list, the Close
    // button and the window itself, so one key press can pass through it twice; keyPressed() sorts
    // that out.
    if (event->type() == QEvent::KeyPress && m_parts->keyPressed(watched, static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

// ----------------------------------------------------------------- PreviewDoc

bool PreviewDoc(clsPrint& document, QWidget* owner, bool viewPaginateStatus)
{
    document.setViewPaginateStatus(viewPaginateStatus);
    // Pages of an earlier run are dropped, and the page setup is applied before the window is
    // built, because its constructor reads the resulting sizes.
    document.setPageArray({});
    document.ApplyPageSetup(document.PageSize(), document.Orientation());
    const qint32 language = DialogLanguage();
    PreviewWindow preview(document, owner);
    // The document's flag says whether measuring the device and paginating
    // show the status line.
    const bool showStatus = document.ViewPaginateStatus();
    if (showStatus)
        ShowPaginateStatus(QStringLiteral("Line Width"));
    const DeviceMetrics metrics = preview.pageMetrics();
    if (showStatus)
        UnloadPaginateStatus();
    {
        // The event object lives only for this block, so it is gone before the preview opens.
        WindowPaginationEvents events(showStatus, language);
        PaginationContext context;
        context.metrics = metrics;
        context.events = &events;
        context.dialogLanguage = language;
        PaginateDocument(document, context);
    }
    const bool shown = document.paginationSucceeded();
    if (shown) {
        preview.setPageNumber(document.PageNumber());
        if (previewShow())
            previewShow()(preview);
        else
            preview.exec();
        // Reached only once the preview has been closed, by the user or after printing.
        BringToForeground(owner);
    } else {
        ui::msgBox(CancelNoticeText(), ui::vbOKOnly);
    }
    // Runs whether the preview was shown or pagination was stopped.
    ClearReportStatusText();
    return shown;
}

void setPreviewShow(PreviewShow show) { previewShow() = std::move(show); }

} // namespace vty::printctl
