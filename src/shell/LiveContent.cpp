/*
 * Turns the model's live activity into two lanes of marks and texts and lays them out beside the
 * notch. Signals from the model and the stores lead to `refresh`, which rebuilds both lanes
 * through `fill` and then calls `place`. `place` positions the mark widgets and records the texts
 * in `m_texts`, which `paintEvent` draws. While a request waits, the lanes stay empty and an
 * `AskContent` child covers the whole area instead. A resize repeats only the placement, from the
 * lanes already built.
 */
#include "shell/LiveContent.h"

#include "agents/ClaudeStore.h"
#include "focus/FocusTimer.h"
#include "home/KeepAwake.h"
#include "home/LevelBars.h"
#include "home/NowPlaying.h"
#include "notch/NotchModel.h"
#include "shell/AskContent.h"
#include "shell/LiveActivity.h"
#include "shell/LiveArt.h"
#include "ui/BreathDot.h"
#include "ui/Icon.h"
#include "ui/Orb.h"
#include "ui/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

LiveContent::Piece LiveContent::markPiece(QWidget* mark)
{
    Piece piece;
    piece.mark = mark;
    return piece;
}

LiveContent::Piece LiveContent::textPiece(const QString& text, const QColor& colour, const QFont& font,
                                          Qt::TextElideMode elide)
{
    Piece piece;
    piece.text = text;
    piece.colour = colour;
    piece.font = font;
    piece.elide = elide;
    return piece;
}

