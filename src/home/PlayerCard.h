#pragma once

#include "platform/Clock.h"

#include <QColor>
#include <QRectF>
#include <QWidget>

#include <memory>
#include <optional>

class ControlButton;
class NowPlaying;

// The home tab's player: the cover, title, artist and player, a time line with the elapsed and
// total time, and the three transport buttons, on a card lit from its top-leading corner by the
// cover's tint. It reads everything from NowPlaying and sends its commands through it.
class PlayerCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr auto kTick = std::chrono::seconds(1);
    static constexpr auto kGlowFade = std::chrono::milliseconds(600);

    PlayerCard(NowPlaying& music, Clock& clock, QWidget* parent = nullptr);
    ~PlayerCard() override;

    // Seconds as "m:ss", rounded to the nearest second, minutes not split into hours. A time
    // before the start, one that is not a number or one too large to count reads 0:00.
    static QString minutes(double seconds);

    // What the card shows now, as it is painted.
    QString titleText() const;
    QString subtitleText() const;
    std::optional<QString> sourceLine() const; // none while no player is known
    bool showsTimeLine() const;                // the time line and the buttons
    QString elapsedText() const;
    QString totalText() const;
    double fraction() const; // of the bar that is filled, 0 to 1
    QColor glowColor() const; // with its opacity, as painted now
    bool ticking() const { return m_tick != nullptr; }
    bool fading() const { return m_fade != nullptr; }

    ControlButton& previousButton() const { return *m_previous; }
    ControlButton& playPauseButton() const { return *m_playPause; }
    ControlButton& nextButton() const { return *m_next; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Parts
    {
        QRectF artwork;
        QRectF title;
        QRectF subtitle;
        QRectF source; // empty without a source line
        QRectF scrubber;
        QPointF controls;
        double height = 0;
    };

    Parts parts(double width) const;
    void changed();
    void tintChanged();
    void fadeStep();
    QColor targetGlow() const;
    void updateTicking();
    void placeButtons();
    void paintArtwork(QPainter& painter, const QRectF& rect) const;
    void paintBackground(QPainter& painter) const;
    void paintScrubber(QPainter& painter, const QRectF& rect) const;

    NowPlaying& m_music;
    Clock& m_clock;
    ControlButton* m_previous;
    ControlButton* m_playPause;
    ControlButton* m_next;
    bool m_shown = false;
    std::unique_ptr<ClockTimer> m_tick;

    // The glow's colour moves from one tint to the next over kGlowFade.
    QColor m_glowFrom;
    QColor m_glow;
    std::chrono::milliseconds m_fadeStart{0};
    std::unique_ptr<ClockTimer> m_fade;
};
