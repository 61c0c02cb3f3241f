/*
 * Shows the permission prompt: a header row with the orb, and below it the request beside its
 * buttons. Store and notch signals lead to rebuild(), which takes the alerting session, chooses
 * texts and buttons, and then has place() lay them out. place() leaves its results in m_headerRect
 * and m_requestRect, which painting reads, and a resize runs it alone. The buttons lead to run(),
 * which acts on the session kept by the last rebuild().
 */
#include "shell/AskContent.h"

#include "agents/ClaudeStore.h"
#include "notch/NotchModel.h"
#include "shell/AlertButton.h"
#include "shell/LiveActivity.h"
#include "ui/Orb.h"
#include "ui/Theme.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRowSpacing = 5;
constexpr double kHeaderSpacing = 6;
constexpr double kRequestSpacing = 10;
constexpr double kButtonSpacing = 6;

const QString kDeny = QStringLiteral("Deny");
const QString kAllow = QStringLiteral("Allow");

double lineHeight(const QFont& font)
{
    return std::ceil(QFontMetricsF(font).height());
}

// Deny and Allow side by side.
double answerWidth()
{
    // Uses the titles alone, so fits() can reckon with both buttons before they are created.
    return AlertButton::idealSize(kDeny).width() + kButtonSpacing + AlertButton::idealSize(kAllow).width();
}

} // namespace

