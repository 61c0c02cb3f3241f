#pragma once

#include <QWidget>

class Clock;
class FocusRing;
class FocusTimer;
class MinuteStepper;
class PillButton;
class PresetPicker;
class QLabel;
class SessionBars;

// The focus tab: the countdown ring on the left; on the right the session bars, where the
// user stands in the cycle, the preset (or the two custom lengths) and the start and reset
// buttons. It reads and drives the shared focus timer and redraws on its every change.
class FocusPane : public QWidget
{
    Q_OBJECT

public:
    FocusPane(FocusTimer& timer, Clock& clock, QWidget* parent = nullptr);

    // The cycle line under the bars, and the start button's title.
    static QString note(const FocusTimer& timer);
    static QString startTitle(const FocusTimer& timer);
    // The fraction of the phase done: 1 - remaining / total.
    static double fractionDone(const FocusTimer& timer);

    FocusRing* ring() const { return m_ring; }
    SessionBars* bars() const { return m_bars; }
    QLabel* noteLabel() const { return m_note; }
    PresetPicker* picker() const { return m_picker; }
    QLabel* summary() const { return m_summary; }
    MinuteStepper* focusStepper() const { return m_focusStepper; }
    MinuteStepper* breakStepper() const { return m_breakStepper; }
    PillButton* startButton() const { return m_start; }
    PillButton* resetButton() const { return m_reset; }

private:
    void refresh();

    FocusTimer& m_timer;
    FocusRing* m_ring;
    SessionBars* m_bars;
    QLabel* m_note;
    PresetPicker* m_picker;
    QLabel* m_summary;
    QWidget* m_steppers;
    MinuteStepper* m_focusStepper;
    MinuteStepper* m_breakStepper;
    PillButton* m_start;
    PillButton* m_reset;
};
