/*
 * Lays out the focus timer's ring beside a column of session bars, note, preset controls and
 * buttons. The pane keeps no timer state of its own: clicks and steppers call the FocusTimer, its
 * changed signal runs refresh(), and refresh() reads everything back from the timer. The static
 * helpers turn the timer's state into the fraction, note and button title shown.
 */
#include "focus/FocusPane.h"

#include "focus/FocusRing.h"
#include "focus/FocusTimer.h"
#include "focus/MinuteStepper.h"
#include "focus/PresetPicker.h"
#include "focus/SessionBars.h"
#include "ui/PillButton.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {} // namespace

// Members are initialised in the order of their declaration, not of this list. m_steppers must
// therefore be declared before the two steppers that take it as parent, and m_timer before any
// member whose set-up reads it. The callbacks capture this and read the timer when they run, so
// they follow later changes.
FocusPane::FocusPane(FocusTimer& timer, Clock& clock, QWidget* parent)
    : QWidget(parent), m_timer(timer), m_ring(new FocusRing(timer, clock, this)),
      m_bars(new SessionBars(timer.session(), timer.phase(), fractionDone(timer), this)),
      m_note(textLabel(QString(), Theme::font(13), Theme::mute(), this)),
      m_picker(new PresetPicker([this] { return m_timer.preset(); },
                                [this](FocusPreset preset) { m_timer.setPreset(preset); }, this)),
      m_summary(textLabel(QString(), Theme::font(12), Theme::faint(), this)), m_steppers(new QWidget(this)),
      m_focusStepper(new MinuteStepper(
          QStringLiteral("Focus"), [this] { return m_timer.customFocus(); },
          [this](int minutes) { m_timer.setCustomFocus(minutes); }, 5, 120, 5, m_steppers)),
      m_breakStepper(new MinuteStepper(
          QStringLiteral("Break"), [this] { return m_timer.customBreak(); },
          [this](int minutes) { m_timer.setCustomBreak(minutes); }, 1, 30, 1, m_steppers)),
      m_start(new PillButton(
          QString(), true,
          [this] {
              // The state is tested at the click, so one button serves for both actions. Its title
              // is set in refresh(), not here.
              if (m_timer.running())
                  m_timer.pause();
              else
                  m_timer.start();
          },
          this)),
      m_reset(new PillButton(
          QStringLiteral("Reset"), false, [this] { m_timer.reset(); }, this))
{
    m_note->setWordWrap(true);

    auto* stepperRow = new QHBoxLayout(m_steppers);
    stepperRow->setContentsMargins(0, 0, 0, 0);
    stepperRow->setSpacing(16);
    stepperRow->addWidget(m_focusStepper);
    stepperRow->addWidget(m_breakStepper);
    stepperRow->addStretch();

    auto* presets = new QVBoxLayout;
    presets->setSpacing(8);
    presets->addWidget(m_picker, 0, Qt::AlignLeft);
    presets->addWidget(m_summary);
    presets->addWidget(m_steppers);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(m_start);
    buttons->addWidget(m_reset);
    buttons->addStretch();

    // A plain layout has no maximum width, so the column sits in a widget that can be capped while
    // the row takes the spare space.
    auto* controls = new QWidget(this);
    controls->setMaximumWidth(360);
    auto* column = new QVBoxLayout(controls);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(m_bars, 0, Qt::AlignLeft);
    column->addWidget(m_note);
    column->addLayout(presets);
    column->addLayout(buttons);
    // The column's own widgets were made with the pane as parent; the layout takes them over.

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(32);
    row->addWidget(m_ring, 0, Qt::AlignVCenter);
    row->addWidget(controls, 1, Qt::AlignVCenter);
    row->addStretch(0);

    connect(&m_timer, &FocusTimer::changed, this, &FocusPane::refresh);
    // The labels and the start button were made with empty text, so this first call fills them
    // before any signal arrives.
    refresh();
}

double FocusPane::fractionDone(const FocusTimer& timer)
{
    // With a total of 1500 and 375 remaining this gives 0.75. The floor of 1 avoids a division by
    // zero when the total is 0.
    return 1.0 - double(timer.remaining()) / double(std::max<qint64>(timer.total(), 1));
}

QString FocusPane::note(const FocusTimer& timer)
{
    switch (timer.phase()) {
    case FocusPhase::focus:
        return QStringLiteral("Session %1 of 4. A long break comes after the fourth.").arg(timer.session());
    case FocusPhase::shortBreak:
        // The remainder wraps the count within 1 to 4: session 2 announces 3, and session 4 would
        // announce 1.
        return QStringLiteral("Step away from the screen. Session %1 is next.").arg(timer.session() % 4 + 1);
    case FocusPhase::longBreak:
        return QStringLiteral("Four sessions done. Take a proper rest.");
    }
    // Reached only if the phase holds a value outside the cases above.
    return {};
}

QString FocusPane::startTitle(const FocusTimer& timer)
{
    // Running is tested first, so a timer that has just started already offers Pause. Of the
    // stopped states, only a fresh one names its phase, and both kinds of break share one title.
    if (timer.running())
        return QStringLiteral("Pause");
    if (!timer.isFresh())
        return QStringLiteral("Resume");
    return timer.phase() == FocusPhase::focus ? QStringLiteral("Start focus") : QStringLiteral("Start break");
}

void FocusPane::refresh()
{
    m_bars->setValues(m_timer.session(), m_timer.phase(), fractionDone(m_timer));
    m_note->setText(note(m_timer));
    // The summary and the steppers are alternatives: exactly one is shown, and the layout gives
    // the hidden one no space.
    const bool custom = m_timer.preset() == FocusPreset::custom;
    m_summary->setVisible(!custom);
    m_steppers->setVisible(custom);
    m_summary->setText(QStringLiteral("%1 min focus, then a %2 min break")
                           .arg(m_timer.focusMinutes())
                           .arg(m_timer.breakMinutes()));
    // The steppers and the picker get their values through callbacks, so they are told to look
    // again and are not handed new values.
    m_focusStepper->refresh();
    m_breakStepper->refresh();
    m_picker->update();
    m_start->setText(startTitle(m_timer));
    // Only a fresh first session has nothing to reset. A fresh session 2 still does, since its
    // session count has moved on.
    const bool resettable = !(m_timer.isFresh() && m_timer.session() == 1);
    m_reset->setEnabled(resettable);
    m_reset->setOpacity(resettable ? 1 : 0.4);
    m_ring->update();
}
