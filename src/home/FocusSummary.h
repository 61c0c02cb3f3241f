#pragma once

#include <QAbstractButton>

class FocusTimer;
class SessionBars;

// The home tab's focus timer at a glance: the time left, where the timer stands and the four
// session bars. The whole padded row is a button (the home tab opens the focus tab with it).
class FocusSummary : public QAbstractButton
{
    Q_OBJECT

public:
    explicit FocusSummary(FocusTimer& focus, QWidget* parent = nullptr);

    // "25:00": the whole minutes and seconds left.
    QString timeText() const;
    // "Focus", "Break" or "Long break" while running, else "Ready" or "Paused".
    QString statusText() const;
    // The share of the phase gone by, 0 to 1.
    double progress() const;
    SessionBars& bars() const { return *m_bars; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void changed();
    QRectF timeRect() const;
    QRectF statusRect() const;
    QPoint barsPosition() const;

    FocusTimer& m_focus;
    SessionBars* m_bars = nullptr;
};
