#pragma once
// Presses Cancel in the progress window as soon as it shows, from a timer,
// and notes what the window said and whether it offered Cancel modally.
#include <QString>
#include <QTimer>

class CancelPresser {
public:
    explicit CancelPresser(int intervalMilliseconds = 0);
    ~CancelPresser() { m_timer.stop(); }
    CancelPresser(const CancelPresser&) = delete;
    CancelPresser& operator=(const CancelPresser&) = delete;

    const QString& seenText() const { return m_seenText; }
    bool sawCancel() const { return m_sawCancel; }

private:
    QTimer m_timer;
    QString m_seenText;
    bool m_sawCancel = false;
};