LiveContent::LiveContent(NotchModel& model, const NotchStores& stores, Clock& clock, QWidget* parent)
    : QWidget(parent), m_model(model), m_clock(clock), m_focus(stores.focus), m_music(stores.music),
      m_claude(stores.claude), m_awake(stores.awake),
      m_dot(new BreathDot(Palette::live(), false, 16, clock, this)),
      m_compactDot(new BreathDot(Palette::live(), false, 12, clock, this)), m_orb(new Orb(false, clock, this)),
      m_art(new LiveArt(this)), m_bars(new LevelBars(Theme::glow(), false, clock, this)),
      m_cup(new Icon(QStringLiteral("cup.and.saucer.fill"), 11, QFont::Medium, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    QPalette cup = m_cup->palette();
    cup.setColor(m_cup->foregroundRole(), Palette::live());
    m_cup->setPalette(cup);
    // All marks exist for the widget's whole life and start hidden; `placeLane` shows the ones a
    // lane uses.
    for (QWidget* mark : {static_cast<QWidget*>(m_dot), static_cast<QWidget*>(m_compactDot),
                          static_cast<QWidget*>(m_orb), static_cast<QWidget*>(m_art), static_cast<QWidget*>(m_bars),
                          static_cast<QWidget*>(m_cup)})
        mark->hide();

    connect(&m_model, &NotchModel::liveChanged, this, &LiveContent::refresh);
    connect(&m_model, &NotchModel::liveWingChanged, this, &LiveContent::refresh);
    connect(&m_model, &NotchModel::notchChanged, this, &LiveContent::refresh);
    // Any store may be null here. The members are also guarded pointers, so a store destroyed
    // later reads as null and `fill` falls back to defaults.
    if (m_focus)
        connect(m_focus, &FocusTimer::changed, this, &LiveContent::refresh);
    if (m_music) {
        connect(m_music, &NowPlaying::isPlayingChanged, this, &LiveContent::refresh);
        connect(m_music, &NowPlaying::artworkChanged, this, &LiveContent::refresh);
        connect(m_music, &NowPlaying::tintChanged, this, &LiveContent::refresh);
    }
    if (m_claude)
        connect(m_claude, &ClaudeStore::sessionsChanged, this, &LiveContent::refresh);
    if (m_awake)
        connect(m_awake, &KeepAwake::changed, this, &LiveContent::refresh);
    // The signals report only later changes, so the state at construction has to be read once by
    // hand.
    refresh();
}

LiveContent::~LiveContent() = default;

AskContent* LiveContent::prompt() const
{
    return m_prompt;
}

// Measured from the widget's centre: with a width of 400, a notch of 200 and wings of 88, the left
// lane starts at 200 - 100 - 88 = 12 and the right one at 300.
QRectF LiveContent::lane(bool left) const
{
    const double wing = m_model.liveWing();
    const double notch = m_model.notchSize().width();
    const double centre = width() / 2.0;
    const double x = left ? centre - notch / 2 - wing : centre + notch / 2;
    return {x, 0, wing, m_model.notchSize().height()};
}

// Rebuilds everything from the current state instead of applying a single change, so any signal
// may call it, in any order and repeatedly. An existing prompt is kept while the request kind
// lasts.
void LiveContent::refresh()
{
    m_kind = m_model.live();
    const bool asking = m_kind == LiveKind::claudeAsk;
    // The prompt replaces both lanes while a request waits.
    if (asking && !m_prompt) {
        m_prompt = new AskContent(m_model, m_claude, m_clock, this);
        m_prompt->setGeometry(rect());
        m_prompt->show();
    } else if (!asking && m_prompt) {
        // Deletion waits for the event loop, so the prompt is hidden now to keep it from covering
        // the lanes until then.
        m_prompt->hide();
        m_prompt->deleteLater(); // a click on it may be what led here
        // Cleared at once, so `prompt()` returns none and a new request arriving before the
        // deletion gets its own prompt.
        m_prompt = nullptr;
    }
    // Old pieces must go even when nothing replaces them; otherwise the previous activity would
    // stay on screen under the prompt or after the activity ends.
    for (Lane& lane : m_lanes)
        lane = Lane();
    if (m_kind && !asking)
        fill(*m_kind);
    place();
    update();
}

// The short form of the focus timer, a small dot and the countdown, for the kinds that share the
// wings with music or an agent. Without a timer it reads "00:00".
void LiveContent::compactReadout(Lane& lane)
{
    const bool running = m_focus && m_focus->running();
    const bool focusPhase = !m_focus || m_focus->phase() == FocusPhase::focus;
    m_compactDot->setLook(focusPhase ? Palette::live() : Theme::breakTint(), !running);
    lane.spacing = 6;
    lane.pieces = {markPiece(m_compactDot), textPiece(LiveActivity::countdown(m_focus ? m_focus->remaining() : 0),
                                                      Palette::text(), LiveActivity::countdownFont())};
}

void LiveContent::fill(LiveKind kind)
{
    Lane& left = m_lanes[0];
    Lane& right = m_lanes[1];
    const QFont font = LiveActivity::laneFont();
    // The track's own tint if there is one, else the theme's glow.
    const QColor music = m_music && m_music->tint() ? *m_music->tint() : Theme::glow();
    // Done for every kind, not just the music ones, so the cover and bars are already up to date
    // when a later refresh shows them.
    if (m_music) {
        m_art->setImage(m_music->artwork());
        m_bars->setColor(music);
        m_bars->setPlaying(m_music->isPlaying());
    }

    switch (kind) {
    case LiveKind::focus: {
        const bool running = m_focus && m_focus->running();
        const bool focusPhase = !m_focus || m_focus->phase() == FocusPhase::focus;
        m_dot->setLook(focusPhase ? Palette::live() : Theme::breakTint(), !running);
        left.spacing = 7;
        left.pieces = {markPiece(m_dot),
                       textPiece(m_focus ? LiveActivity::focusLabel(*m_focus) : QString(), Palette::mute(), font)};
        // The countdown is dimmed while the timer is not running, matching the "Paused" label in
        // the other lane.
        right.pieces = {textPiece(LiveActivity::countdown(m_focus ? m_focus->remaining() : 0),
                                  running ? Palette::text() : Palette::mute(), LiveActivity::countdownFont())};
        break;
    }
    case LiveKind::music:
        left.pieces = {markPiece(m_art)};
        right.pieces = {markPiece(m_bars)};
        break;
    case LiveKind::focusAndMusic:
        left.spacing = 8;
        left.pieces = {markPiece(m_art), markPiece(m_bars)};
        compactReadout(right);
        break;
    case LiveKind::claude: {
        const bool working = m_claude && m_claude->working();
        m_orb->setAsking(!working);
        left.spacing = 7;
        left.pieces = {markPiece(m_orb),
                       textPiece(m_claude ? LiveActivity::agentCaption(*m_claude) : QString(), Palette::mute(), font)};
        // A working session's text is shortened in the middle, which keeps its beginning and end
        // readable; the fixed "Waiting" would lose its end.
        right.pieces = {textPiece(m_claude ? LiveActivity::agentText(*m_claude) : QString(), Palette::text(), font,
                                  working ? Qt::ElideMiddle : Qt::ElideRight)};
        break;
    }
    case LiveKind::claudeAndFocus:
        compactReadout(left);
        m_orb->setAsking(false);
        right.spacing = 6;
        right.pieces = {markPiece(m_orb), textPiece(m_claude ? LiveActivity::workingText(*m_claude) : QString(),
                                                    Palette::text(), font, Qt::ElideMiddle)};
        break;
    // `refresh` does not call `fill` for this kind; the case keeps the switch complete.
    case LiveKind::claudeAsk: break;
    case LiveKind::awake:
        left.spacing = 7;
        left.pieces = {markPiece(m_cup), textPiece(QStringLiteral("Awake"), Palette::mute(), font)};
        right.pieces = {
            textPiece(m_awake ? m_awake->label() : QString(), Palette::text(), LiveActivity::countdownFont())};
        break;
    }
}

// Needs `m_lanes` to be filled already. The text list is rebuilt from scratch, so its rectangles
// always belong to the current size.
void LiveContent::place()
{
    if (m_prompt)
        m_prompt->setGeometry(rect());
    m_texts.clear();
    QList<QWidget*> shown;
    for (const Lane& lane : m_lanes) {
        for (const Piece& piece : lane.pieces) {
            if (piece.mark)
                shown.append(piece.mark);
        }
    }
    // Only marks that neither lane uses are hidden; those still in use stay visible across a
    // refresh instead of being hidden and shown again.
    for (QWidget* mark : {static_cast<QWidget*>(m_dot), static_cast<QWidget*>(m_compactDot),
                          static_cast<QWidget*>(m_orb), static_cast<QWidget*>(m_art), static_cast<QWidget*>(m_bars),
                          static_cast<QWidget*>(m_cup)}) {
        if (!shown.contains(mark))
            mark->hide();
    }
    placeLane(m_lanes[0], true);
    placeLane(m_lanes[1], false);
}

// Lays the pieces out from left to right; the left lane starts at its outer margin, the right one
// ends at its own. For example, a wing of 88 leaves 88 - 14 - 12 = 62 of room. A 16-point mark, a
// gap of 7 and a text of 50 would need 73, so the text is cut to 62 - 23 = 39.
void LiveContent::placeLane(const Lane& pieces, bool left)
{
    if (pieces.pieces.isEmpty())
        return;
    const QRectF area = lane(left);
    const double room = std::max(0.0, area.width() - kOuter - kInner);
    double natural = pieces.spacing * (pieces.pieces.size() - 1);
    // Starts with the gaps alone and then gains only the mark widths, so the remainder of the room
    // is what a text may take.
    double marks = natural;
    for (const Piece& piece : pieces.pieces) {
        const double w = piece.mark ? piece.mark->width() : LiveActivity::measure(piece.text, piece.font);
        natural += w;
        if (piece.mark)
            marks += w;
    }
    // The text gives way; the marks keep their size.
    const double used = std::min(natural, room);
    // The whole remainder goes to each text, which works because `fill` puts at most one text in a
    // lane. It is zero when the marks alone fill the room.
    const double textRoom = std::max(0.0, room - marks);
    double x = left ? area.left() + kOuter : area.right() - kOuter - used;
    const double middle = area.top() + area.height() / 2;
    for (const Piece& piece : pieces.pieces) {
        if (piece.mark) {
            piece.mark->move(int(std::round(x)), int(std::round(middle - piece.mark->height() / 2.0)));
            piece.mark->show();
            x += piece.mark->width() + pieces.spacing;
            continue;
        }
        const double w = std::min(LiveActivity::measure(piece.text, piece.font), textRoom);
        Text text;
        text.left = left;
        text.rect = QRectF(x, area.top(), w, area.height());
        text.full = piece.text;
        // `measure` rounds up, so a text given its full measured width is not shortened by a
        // fraction of a point.
        text.shown = QFontMetricsF(piece.font).elidedText(piece.text, piece.elide, w);
        text.colour = piece.colour;
        text.font = piece.font;
        m_texts.append(text);
        x += w + pieces.spacing;
    }
}

void LiveContent::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

// Draws only the texts; the marks and the prompt are child widgets that paint themselves. The list
// is empty while the prompt is up, as both lanes are then empty.
void LiveContent::paintEvent(QPaintEvent*)
{
    if (m_texts.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const Text& text : std::as_const(m_texts)) {
        painter.setFont(text.font);
        painter.setPen(text.colour);
        painter.drawText(text.rect, Qt::AlignLeft | Qt::AlignVCenter, text.shown);
    }
}
