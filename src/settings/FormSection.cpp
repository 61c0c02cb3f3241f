/*
 * Lays out a section as header, card and footer, and paints the card behind its rows. addRow()
 * wraps each row in a group on the card, and attach() adds widgets to the newest group. The event
 * filter carries a row's explicit hiding or showing over to its group, so attached widgets and
 * spacing go with it. paintEvent() then draws hairlines only between groups that are shown.
 */
#include "settings/FormSection.h"

#include "settings/Form.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr int kPadding = 10;
constexpr int kRadius = 7;

// Hidden by a call, not only because nothing has shown it yet.
bool hiddenOnPurpose(const QWidget& widget)
{
    // A new widget already counts as hidden before its first show, so isHidden() alone would take
    // fresh rows off the card.
    return widget.isHidden() && widget.testAttribute(Qt::WA_WState_ExplicitShowHide);
}
} // namespace

FormSection::FormSection(const QString& header, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    if (!header.isEmpty()) {
        m_header = new QLabel(header, this);
        m_header->setTextFormat(Qt::PlainText);
        m_header->setContentsMargins(2, 0, 0, 0);
        layout->addWidget(m_header);
    }
    // The card is a plain container for layout; paintEvent() of the section draws its background
    // from its geometry.
    m_card = new QWidget(this);
    m_rows = new QVBoxLayout(m_card);
    m_rows->setContentsMargins(kPadding + 2, kPadding, kPadding + 2, kPadding);
    // 20 pixels between groups leave 10 on either side of the hairline.
    m_rows->setSpacing(kPadding * 2);
    layout->addWidget(m_card);
    m_footer = Form::caption(QString(), this);
    m_footer->setContentsMargins(2, 0, 2, 0);
    m_footer->hide();
    layout->addWidget(m_footer);
}

void FormSection::addRow(QWidget* row)
{
    auto* group = new QWidget(m_card);
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(row);
    // The row may have been hidden before it was added, when no filter was there to see it.
    group->setVisible(!hiddenOnPurpose(*row));
    row->installEventFilter(this);
    m_groups.append(group);
    m_rows->addWidget(group);
}

void FormSection::attach(QWidget* widget)
{
    // There must be a row to attach to, so addRow() comes first.
    Q_ASSERT(!m_groups.isEmpty());
    m_groups.last()->layout()->addWidget(widget);
}

bool FormSection::eventFilter(QObject* watched, QEvent* event)
{
    // These events arrive for a show or hide relative to the parent, also while the window itself
    // is not visible, so the group is right when it opens.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
        auto* row = static_cast<QWidget*>(watched);
        // The layout made the group the row's parent. A row without a parent has no group to
        // change.
        if (QWidget* group = row->parentWidget())
            group->setVisible(!hiddenOnPurpose(*row));
    }
    return QWidget::eventFilter(watched, event);
}

void FormSection::setFooter(const QString& text)
{
    m_footer->setText(text);
    m_footer->setVisible(!text.isEmpty());
}

void FormSection::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards puts the middle of the 1 pixel outline on pixel centres, which keeps it
    // sharp: a card from 0 to 100 is drawn from 0.5 to 99.5.
    const QRectF card = QRectF(m_card->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(card, kRadius, kRadius);
    painter.fillPath(shape, palette().color(QPalette::Base));
    QColor line = palette().color(QPalette::Mid);
    line.setAlphaF(0.45);
    painter.setPen(QPen(line, 1));
    painter.drawPath(shape);

    // A hairline halfway between a row and the one shown above it.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QWidget* above = nullptr;
    for (QWidget* group : m_groups) {
        // `above` stays at the last group shown, so a hidden row leaves one line between its
        // neighbours, not two.
        if (group->isHidden())
            continue;
        if (above) {
            // With the upper group's bottom at 39 and the next top at 60, (39 + 60 + 1) / 2 gives
            // 50, the middle of the 20 pixel gap. Group positions are relative to the card, hence
            // m_card->y().
            const int y = m_card->y() + (above->geometry().bottom() + group->geometry().top() + 1) / 2;
            painter.drawLine(QPointF(card.left() + kPadding + 2, y), QPointF(card.right(), y));
        }
        above = group;
    }
}
