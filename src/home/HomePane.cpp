/*
 * Builds the home tab from two layout columns and two overlays that no layout manages: the chips
 * row and Pip. Shelf signals lead to shelfChanged(), which swaps the hint for the chips and sizes
 * the slot; the slot's move and resize events then lead to placeOverlays(). Focus, music and
 * keep-awake signals meet in moodChanged(), which works out the mood afresh and puts Pip back in
 * its corner. Pip is normally a child of the pane's parent, so the pane has to move, show, hide
 * and delete it itself.
 */
#include "home/HomePane.h"

#include "focus/FocusTimer.h"
#include "home/FocusSummary.h"
#include "home/KeepAwake.h"
#include "home/NowPlaying.h"
#include "home/PlayerCard.h"
#include "home/ShelfChipsRow.h"
#include "home/ShelfMoreButton.h"
#include "mascot/PipView.h"
#include "notch/NotchModel.h"
#include "shelf/ShelfStore.h"
#include "ui/ElidedLabel.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QShowEvent>

namespace {
constexpr int kPipWidth = 34;
constexpr int kPipDrop = 10;
// Texts at the bottom of the summaries keep out of Pip's corner.
constexpr int kPipRoom = kPipWidth + 6;

QLabel* heading(const QString& text, QWidget* parent)
{
    return textLabel(text, Theme::font(12, QFont::Medium), Theme::faint(), parent);
}
} // namespace

HomePane::HomePane(NotchModel& model, NowPlaying& music, FocusTimer& focus, ShelfStore& shelf,
                   KeepAwake& awake, Clock& clock, QWidget* parent)
    : QWidget(parent), m_model(model), m_music(music), m_focus(focus), m_shelf(shelf), m_awake(awake)
{
    setObjectName(QStringLiteral("pane-home"));
    setAttribute(Qt::WA_TranslucentBackground);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(28);
    m_card = new PlayerCard(m_music, clock, this);
    m_card->setFixedWidth(kCardWidth);
    outer->addWidget(m_card, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(18);
    outer->addLayout(column, 1);

    auto* focusSection = new QVBoxLayout;
    focusSection->setSpacing(8);
    focusSection->addWidget(heading(QStringLiteral("Focus"), this));
    m_summary = new FocusSummary(m_focus, this);
    connect(m_summary, &QAbstractButton::clicked, this, [this] { m_model.setTab(NotchTab::focus); });
    focusSection->addWidget(m_summary);
    column->addLayout(focusSection);

    auto* shelfSection = new QVBoxLayout;
    shelfSection->setSpacing(8);
    m_shelfHeading = heading(QString(), this);
    shelfSection->addWidget(m_shelfHeading);
    m_hint = new QLabel(QStringLiteral("Drop files on the notch to keep them here."), this);
    m_hint->setFont(Theme::font(12));
    m_hint->setWordWrap(true);
    m_hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_hint->setCursor(Qt::PointingHandCursor);
    setTextColour(*m_hint, Theme::faint());
    m_hint->setContentsMargins(0, 0, kPipRoom, 0);
    m_hint->installEventFilter(this);
    shelfSection->addWidget(m_hint);

    m_items = new QWidget(this);
    auto* items = new QVBoxLayout(m_items);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(8);
    auto* chipsLine = new QHBoxLayout;
    chipsLine->setSpacing(6);
    // The chips sit in a slot of their exact size; the row itself lies over it with room to
    // grow a hovered chip into.
    m_chipsSlot = new QWidget(m_items);
    m_chipsSlot->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The layout places just the slot; its move and resize events are the cue to lay the chips row
    // over it again.
    m_chipsSlot->installEventFilter(this);
    chipsLine->addWidget(m_chipsSlot, 0, Qt::AlignVCenter);
    m_more = new ShelfMoreButton(m_items);
    connect(m_more, &QAbstractButton::clicked, this, [this] { m_model.setTab(NotchTab::shelf); });
    chipsLine->addWidget(m_more, 0, Qt::AlignVCenter);
    chipsLine->addStretch(1);
    items->addLayout(chipsLine);
    m_caption = new ElidedLabel(Theme::font(12), Qt::ElideMiddle, m_items);
    m_caption->setContentsMargins(0, 0, kPipRoom, 0);
    items->addWidget(m_caption);
    // Not added to a layout, since placeOverlays() sets its geometry. It has the same parent as
    // the slot, so both use the same coordinates.
    m_chips = new ShelfChipsRow(m_model, m_shelf, clock, m_items);
    connect(m_chips, &ShelfChipsRow::hoveredChanged, this, &HomePane::hoverChanged);
    shelfSection->addWidget(m_items);
    column->addLayout(shelfSection);
    column->addStretch(1);

    // Pip never takes the pointer from what lies below. It stands 10 below the pane's content,
    // in the panel's padding, so it lives beside the pane rather than in it.
    m_pip =
        new PipView(pipMood(), kPipWidth, m_model.state() == NotchState::open, parent ? parent : this, clock);
    m_pip->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The pointer is checked because Pip can belong to the pane's parent, which may destroy it
    // before the pane.
    connect(&m_model, &NotchModel::stateChanged, this, [this] {
        if (m_pip)
            m_pip->setActive(m_model.state() == NotchState::open);
    });

    connect(&m_shelf, &ShelfStore::itemsChanged, this, &HomePane::shelfChanged);
    // The mood weighs several sources at once, so a change in one of them reruns the whole choice
    // instead of setting a mood directly.
    connect(&m_focus, &FocusTimer::changed, this, &HomePane::moodChanged);
    connect(&m_music, &NowPlaying::isPlayingChanged, this, &HomePane::moodChanged);
    connect(&m_music, &NowPlaying::sourceChanged, this, &HomePane::moodChanged);
    connect(&m_music, &NowPlaying::titleChanged, this, &HomePane::moodChanged);
    connect(&m_awake, &KeepAwake::changed, this, &HomePane::moodChanged);
    // These two calls use the widgets made above, so they come last. They also take in the state
    // that was there before the signals were connected.
    shelfChanged();
    moodChanged();
}

HomePane::~HomePane()
{
    // A Pip that belongs to the parent would outlive the pane. If the parent destroyed it first,
    // the QPointer is null and the delete does nothing.
    delete m_pip.data();
}

// The order of the tests is the priority: with the focus timer running and a track playing, the
// mood is reading. Music needs both playback and a track, so playback without a track falls
// through to the keep-awake test.
PipMood HomePane::pipMood() const
{
    if (m_focus.running())
        return PipMood::reading;
    if (m_music.isPlaying() && m_music.hasTrack())
        return PipMood::music;
    if (m_awake.isOn())
        return PipMood::coffee;
    return PipMood::still;
}

PipView* HomePane::pip() const
{
    return m_pip;
}

QString HomePane::shelfHeading() const
{
    return m_shelfHeading->text();
}

std::optional<QUuid> HomePane::hoveredShelf() const
{
    return m_chips->hovered();
}

void HomePane::shelfChanged()
{
    const qsizetype count = m_shelf.items().size();
    m_shelfHeading->setText(count == 0 ? QStringLiteral("Shelf") : QStringLiteral("Shelf  %1").arg(count));
    m_hint->setVisible(count == 0);
    m_items->setVisible(count > 0);
    // Files beyond the kShown chips are counted on the button: two more than kShown gives 2, and a
    // shelf with fewer gives 0, not a negative number.
    m_more->setLeftOut(int(std::max<qsizetype>(0, count - ShelfChipsRow::kShown)));
    // The slot takes the size of the chips, so the layout reserves room for them without the bleed
    // around the row.
    m_chipsSlot->setFixedSize(m_chips->chipsRect().size());
    // The caption may name a file that has just left the shelf, so it is worked out again.
    hoverChanged();
}

void HomePane::hoverChanged()
{
    const auto hovered = m_chips->hovered();
    QString name;
    if (hovered) {
        for (const ShelfItem& item : m_chips->chips()) {
            if (item.id == *hovered)
                name = item.url.fileName();
        }
    }
    // The prompt also stands in when the hovered id matches none of the chips or its URL has no
    // file name.
    m_caption->setText(name.isEmpty() ? QStringLiteral("Drag a file out to use it") : name);
    m_caption->setColor(hovered ? Theme::mute() : Theme::faint());
}

void HomePane::moodChanged()
{
    if (!m_pip)
        return;
    // Each mood has a frame of its own: Pip keeps to the corner.
    m_pip->setMood(pipMood());
    // A new mood can change Pip's size, and the corner position is computed from that size.
    placeOverlays();
}

// Turns the plain hint label into a button and watches the chips slot. A click counts when the
// left button is released inside the label, so dragging off before letting go cancels it.
// Returning true ends the handling of press and release here, so they don't pass on to the widgets
// behind.
bool HomePane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_hint && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && m_hint->rect().contains(mouse->position().toPoint()))
            m_model.setTab(NotchTab::shelf);
        return true;
    }
    if (watched == m_hint && event->type() == QEvent::MouseButtonPress)
        return true;
    if (watched == m_chipsSlot && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeOverlays();
    return QWidget::eventFilter(watched, event);
}

