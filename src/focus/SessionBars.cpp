/*
 * Draws a grey track per session and lays a fill over it, its width worked out from the stored
 * session, phase and progress. setValues() repaints only when one of the three differs, so it can
 * be called on every timer change.
 */
#include "focus/SessionBars.h"

#include "ui/Capsule.h"
#include "ui/Theme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

SessionBars::SessionBars(int session, FocusPhase phase, double progress, QWidget* parent)
    : QWidget(parent), m_session(session), m_phase(phase), m_progress(progress)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SessionBars::setValues(int session, FocusPhase phase, double progress)
{
    if (session == m_session && phase == m_phase && progress == m_progress)
        return;
    m_session = session;
    m_phase = phase;
    m_progress = progress;
    update();
}

double SessionBars::fill(int bar, int session, FocusPhase phase, double progress)
{
    // In session 3, half way through focus, bars 1 and 2 give 1, bar 3 gives 0.5 and bar 4 gives
    // 0.
    if (bar < session)
        return 1;
    if (bar > session)
        return 0;
    // During a break the progress is not that of the focus phase, so it is ignored.
    if (phase != FocusPhase::focus)
        return 1;
    // A clock set back while running leaves more time than the phase has, which would draw
    // the fill backwards, left of its bar.
    return std::isnan(progress) ? 0 : std::clamp(progress, 0.0, 1.0);
}

QRect SessionBars::barRect(int bar)
{
    // Bars count from 1 and start at x = 0, 28, 56 and 84.
    return {(bar - 1) * (kBarWidth + kSpacing), 0, kBarWidth, kBarHeight};
}

QSize SessionBars::sizeHint() const
{
    return {kSessions * kBarWidth + (kSessions - 1) * kSpacing, kBarHeight};
}

void SessionBars::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int top = (height() - kBarHeight) / 2;
    for (int bar = 1; bar <= kSessions; ++bar) {
        const QRectF track = barRect(bar).translated(0, top);
        Capsule::fill(painter, track, Theme::grey(0.16));
        const double width = track.width() * fill(bar);
        if (width > 0)
            Capsule::fill(painter, QRectF(track.topLeft(), QSizeF(width, track.height())), Theme::live());
    }
}
