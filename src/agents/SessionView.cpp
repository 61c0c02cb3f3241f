/*
 * Puts the session list beside the detail of one session and keeps both in step with the store.
 * Callers drive it from outside: refreshSessions() and refreshFeed() pass on store changes, and
 * showSession() picks the session that the list marks and the header, banner and feed show. A
 * click in the list is only passed on as sessionClicked; the detail does not change until
 * showSession() is called. updateFeedFace() runs after each step that can change the number of
 * feed lines.
 */
#include "agents/SessionView.h"

#include "agents/AskBanner.h"
#include "agents/ClaudeStore.h"
#include "agents/EventRow.h"
#include "agents/FeedModel.h"
#include "agents/HookError.h"
#include "agents/ListLook.h"
#include "agents/SessionList.h"
#include "agents/SessionListModel.h"
#include "ui/ElidedLabel.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

// Members are initialised in the order the class declares them, so m_sessions must stay declared
// before m_list, which takes it by reference. Models and delegates get this widget as parent
// because a view does not take ownership of either.
SessionView::SessionView(ClaudeStore& store, Clock& clock, QWidget* parent)
    : QWidget(parent), m_store(store), m_sessions(new SessionListModel(store, this)),
      m_feed(new FeedModel(store, this)), m_list(new SessionList(*m_sessions, clock, this)),
      m_header(new ElidedLabel(Theme::font(12, QFont::Medium), Qt::ElideMiddle, this)),
      m_banner(new AskBanner(store, clock, this)), m_feedList(new QListView(this)),
      m_eventRow(new EventRow(clock, this)), m_empty(new QLabel(QStringLiteral("Nothing yet."), this)),
      m_detail(new QVBoxLayout)
{
    setObjectName(QStringLiteral("SessionView"));
    m_header->setObjectName(QStringLiteral("header"));
    m_header->setColor(Theme::faint());

    m_feedList->setObjectName(QStringLiteral("feed"));
    m_feedList->setModel(m_feed);
    m_feedList->setItemDelegate(m_eventRow);
    ListLook::apply(*m_feedList);

    m_empty->setObjectName(QStringLiteral("nothing"));
    m_empty->setFont(Theme::font(13));
    m_empty->setContentsMargins(0, 5, 0, 5);
    QPalette colours = m_empty->palette();
    colours.setColor(QPalette::WindowText, Theme::faint());
    m_empty->setPalette(colours);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);
    m_list->setFixedWidth(kListWidth);
    row->addWidget(m_list);
    m_detail->setContentsMargins(0, 0, 0, 0);
    m_detail->setSpacing(8);
    m_detail->addWidget(m_header);
    m_detail->addWidget(m_banner);
    m_detail->addWidget(m_feedList, 1);
    m_detail->addWidget(m_empty);
    // Must stay the last item of the layout: updateFeedFace() finds it by its position.
    m_detail->addStretch(0);
    row->addLayout(m_detail, 1);

    connect(m_list, &SessionList::sessionClicked, this, &SessionView::sessionClicked);
    m_banner->hide();
    updateFeedFace();
}

QString SessionView::headerText(const std::optional<ClaudeSession>& session)
{
    if (!session)
        return {};
    // A session without a folder shows its name alone, with no separator.
    if (session->folder.isEmpty())
        return session->name();
    return session->name() + QStringLiteral("  \u00B7  ") + HookError::abbreviated(session->folder);
}

void SessionView::refreshSessions()
{
    m_sessions->refresh();
}

void SessionView::refreshFeed()
{
    m_feed->refresh();
    updateFeedFace();
}

void SessionView::showSession(const std::optional<ClaudeSession>& current)
{
    m_sessions->setCurrentId(current ? current->id : QString());
    m_header->setText(headerText(current));
    const bool asking = current && current->status == ClaudeSession::Status::asking;
    // The banner is filled before it is shown, so it does not appear with an earlier session's
    // request. For a session that is not asking it is only hidden.
    if (asking)
        m_banner->setSession(*current);
    m_banner->setVisible(asking);
    // The feed switches first, since updateFeedFace() decides by its row count.
    m_feed->showSession(current ? current->id : QString());
    updateFeedFace();
    // Every change of the store draws the rows again, so their ages are those of now.
    m_list->viewport()->update();
    m_feedList->viewport()->update();
}

void SessionView::updateFeedFace()
{
    const bool empty = m_feed->rowCount() == 0;
    m_feedList->setVisible(!empty);
    m_empty->setVisible(empty);
    // Without lines the free room stays below "Nothing yet.".
    m_detail->setStretch(m_detail->count() - 1, empty ? 1 : 0);
}
