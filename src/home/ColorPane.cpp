/*
 * Lays out the colour tab and ties it to the store: a change of the current colour rewrites the
 * row texts and repaints the big swatch, while a click on a row copies that notation and marks it
 * for a moment. Picking from the screen closes the notch first, and the code that continues
 * afterwards must not touch this pane, which may be gone by then.
 */
#include "home/ColorPane.h"

#include "home/ColorFormatRow.h"
#include "home/ColorHistoryStrip.h"
#include "home/ColorStore.h"
#include "notch/NotchModel.h"
#include "platform/Pasteboard.h"
#include "ui/Capsule.h"
#include "ui/PillButton.h"

#include <QBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {
constexpr int kSpacing = 24;
constexpr double kSwatchRadius = 18;
} // namespace

ColorPane::ColorPane(NotchModel& model, ColorStore& colors, Pasteboard& pasteboard, Clock& clock,
                     CloseThen closeThen, QWidget* parent)
    : QWidget(parent), m_model(model), m_colors(colors), m_pasteboard(pasteboard), m_clock(clock),
      m_closeThen(std::move(closeThen))
{
    setObjectName(QStringLiteral("pane-color"));
    setAttribute(Qt::WA_TranslucentBackground);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The big swatch is painted here; a layout adds no spacing beside a spacer, so it counts in.
    outer->addSpacing(kSwatch + kSpacing);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    // Makes a row for each format, which the lookup in row() depends on.
    for (ColorFormat format : ColorFormats::all()) {
        auto* row = new ColorFormatRow(format, this);
        connect(row, &QAbstractButton::clicked, this, [this, format] { copy(format); });
        m_rows[format] = row;
        column->addWidget(row);
    }
    column->addSpacing(10);
    auto* pickRow = new QHBoxLayout;
    pickRow->setSpacing(12);
    m_pick = new PillButton(QStringLiteral("Pick from screen"), true, [this] { pickFromScreen(); }, this);
    m_history = new ColorHistoryStrip(m_colors, this);
    pickRow->addWidget(m_pick, 0, Qt::AlignVCenter);
    pickRow->addWidget(m_history, 0, Qt::AlignVCenter);
    pickRow->addStretch(1);
    column->addLayout(pickRow);
    column->addStretch(1);
    outer->addLayout(column, 1);
    // The swatch sets the pane's height.
    setMinimumHeight(kSwatch);

    connect(&m_colors, &ColorStore::currentChanged, this, &ColorPane::currentChanged);
    // The signal reports later changes only, so the rows get their first texts here.
    currentChanged();
}

ColorPane::~ColorPane() = default;

ColorFormatRow& ColorPane::row(ColorFormat format) const
{
    return *m_rows.at(format);
}

QColor ColorPane::swatchColor() const
{
    return ColorHistoryStrip::fill(m_colors.current());
}

void ColorPane::currentChanged()
{
    for (auto [format, row] : m_rows)
        row->setValue(ColorFormats::text(format, m_colors.current()));
    // The rows repaint themselves; only the painted swatch is left to refresh.
    update(0, 0, kSwatch, kSwatch);
}

void ColorPane::copy(ColorFormat format)
{
    auto* data = new QMimeData;
    data->setText(ColorFormats::text(format, m_colors.current()));
    m_pasteboard.write(data);
    setCopied(format);

    // Timers that have fired are dropped here rather than from inside their own call.
    for (quint64 fired : std::exchange(m_fired, {}))
        m_resets.erase(fired);
    // Each copy gets a fresh number, so a fired timer is dropped by its own key and not by its
    // format.
    const quint64 id = m_nextReset++;
    m_resets[id] = m_clock.after(kCopiedFor, [this, id, format] {
        m_fired.push_back(id);
        // Copy HEX at 0 ms and RGB at 1000 ms: the timer at 1400 finds RGB marked and leaves it,
        // and the one at 2400 clears it.
        if (m_copied == format)
            setCopied(std::nullopt);
    });
}

void ColorPane::setCopied(std::optional<ColorFormat> format)
{
    m_copied = format;
    // An empty optional equals no format, so it unmarks all rows; otherwise exactly one is marked.
    for (auto [f, row] : m_rows)
        row->setCopied(format == f);
}

void ColorPane::pickFromScreen()
{
    m_model.setDraggingOut(false);
    // The pane goes away with the open notch: what runs later holds only the model and the store.
    QPointer<NotchModel> model(&m_model);
    QPointer<ColorStore> colors(&m_colors);
    auto pick = [model, colors] {
        if (!colors)
            return;
        // Runs after the sampler is done, picked or dismissed, so the notch comes back in both
        // cases. The tab is set before opening.
        colors->pick([model] {
            if (!model)
                return;
            model->setTab(NotchTab::color);
            model->open();
        });
    };
    // With a callback the sampler waits until the notch is out of sight; otherwise it starts right
    // after the forced close. Neither path uses a member once the pick has been handed over or
    // run.
    if (m_closeThen) {
        m_closeThen(std::move(pick));
        return;
    }
    m_model.forceClose();
    pick();
}

void ColorPane::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF swatch(0, 0, kSwatch, kSwatch);
    QPainterPath shape;
    shape.addRoundedRect(swatch, kSwatchRadius, kSwatchRadius);
    painter.fillPath(shape, swatchColor());
    QPainterPath edge;
    // Moved in by half a pixel, the 1-pixel line lies just inside the swatch; the radius shrinks
    // equally, to 17.5, to keep the corners parallel.
    edge.addRoundedRect(swatch.adjusted(0.5, 0.5, -0.5, -0.5), kSwatchRadius - 0.5, kSwatchRadius - 0.5);
    painter.strokePath(edge, QPen(Capsule::withOpacity(Qt::white, 0.08), 1));
}
