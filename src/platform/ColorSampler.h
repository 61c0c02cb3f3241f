#pragma once

#include <QColor>
#include <QObject>

#include <functional>
#include <optional>

// One run of a screen colour sampler: the user clicks a pixel anywhere on screen, or dismisses
// it. Each run is its own object, made for it and deleting itself once it has answered, so it
// outlives whoever started it.
class ColorSampler : public QObject
{
    Q_OBJECT

public:
    using Done = std::function<void(std::optional<QColor>)>;
    using Factory = std::function<ColorSampler*()>;

    explicit ColorSampler(QObject* parent = nullptr);

    // Shows the sampler. `done` runs once, on the main thread, with the colour the user clicked
    // or nothing when they dismissed it.
    void start(Done done);

    // The desktop's own picker through its portal where it answers, else our overlay.
    static ColorSampler* create();

protected:
    virtual void begin() = 0;
    // Answers and goes away; later calls do nothing.
    void finish(std::optional<QColor> color);
    // Lets a sampler made by `next` answer in this one's place, and goes away; with no factory,
    // or a factory that makes none, the answer is nothing.
    void handOver(const Factory& next);

private:
    Done m_done;
};
