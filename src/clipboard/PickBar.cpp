/*
 * Shows a selection that its owner keeps. Buttons call the functions in Actions, and the owner
 * reports the outcome through setCount(), which rewrites label, titles and tint. Nothing here
 * changes the count by itself, so a click shows no effect until the owner calls back.
 */
#include "clipboard/PickBar.h"

#include "ui/Capsule.h"
#include "ui/ChipButton.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

PickBar::PickBar(Actions actions, QWidget* parent) : QWidget(parent), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("pickBar"));
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 4, 0);
    row->setSpacing(2);
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(Theme::font(12));
    m_label->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::mute().name()));
    row->addWidget(m_label);
    row->addSpacing(8);
    row->addStretch(1);
    // One button serves two actions: m_all is read at the click, not when the lambda is made, so
    // it matches the title last set. The function is tested first because calling an empty
    // std::function throws.
    m_select = new ChipButton(QStringLiteral("Select all"), std::nullopt, [this] {
        const auto& run = m_all ? m_actions.unselectAll : m_actions.selectAll;
        if (run)
            run();
    });
    m_delete = new ChipButton(QStringLiteral("Delete 0"), Theme::faint(), [this] {
        if (m_actions.remove)
            m_actions.remove();
    });
    m_done = new ChipButton(QStringLiteral("Done"), std::nullopt, [this] {
        if (m_actions.done)
            m_actions.done();
    });
    for (ChipButton* button : {m_select, m_delete, m_done})
        row->addWidget(button);
    // Comes after the label and buttons exist, since it writes to them; it also leaves Delete
    // disabled at the start.
    setCount(0, false);
}

void PickBar::setCount(qsizetype picked, bool all)
{
    // With 3 and false the bar reads "3 selected", "Select all" and "Delete 3" in the danger
    // colour; with 0, Delete turns faint and takes no clicks.
    m_all = all;
    m_label->setText(picked == 0 ? QStringLiteral("Pick items to delete")
                                 : QString::number(picked) + QStringLiteral(" selected"));
    m_select->setTitle(all ? QStringLiteral("Unselect all") : QStringLiteral("Select all"));
    m_delete->setTitle(QStringLiteral("Delete ") + QString::number(picked));
    m_delete->setTint(picked > 0 ? Theme::danger() : Theme::faint());
    m_delete->setEnabled(picked > 0);
}

QString PickBar::label() const
{
    return m_label->text();
}

void PickBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Capsule::fill(painter, rect(), Theme::raised());
}
