#pragma once
// The attachment area of a variable pane (picShowCard, picShowCard2): a tab
// strip with the show card, the stored table and the stored graph, a zoom
// slider at its right edge, the table grid, and the title, values and
// explanation labels. On the show-card and graph tabs the area is a picture
// viewer: the slider zooms, a drag pans, a double click brings the picture
// back. The area paints and handles the mouse; what it shows is set from
// outside (the pane's Fill).
#include "attachmentreader.h"
#include "browserlayout.h"
#include "showcardviewer.h"
#include "storedtabledisplay.h"

#include <QFrame>
#include <QImage>
#include <array>

class QLabel;
class QSlider;
class QTabBar;
class QTableView;

namespace vty::browser {

class StoredTableModel;

class AttachmentArea : public QFrame {
    Q_OBJECT
public:
    // pane 1 or 2: the controls get that pane's names.
    AttachmentArea(int pane, QWidget* parent = nullptr);
    ~AttachmentArea() override;

    // Tab captions in the interface language.
    void setTabCaptions(const QString& showCard, const QString& table, const QString& graph);

    AttachmentTab selectedTab() const;
    // The tab the user chose last (the first tab until then); the pane
    // shows it whenever its variable has that attachment.
    AttachmentTab chosenTab() const { return m_chosenTab; }
    // Selects the tab the pane shows now, without taking it for the user's
    // choice and without a tabClicked signal.
    void showTab(AttachmentTab tab);
    bool isAvailable(AttachmentTab tab) const { return m_available[static_cast<size_t>(tab)]; }
    const std::array<bool, 3>& availability() const { return m_available; }
    // Availability never changes the selected tab; the user cannot choose
    // an unavailable one.
    void setAvailable(AttachmentTab tab, bool available);
    // Empties and hides what the tab shows before it is prepared again.
    void resetTab(AttachmentTab tab);

    // What the viewer serves: empty, a show card's path, "Table" or "Graph".
    QString tag() const { return m_tag; }
    void setTag(const QString& tag);
    // The picture the viewer paints (picSC); a null image removes it.
    void setPicture(const QImage& picture);
    const QImage& picture() const { return m_picture; }

    // The table tab: shows the table as far as it could be read.
    void showTable(const StoredTableDisplay& display, const QString& valuesCaption);
    // The graph tab: title and explanation (an empty explanation stays hidden).
    void showGraphTexts(const QString& title, const QString& explanation);

    // Places the strip, slider, grid and labels (twips, in the area).
    void applyLayout(const PaneLayout& layout);

    ShowCardViewer& viewer() { return m_viewer; }
    const ShowCardViewer& viewer() const { return m_viewer; }
    // Where the picture is painted, in pixels of the area.
    QRectF pictureRectPixels() const;

    QTabBar* tabBar() const { return m_tabs; }
    QSlider* slider() const { return m_slider; }
    QTableView* grid() const { return m_grid; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* valuesLabel() const { return m_values; }
    QLabel* explanationLabel() const { return m_explain; }

signals:
    // The user chose another (available) tab.
    void tabClicked(int tab);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void onTabChanged(int index);
    void onSliderChanged(int value);
    void placeExplanation();
    // Where a stored chart and its explanation go in the area now.
    ChartPlaces chartPlaces() const;
    void placeTableLabels();
    void showTabAvailability(int index);

    QTabBar* m_tabs = nullptr;
    QSlider* m_slider = nullptr;
    QTableView* m_grid = nullptr;
    StoredTableModel* m_model = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_values = nullptr;
    QLabel* m_explain = nullptr;
    QRect m_valuesPlace; // the layout's places of the values caption and the title
    QRect m_titlePlace;
    std::array<bool, 3> m_available{};
    int m_shownTab = 0;
    AttachmentTab m_chosenTab = AttachmentTab::ShowCard;
    AttachmentTab m_labelsTab = AttachmentTab::ShowCard; // the tab the title serves
    QString m_tag;
    QImage m_picture;
    ShowCardViewer m_viewer;
};

} // namespace vty::browser
