/*
 * Shows that a session is waiting for permission and passes the user's choice to the store.
 * setSession() picks one of two faces: the full request with Deny and Allow when the store can
 * answer it, otherwise the short request with at most one button, which calls the store's
 * showHost(). Between calls the banner keeps ids rather than the session, so a click looks the
 * session up again.
 */
#include "agents/AskBanner.h"

#include "agents/ClaudeStore.h"
#include "agents/RequestText.h"
#include "ui/Orb.h"
#include "ui/PillButton.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

AskBanner::AskBanner(ClaudeStore& store, Clock& clock, QWidget* parent)
    : QWidget(parent), m_store(store), m_orb(new Orb(true, clock, this)), m_heading(new QLabel(this)),
      m_request(new RequestText(this)),
      m_deny(new PillButton(QStringLiteral("Deny"), false, [this] { answer(false); }, this)),
      m_allow(new PillButton(QStringLiteral("Allow"), true, [this] { answer(true); }, this)),
      m_host(new PillButton(QString(), true, [this] { showHost(); }, this))
{
    setObjectName(QStringLiteral("AskBanner"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_deny->setObjectName(QStringLiteral("deny"));
    m_allow->setObjectName(QStringLiteral("allow"));
    m_host->setObjectName(QStringLiteral("host"));

    m_heading->setObjectName(QStringLiteral("heading"));
    // Keeps Qt from reading anything in the heading as markup.
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setFont(Theme::font(12));
    QPalette colours = m_heading->palette();
    colours.setColor(QPalette::WindowText, Theme::mute());
    m_heading->setPalette(colours);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kSideMargin, kTopMargin, kSideMargin, kTopMargin);
    row->setSpacing(10);
    auto* mark = new QVBoxLayout;
    mark->setContentsMargins(0, 2, 0, 0);
    mark->addWidget(m_orb);
    mark->addStretch(1);
    row->addLayout(mark);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(m_heading);
    column->addWidget(m_request);
    column->addStretch(1);
    row->addLayout(column, 1);
    // The flexible space before the buttons keeps the row's spacing on its far side too.
    row->addSpacing(10);
    // All three stay in the row for good; a hidden widget takes no room in a layout, so
    // setSession() only switches their visibility.
    for (PillButton* button : {m_deny, m_allow, m_host})
        row->addWidget(button, 0, Qt::AlignTop);
}

bool AskBanner::answerable(const ClaudeStore& store, const ClaudeSession& session)
{
    // The full text is required as well, so Allow is never offered for a request the banner cannot
    // show in full.
    return store.answerable().contains(session.id) && !session.fullRequest.isEmpty();
}

void AskBanner::setSession(const ClaudeSession& session)
{
    m_session = session.id;
    m_answers = answerable(m_store, session);
    // Deny and Allow answer the request whose text this is, whatever arrives before the click.
    m_heldID = m_answers ? session.heldID : std::nullopt;
    const QString agent = Agents::shortName(session.agent);
    m_heading->setText(m_answers ? agent + QStringLiteral(" wants to:")
                                 : agent + QStringLiteral(" is waiting for your permission"));
    m_request->setRequest(m_answers ? session.fullRequest : session.request);
    m_deny->setVisible(m_answers);
    m_allow->setVisible(m_answers);
    // Asked for only when the request cannot be answered here, so the host button never appears
    // beside Deny and Allow. Without a title the button stays hidden.
    const std::optional<QString> title = m_answers ? std::nullopt : m_store.showTitle(session);
    if (title)
        m_host->setText(*title);
    m_host->setVisible(title.has_value());
}

void AskBanner::answer(bool allow)
{
    // The session may have left the store since it was shown. An empty one with just the id then
    // stands in, and the answer still goes out with the held id remembered from setSession().
    ClaudeSession session = m_store.session(m_session).value_or(ClaudeSession());
    session.id = m_session;
    m_store.answer(session, m_heldID, allow);
}

void AskBanner::showHost()
{
    if (const std::optional<ClaudeSession> session = m_store.session(m_session))
        m_store.showHost(*session);
}

void AskBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = Palette::warn();
    fill.setAlphaF(0.08f);
    QColor edge = Palette::warn();
    edge.setAlphaF(0.3f);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    painter.fillPath(outline, fill);
    // The line lies inside the edge.
    QPainterPath inner;
    // A one-pixel pen is centred on its path, so a path 0.5 inside covers the pixels from 0 to 1
    // and nothing is clipped. The radius shrinks by the same 0.5 to keep the corners concentric
    // with the fill.
    inner.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5, kRadius - 0.5);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(inner);
}
