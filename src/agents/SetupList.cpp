/*
 * Lists connected agents grouped by setup state, each group with a coloured dot, the agents' names
 * and a note on what to do. setAgents() compares the entries with those shown and lets rebuild()
 * replace all group widgets when they differ. groups() and message() work out the content without
 * touching any widget. Groups that need trust also get a button that copies the command to type,
 * and that button runs its own timers on the shared clock.
 */
#include "agents/SetupList.h"

#include "platform/Clock.h"
#include "platform/Pasteboard.h"
#include "ui/HoverButton.h"
#include "ui/Theme.h"
#include "ui/WrappedLabel.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>
#include <list>
#include <memory>

using namespace std::chrono_literals;

const QString SetupList::kTrustCommand = QStringLiteral("/hooks");

namespace {

// The dot before a group's names.
class StateDot : public QWidget
{
public:
    // The colour is fixed for the dot's lifetime; a changed state gets a new dot through
    // rebuild().
    StateDot(const QColor& color, QWidget* parent) : QWidget(parent), m_color(color)
    {
        setFixedSize(6, 6);
        setObjectName(QStringLiteral("dot"));
    }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(QRectF(rect()));
    }

private:
    QColor m_color;
};

// Copies its text, then says "Copied" for a moment at the same size.
class CopyButton : public HoverButton
{
public:
    static constexpr std::chrono::milliseconds kCopiedFor{1500};

    CopyButton(QString text, Pasteboard* pasteboard, Clock& clock, QWidget* parent)
        : HoverButton(parent), m_text(std::move(text)), m_pasteboard(pasteboard), m_clock(clock)
    {
        setObjectName(QStringLiteral("copy"));
        setFont(Theme::font(11, QFont::Medium));
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        // Keeps a layout from stretching or squeezing the button, so sizeHint() is the size it
        // really gets.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setText(idleTitle());
        connect(this, &QAbstractButton::clicked, this, [this] { copy(); });
    }

    QSize sizeHint() const override
    {
        // The idle title fixes the size, so "Copied" never changes it.
        const QFontMetricsF metrics(font());
        // Text size rounded up, plus 8 on each side and 3 above and below: a title 70.2 wide and
        // 13.4 high gives 87 by 20.
        return {int(std::ceil(metrics.horizontalAdvance(idleTitle()))) + 2 * 8,
                int(std::ceil(metrics.height())) + 2 * 3};
    }

protected:
    // Paints the whole button itself, without the base class, so any further state such as pressed
    // or disabled would have to be drawn here too.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(path, Theme::grey(hovered() ? 0.17 : 0.13));
        painter.setPen(Theme::text());
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }

private:
    QString idleTitle() const { return QStringLiteral("Copy ") + m_text; }

    void copy()
    {
        // The pasteboard may be null; the click then only changes the title.
        if (m_pasteboard) {
            // Only the plain text: whatever was on the clipboard before is gone.
            auto* data = new QMimeData;
            data->setText(m_text);
            m_pasteboard->write(data);
        }
        setText(QStringLiteral("Copied"));
        // Each click has its own reset; the earliest one due clears the look.
        auto reset = std::make_shared<std::list<std::unique_ptr<ClockTimer>>::iterator>();
        // The place in the list is made before the timer, because the callback needs its iterator
        // and the timer does not exist yet while the callback is being built. List iterators stay
        // valid when other entries come or go, so overlapping clicks do not disturb each other.
        // Clicks at 0 and 1000 ms come due at 1500 and 2500: the first restores the title, the
        // second sets the same title again.
        m_resets.push_back(nullptr);
        *reset = std::prev(m_resets.end());
        m_resets.back() = m_clock.after(kCopiedFor, [this, reset] {
            auto timer = std::move(**reset); // released once this call is over
            m_resets.erase(*reset);
            setText(idleTitle());
        });
    }

    QString m_text;
    Pasteboard* m_pasteboard;
    Clock& m_clock;
    std::list<std::unique_ptr<ClockTimer>> m_resets;
};

QColor dotColor(AgentSetup setup)
{
    switch (setup) {
    case AgentSetup::needsTrust: return Palette::warn();
    case AgentSetup::waiting: return Theme::faint();
    case AgentSetup::ready: return Theme::ok();
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // can warn about a new state.
    return Theme::faint();
}

} // namespace

SetupList::SetupList(Pasteboard* pasteboard, Clock& clock, QWidget* parent)
    : QWidget(parent), m_pasteboard(pasteboard), m_clock(clock), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("SetupList"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(kGroupSpacing);
}

void SetupList::setAgents(const QList<Entry>& agents)
{
    // An empty layout never counts as up to date, so the first call builds even when it equals the
    // initial list; repeating an empty list costs only an empty rebuild.
    if (agents == m_agents && m_layout->count() > 0)
        return;
    m_agents = agents;
    rebuild();
}

QList<SetupList::Group> SetupList::groups(const QList<Entry>& agents)
{
    QList<Group> groups;
    // The order of the groups comes from AgentSetups::all(), and names inside a group keep the
    // order of `agents`. Two agents that need trust and one that is ready give two groups, the
    // first two names joined by a comma; a state without agents gives none.
    for (AgentSetup setup : AgentSetups::all()) {
        QStringList names;
        for (const Entry& entry : agents) {
            if (entry.setup == setup)
                names.append(Agents::longName(entry.agent));
        }
        if (!names.isEmpty())
            groups.append({setup, names.join(QStringLiteral(", "))});
    }
    return groups;
}

QString SetupList::message(const Group& group)
{
    switch (group.setup) {
    case AgentSetup::needsTrust:
        return QStringLiteral("Paste ") + kTrustCommand + QStringLiteral(" in ") + group.names +
               QStringLiteral(", trust Kestrum's hooks, then start a new session.");
    case AgentSetup::waiting:
    case AgentSetup::ready: return AgentSetups::note(group.setup);
    }
    return {};
}

void SetupList::rebuild()
{
    // Deleting a layout item does not delete its widget, so both are deleted. Each group widget
    // takes its children with it, a copy button and its pending timers included, so this must not
    // run from within a handler of one of those children.
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const Group& group : groups(m_agents)) {
        auto* entry = new QWidget(this);
        entry->setObjectName(QStringLiteral("group"));
        auto* rows = new QVBoxLayout(entry);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(4);

        auto* first = new QHBoxLayout;
        first->setContentsMargins(0, 0, 0, 0);
        first->setSpacing(8);
        first->addWidget(new StateDot(dotColor(group.setup), entry), 0, Qt::AlignVCenter);
        QLabel* names = new WrappedLabel(group.names, Theme::font(13, QFont::DemiBold), Theme::text(), entry);
        names->setObjectName(QStringLiteral("names"));
        first->addWidget(names, 1, Qt::AlignVCenter);
        // Only this state has a command to paste, the same kTrustCommand that message() names.
        if (group.setup == AgentSetup::needsTrust) {
            first->addSpacing(8);
            first->addWidget(new CopyButton(kTrustCommand, m_pasteboard, m_clock, entry), 0, Qt::AlignVCenter);
        }
        rows->addLayout(first);

        QLabel* note = new WrappedLabel(message(group), Theme::font(12), Theme::mute(), entry);
        note->setObjectName(QStringLiteral("message"));
        note->setContentsMargins(kIndent, 0, 0, 0);
        rows->addWidget(note);
        m_layout->addWidget(entry);
    }
    // The number and height of the groups may have changed, so the surrounding layout is told to
    // ask for the size again.
    updateGeometry();
}
