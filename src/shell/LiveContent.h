#pragma once

#include "notch/LiveKind.h"
#include "platform/Clock.h"
#include "shell/NotchStores.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>

class AskContent;
class BreathDot;
class Icon;
class LevelBars;
class LiveArt;
class NotchModel;
class Orb;

// What the closed notch's wings show: a lane on each side of the camera housing holding one
// half of the live activity (a focus countdown, the playing track, an agent at work,
// keep-awake), or, while a permission request waits, the prompt over the whole area. Laid
// out from the centre, so the lanes stay put while the outline springs around them. Follows
// the model and the stores itself; the marks move on their own.
class LiveContent : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kOuter = 14; // margin on the outer side of a lane
    static constexpr double kInner = 12; // towards the notch

    LiveContent(NotchModel& model, const NotchStores& stores, Clock& clock = Clock::system(),
                QWidget* parent = nullptr);
    ~LiveContent() override;

    // One text of a lane as drawn: the lane's whole text and what of it fits.
    struct Text
    {
        bool left = true;
        QRectF rect;
        QString full;
        QString shown;
        QColor colour;
        QFont font;
    };
    const QList<Text>& texts() const { return m_texts; }
    // The two lanes, each `liveWing` wide, beside the notch's width in the middle.
    QRectF lane(bool left) const;
    // The prompt while a request waits; none otherwise.
    AskContent* prompt() const;

    BreathDot* dot() const { return m_dot; }
    BreathDot* compactDot() const { return m_compactDot; }
    Orb* orb() const { return m_orb; }
    LiveArt* art() const { return m_art; }
    LevelBars* bars() const { return m_bars; }
    Icon* cup() const { return m_cup; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // One piece of a lane: a mark, or a text in its colour and font.
    struct Piece
    {
        QWidget* mark = nullptr;
        QString text;
        QColor colour;
        QFont font;
        Qt::TextElideMode elide = Qt::ElideRight;
    };
    struct Lane
    {
        QList<Piece> pieces;
        double spacing = 0;
    };

    static Piece markPiece(QWidget* mark);
    static Piece textPiece(const QString& text, const QColor& colour, const QFont& font,
                           Qt::TextElideMode elide = Qt::ElideRight);

    void refresh();
    void fill(LiveKind kind);
    void compactReadout(Lane& lane);
    void place();
    void placeLane(const Lane& lane, bool left);

    NotchModel& m_model;
    Clock& m_clock;
    QPointer<FocusTimer> m_focus;
    QPointer<NowPlaying> m_music;
    QPointer<ClaudeStore> m_claude;
    QPointer<KeepAwake> m_awake;
    std::optional<LiveKind> m_kind;
    Lane m_lanes[2];
    QList<Text> m_texts;
    BreathDot* m_dot;
    BreathDot* m_compactDot;
    Orb* m_orb;
    LiveArt* m_art;
    LevelBars* m_bars;
    Icon* m_cup;
    QPointer<AskContent> m_prompt;
};