void HomePane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeOverlays();
}

void HomePane::placeOverlays()
{
    const int bleed = ShelfChipsRow::kBleed;
    // The row is larger than the slot by the bleed on each side, so its chips still line up with
    // the slot.
    m_chips->setGeometry(m_chipsSlot->geometry().adjusted(-bleed, -bleed, bleed, bleed));
    m_chips->raise();
    if (!m_pip)
        return;
    // The corner is in the pane's coordinates, so pos() is added when Pip sits in the parent. A
    // pane 600 wide at x 20 with a Pip 34 wide gives 566 in the pane and 586 in the parent.
    const QPoint corner(width() - m_pip->width(), height() - m_pip->height() + kPipDrop);
    m_pip->move(m_pip->parentWidget() == this ? corner : pos() + corner);
    m_pip->raise();
}

// Pip doesn't move along with the pane when it is a sibling, so a move alone has to place it
// again.
void HomePane::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    placeOverlays();
}

void HomePane::showEvent(QShowEvent* event)
{
    // Files deleted while the notch was closed leave the summary now.
    if (!event->spontaneous())
        m_shelf.pruneMissing();
    // Undoes the explicit hide in hideEvent(), which Qt would not reverse by itself.
    if (m_pip)
        m_pip->show();
    QWidget::showEvent(event);
}

void HomePane::hideEvent(QHideEvent* event)
{
    // As a child of the pane Pip disappears with it; as a sibling it would stay on screen over the
    // next tab.
    if (m_pip && m_pip->parentWidget() != this)
        m_pip->hide();
    QWidget::hideEvent(event);
}
