#pragma once

#include "focus/FocusPhase.h"

#include <QWidget>

// The four bars of a focus cycle, one per session: the sessions done are full, the current one
// fills with its progress during focus and is full during its break, the later ones are empty.
// It shows the three values it is given and does not animate.
class SessionBars : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSessions = 4;
    static constexpr int kBarWidth = 22;
    static constexpr int kBarHeight = 6;
    static constexpr int kSpacing = 6;

    // `progress` is the fraction of the current focus phase done; values outside 0...1 are
    // drawn as the nearer end.
    explicit SessionBars(int session = 1, FocusPhase phase = FocusPhase::focus, double progress = 0,
                         QWidget* parent = nullptr);

    void setValues(int session, FocusPhase phase, double progress);
    int session() const { return m_session; }
    FocusPhase phase() const { return m_phase; }
    double progress() const { return m_progress; }

    // How full bar `bar` (1 to 4) is, within 0...1.
    static double fill(int bar, int session, FocusPhase phase, double progress);
    double fill(int bar) const { return fill(bar, m_session, m_phase, m_progress); }
    // Where bar `bar` lies in the widget.
    static QRect barRect(int bar);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_session;
    FocusPhase m_phase;
    double m_progress;
};
