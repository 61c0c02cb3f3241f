#pragma once

#include "home/ColorFormat.h"
#include "platform/Clock.h"

#include <QColor>
#include <QWidget>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class ColorFormatRow;
class ColorHistoryStrip;
class ColorStore;
class NotchModel;
class Pasteboard;
class PillButton;

// The colour tab: the current colour as a big swatch, its text as HEX, RGB and HSL with a copy
// button each, a button that picks a colour anywhere on the screen, and the eight newest picks.
class ColorPane : public QWidget
{
    Q_OBJECT

public:
    // Closes the notch and calls back once it is out of sight.
    using CloseThen = std::function<void(std::function<void()> closed)>;

    static constexpr std::chrono::milliseconds kCopiedFor{1400};
    static constexpr int kSwatch = 168;

    // Without `closeThen` the notch is closed and the pick starts at once.
    ColorPane(NotchModel& model, ColorStore& colors, Pasteboard& pasteboard, Clock& clock, CloseThen closeThen = {},
              QWidget* parent = nullptr);
    ~ColorPane() override;

    // The format whose capsule reads "Copied".
    std::optional<ColorFormat> copied() const { return m_copied; }
    ColorFormatRow& row(ColorFormat format) const;
    PillButton& pickButton() const { return *m_pick; }
    ColorHistoryStrip& history() const { return *m_history; }
    // The big swatch's fill: the system grey for a current text that is no colour.
    QColor swatchColor() const;

    // Puts the current colour on the clipboard in `format`.
    void copy(ColorFormat format);
    // Closes the notch, shows the screen's colour sampler and reopens the notch on this tab.
    void pickFromScreen();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void currentChanged();
    void setCopied(std::optional<ColorFormat> format);

    NotchModel& m_model;
    ColorStore& m_colors;
    Pasteboard& m_pasteboard;
    Clock& m_clock;
    CloseThen m_closeThen;
    std::map<ColorFormat, ColorFormatRow*> m_rows;
    PillButton* m_pick = nullptr;
    ColorHistoryStrip* m_history = nullptr;
    std::optional<ColorFormat> m_copied;
    // Each copy ends its own "Copied" 1.4 s later, unless another copy took it since.
    std::map<quint64, std::unique_ptr<ClockTimer>> m_resets;
    std::vector<quint64> m_fired;
    quint64 m_nextReset = 0;
};
