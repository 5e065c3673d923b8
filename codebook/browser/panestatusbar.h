#pragma once
// The status bar of a variable pane (sbStatusBarV, sbStatusBarV_B): thirteen
// keyed panels in one row. The first three are toggles that show their state
// by their bevel and a picture, the next four step through the variables,
// the rest show the variable's place, name, study, group, year and label,
// each with its tool tip. A click on a panel reports its key.
#include <QString>
#include <QWidget>
#include <vector>

namespace vty::browser {

class PaneStatusBar : public QWidget {
    Q_OBJECT
public:
    explicit PaneStatusBar(QWidget* parent = nullptr);

    void setPanelText(const QString& key, const QString& text);
    void setPanelToolTip(const QString& key, const QString& tip);
    void setBevel(const QString& key, int bevel); // 1 inset, 2 raised
    QString panelText(const QString& key) const;
    QString panelToolTip(const QString& key) const;
    int bevel(const QString& key) const; // 0 for a key the bar does not have
    bool hasPanel(const QString& key) const;
    // Takes a panel out of the bar ("Welle" when the codebook shows no groups).
    void removePanel(const QString& key);
    // Empties the texts and tool tips of the information panels.
    void clearInformation();

    // The panel's rectangle in the bar (pixels); empty when it has none.
    QRect panelRect(const QString& key) const;
    QString panelAt(const QPoint& position) const;

    QSize sizeHint() const override;

signals:
    void panelClicked(const QString& key);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Panel {
        QString key;
        QString text;
        QString toolTip;
        int bevel = 2;
        int picture = 0;          // 1..3: the toggles' pictures
        Qt::Alignment alignment = Qt::AlignLeft;
        int widthTwips = 0;       // fixed width, or the least width of a panel sized to its text
        bool sizedToText = false;
        bool spring = false;      // takes the remaining width
    };
    Panel* find(const QString& key);
    const Panel* find(const QString& key) const;
    std::vector<QRect> panelRects() const;

    std::vector<Panel> m_panels;
};

} // namespace vty::browser
