#pragma once

#include "platform/Clock.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <chrono>

// A small living mark drawn in one colour: the agents' orb (a glowing dot with a satellite
// circling it, or a pulsing dot while an agent waits) or the focus timer's breathing dot. Its
// drawing is built from the kind, the colour, the paused flag and its size; setting the same
// values again keeps the motion where it is, and a change restarts it from its beginning.
// Moves only while shown, on the shared frame ticker; nothing else around it repaints.
class LayerAnimation : public QWidget
{
    Q_OBJECT

public:
    enum class Kind
    {
        orb,       // a working agent
        orbAsking, // an agent waiting for an answer
        breath,    // the focus timer's dot
    };

    // One round shape of the drawing at a moment: a filled dot (with a glow around it when
    // `glow` > 0) or a ring stroked `lineWidth` wide. Sizes are after any scaling.
    struct Shape
    {
        bool ring = false;
        QPointF centre;
        double diameter = 0;
        double glow = 0;
        double lineWidth = 0;
        double opacity = 1;
    };

    static constexpr double kSpinSeconds = 1.1;   // one turn of the satellite
    static constexpr double kPulseSeconds = 0.6;  // one swell of the asking dot
    static constexpr double kBreathSeconds = 4.0; // one half of a breath

    LayerAnimation(Kind kind, const QColor& color, bool paused, Clock& clock = Clock::system(),
                   QWidget* parent = nullptr);
    ~LayerAnimation() override;

    Kind kind() const { return m_kind; }
    QColor color() const { return m_color; }
    bool paused() const { return m_paused; }
    void setSpec(Kind kind, const QColor& color, bool paused);
    // Draws the whole mark `scale` times its size about the view's centre (a large orb on an
    // empty card); the motion stays as it is.
    double scale() const { return m_scale; }
    void setScale(double scale);

    // The key of the drawing built now; empty while nothing is built (no width yet).
    QString buildKey() const { return m_key; }
    // How long the drawing has been moving since it was built.
    std::chrono::milliseconds phase() const;
    // Whether this drawing has motion at all (a paused breath does not).
    bool moves() const;
    // Whether it asks the ticker for frames now: shown, built and moving.
    bool ticking() const { return m_ticking; }

    // The drawing at the current phase, bottom layer first.
    QList<Shape> shapes() const;
    // The drawing of these values in a view of `size`, `t` seconds after it was built.
    static QList<Shape> shapes(Kind kind, bool paused, QSizeF size, double t);
    static QString key(Kind kind, const QColor& color, bool paused, QSizeF size);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build();
    void updateTicking();

    Clock& m_clock;
    Kind m_kind;
    QColor m_color;
    bool m_paused;
    double m_scale = 1;
    QString m_key;
    std::chrono::milliseconds m_builtAt{0};
    bool m_ticking = false;
};