AskContent::AskContent(NotchModel& model, ClaudeStore* claude, Clock& clock, QWidget* parent)
    : QWidget(parent), m_model(model), m_claude(claude), m_orb(new Orb(true, clock, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    if (m_claude) {
        connect(m_claude, &ClaudeStore::sessionsChanged, this, &AskContent::rebuild);
        connect(m_claude, &ClaudeStore::setAsideChanged, this, &AskContent::rebuild);
        connect(m_claude, &ClaudeStore::answerableChanged, this, &AskContent::rebuild);
    }
    // The notch's size decides whether the request fits, so a change there can swap the buttons
    // too.
    connect(&m_model, &NotchModel::notchChanged, this, &AskContent::rebuild);
    rebuild();
}

AskContent::~AskContent() = default;

QFont AskContent::headerFont()
{
    return Theme::font(13);
}

QFont AskContent::requestFont()
{
    return Theme::font(15, QFont::Medium);
}

bool AskContent::fits(const ClaudeSession& session, double width)
{
    if (!session.fitsInAlert() || session.fullRequest.isEmpty())
        return false;
    // A command shortened in its middle could hide what Allow would let run.
    const double room = width - 2 * kSide - kRequestSpacing - answerWidth();
    // If the width were 400, kSide 20 and the two answers 110 together, the request could take 400
    // - 40 - 10 - 110 = 240 points.
    return LiveActivity::measure(session.fullRequest, requestFont()) <= room;
}

double AskContent::settledWidth() const
{
    // The model's size for the live state, not this widget's current width(), so the choice
    // between Allow and Review does not change while the widget is being resized.
    return m_model.size(NotchState::live).width();
}

void AskContent::rebuild()
{
    m_session = m_claude ? m_claude->alerting() : std::nullopt;
    QList<std::pair<QString, Action>> buttons;
    // Also the case without a store: the header keeps its wording with an empty name, and there
    // are no buttons.
    if (!m_session) {
        m_header = QStringLiteral("%1 needs permission · %2").arg(Agents::shortName(Agent::claude), QString());
        m_request.clear();
    } else {
        const ClaudeSession& s = *m_session;
        m_header = QStringLiteral("%1 needs permission · %2").arg(Agents::shortName(s.agent), s.name());
        const bool whole = fits(s, settledWidth());
        if (whole)
            m_request = s.fullRequest;
        else if (!s.request.isEmpty())
            m_request = s.request;
        else
            m_request = QStringLiteral("Answer in the terminal");
        // Deny and Allow appear only when the whole request is on show; a shortened one gets
        // Review, which leads to the panel.
        if (m_claude->answerable().contains(s.id)) {
            if (whole)
                buttons = {{kDeny, Action::deny}, {kAllow, Action::allow}};
            else
                buttons = {{QStringLiteral("Review"), Action::review}};
        } else if (const auto title = m_claude->showTitle(s)) {
            // For a session that cannot be answered from here. If showTitle() gives nothing
            // either, the prompt has no buttons.
            buttons = {{QStringLiteral("Later"), Action::later}, {*title, Action::show}};
        }
    }
    // Must come before place(), which measures the buttons now in m_buttons.
    setButtons(buttons);
    place();
    update();
}

void AskContent::setButtons(const QList<std::pair<QString, Action>>& buttons)
{
    // The same buttons stay, so one under the pointer keeps its hover.
    bool same = buttons.size() == m_buttons.size();
    // Titles and actions are compared position by position, so a mere change of order also makes
    // new buttons.
    for (int i = 0; same && i < buttons.size(); ++i)
        same = m_buttons[i].first->text() == buttons[i].first && m_buttons[i].second == buttons[i].second;
    if (same)
        return;
    for (const auto& [button, action] : std::as_const(m_buttons))
        button->deleteLater(); // may be the one being clicked
    // Cleared at once, although the old widgets live until the event loop deletes them, so that
    // place() no longer counts them.
    m_buttons.clear();
    for (int i = 0; i < buttons.size(); ++i) {
        const auto [title, action] = buttons[i];
        // The last is the one the prompt suggests: Allow, Review or the show button.
        const bool primary = i == buttons.size() - 1;
        auto* button = new AlertButton(title, primary, this);
        connect(button, &AlertButton::clicked, this, [this, action = action] { run(action); });
        // A child added to a parent that is already visible stays hidden until it is shown.
        button->show();
        m_buttons.append({button, action});
    }
}

void AskContent::run(Action action)
{
    if (!m_claude || !m_session)
        return;
    // A copy, because a call below may change the store, and rebuild() would then overwrite
    // m_session while it is in use.
    const ClaudeSession shown = *m_session; // the request the user saw
    switch (action) {
    case Action::deny: m_claude->answer(shown, shown.heldID, false); break;
    case Action::allow: m_claude->answer(shown, shown.heldID, true); break;
    case Action::review:
        m_model.setTab(NotchTab::claude);
        m_model.open();
        break;
    case Action::later: m_claude->putAside(shown.id); break;
    case Action::show: m_claude->showHost(shown); break;
    }
}

QString AskContent::shownRequest() const
{
    // Cut to the rectangle that place() computed, so the result is up to date only after it has
    // run.
    return QFontMetricsF(requestFont()).elidedText(m_request, Qt::ElideMiddle, m_requestRect.width());
}

QStringList AskContent::buttonTitles() const
{
    QStringList titles;
    for (const auto& [button, action] : m_buttons)
        titles.append(button->text());
    return titles;
}

// Gives the first button with this title, or null when none has it.
AlertButton* AskContent::button(const QString& title) const
{
    for (const auto& [button, action] : m_buttons) {
        if (button->text() == title)
            return button;
    }
    return nullptr;
}

void AskContent::place()
{
    // Held at 0 so that a widget narrower than its two margins yields no negative widths.
    const double inner = std::max(0.0, width() - 2 * kSide);
    const double centre = width() / 2.0;

    // From the bottom up: the request row, then the header row; the space above lies behind
    // the camera housing.
    double buttonsWidth = 0;
    double buttonHeight = 0;
    for (const auto& [button, action] : std::as_const(m_buttons)) {
        buttonsWidth += button->width();
        buttonHeight = std::max(buttonHeight, double(button->height()));
    }
    if (m_buttons.size() > 1)
        buttonsWidth += kButtonSpacing * (m_buttons.size() - 1);
    const double gap = m_buttons.isEmpty() ? 0 : kRequestSpacing;
    // The buttons keep their size and the request gives way. With inner 300, buttons of 50 and 54
    // plus 6 between them take 110, the gap 10, and the request at most 180.
    const double requestWidth =
        std::min(LiveActivity::measure(m_request, requestFont()), std::max(0.0, inner - buttonsWidth - gap));
    const double requestRowHeight = std::max(lineHeight(requestFont()), buttonHeight);
    const double requestTop = height() - kBottom - requestRowHeight;
    // Request, gap and buttons are centred as one group: in that example they fill 300 points and
    // start 150 left of the centre.
    double x = centre - (requestWidth + gap + buttonsWidth) / 2;
    m_requestRect = QRectF(x, requestTop, requestWidth, requestRowHeight);
    x += requestWidth + gap;
    for (const auto& [button, action] : std::as_const(m_buttons)) {
        // Widgets sit on whole coordinates, so only the position is rounded; x keeps its fraction
        // and rounding errors do not add up from button to button.
        button->move(int(std::round(x)), int(std::round(requestTop + (requestRowHeight - button->height()) / 2)));
        x += button->width() + kButtonSpacing;
    }

    const double headerRowHeight = std::max(lineHeight(headerFont()), double(m_orb->height()));
    const double headerTop = requestTop - kRowSpacing - headerRowHeight;
    // The orb keeps its width and the header text takes what is left, cut at its end when painted.
    const double headerWidth = std::min(LiveActivity::measure(m_header, headerFont()),
                                        std::max(0.0, inner - m_orb->width() - kHeaderSpacing));
    x = centre - (m_orb->width() + kHeaderSpacing + headerWidth) / 2;
    m_orb->move(int(std::round(x)), int(std::round(headerTop + (headerRowHeight - m_orb->height()) / 2)));
    m_headerRect = QRectF(x + m_orb->width() + kHeaderSpacing, headerTop, headerWidth, headerRowHeight);
}

void AskContent::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only the layout follows the widget's size; texts and buttons depend on settledWidth() and
    // stay as they are.
    place();
}

void AskContent::mousePressEvent(QMouseEvent* event)
{
    // A click on the prompt off its buttons opens the panel, on the agents tab.
    if (event->button() == Qt::LeftButton)
        m_model.open();
    // Accepted for the other mouse buttons too, so no press travels on to the parent widget.
    event->accept();
}

void AskContent::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(headerFont());
    painter.setPen(Palette::mute());
    const QFontMetricsF header(headerFont());
    painter.drawText(m_headerRect, Qt::AlignLeft | Qt::AlignVCenter,
                     header.elidedText(m_header, Qt::ElideRight, m_headerRect.width()));
    painter.setFont(requestFont());
    painter.setPen(Palette::text());
    painter.drawText(m_requestRect, Qt::AlignLeft | Qt::AlignVCenter, shownRequest());
}
