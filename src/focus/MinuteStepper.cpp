/*
 * Shows a minute count between two step buttons without keeping a copy of it. A click reads the
 * value through m_value, steps and clamps it, and passes it to m_setValue. The click does not
 * update the label, so the owner must call refresh() once the value has changed.
 */
#include "focus/MinuteStepper.h"

#include "focus/StepperButton.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace {} // namespace

// The button actions read the value when clicked, not when built. With a lower bound of 5 and a
// step of 5, minus takes 7 to max(5, 2) = 5.
MinuteStepper::MinuteStepper(const QString& label, std::function<int()> value,
                             std::function<void(int)> setValue, int lower, int upper, int step,
                             QWidget* parent)
    : QWidget(parent), m_value(std::move(value)), m_setValue(std::move(setValue)), m_lower(lower),
      m_upper(upper), m_step(step),
      m_minus(new StepperButton(
          QStringLiteral("minus"), [this] { m_setValue(std::max(m_lower, m_value() - m_step)); }, this)),
      m_plus(new StepperButton(
          QStringLiteral("plus"), [this] { m_setValue(std::min(m_upper, m_value() + m_step)); }, this)),
      m_shown(new QLabel(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* title = new QLabel(label, this);
    title->setFont(Theme::font(12));
    setTextColour(*title, Theme::faint());
    m_shown->setFont(Theme::monospacedDigits(12, QFont::Medium));
    m_shown->setAlignment(Qt::AlignCenter);
    m_shown->setMinimumWidth(48);
    setTextColour(*m_shown, Theme::text());
    row->addWidget(title, 0, Qt::AlignVCenter);
    row->addWidget(m_minus, 0, Qt::AlignVCenter);
    row->addWidget(m_shown, 0, Qt::AlignVCenter);
    row->addWidget(m_plus, 0, Qt::AlignVCenter);
    refresh();
}

void MinuteStepper::refresh()
{
    const int value = m_value();
    m_shown->setText(valueText());
    // Reaching a bound turns off only the button that would go past it, so the way back into the
    // range stays open.
    m_minus->setEnabled(value > m_lower);
    m_plus->setEnabled(value < m_upper);
    m_minus->update();
    m_plus->update();
}

QString MinuteStepper::valueText() const
{
    return QString::number(m_value()) + QStringLiteral(" min");
}
