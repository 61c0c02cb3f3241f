/*
 * Builds the clipboard tab and turns keys, clicks, shortcuts and menu entries into changes of
 * m_state or calls on the store. When the store reports new clips, the list model is refreshed and
 * listChanged() brings headers, pick bar, empty text, quick keys, name field and size back in
 * line. A new query takes the same path. Positions count clips, while rows also count section
 * headers, so m_list converts between them before the view is asked for anything. Changes of
 * m_state alone reach the screen through repaintRows().
 */
#include "clipboard/ClipboardPane.h"

#include "clipboard/ClipDelegate.h"
#include "clipboard/ClipField.h"
#include "clipboard/ClipListView.h"
#include "clipboard/ClipSearchBar.h"
#include "clipboard/ClipThumbs.h"
#include "clipboard/ClipboardStore.h"
#include "clipboard/PausedNotice.h"
#include "clipboard/PickBar.h"
#include "notch/NotchModel.h"
#include "ui/Theme.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Used by the column layout and again by sizeHint(), which adds up the height by hand, so both
// must use the same value.
constexpr int kSpacing = 8;
constexpr int kEmptyTop = 14;

// Qt gives the main key and the keypad key different codes.
bool isReturn(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// One press can come here twice, first as ShortcutOverride and then as KeyPress, so what callers
// do on Escape must bear repeating. The type is tested first because only then is the cast to
// QKeyEvent valid.
bool isEscape(QEvent* event)
{
    return (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
           static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
}

} // namespace

// The order matters: the view needs the list and the delegate, the name field needs the view's
// viewport, and listChanged() at the end needs all of them. Without a set of thumbnails passed in,
// the shared one is used.
ClipboardPane::ClipboardPane(ClipboardStore& store, NotchModel& model, Clock& clock, QWidget* parent,
                             ClipThumbs* thumbs)
    : QWidget(parent), m_store(store), m_model(model), m_clock(clock),
      m_thumbs(thumbs ? *thumbs : ClipThumbs::shared()), m_list(std::make_unique<ClipListModel>(store))
{
    setObjectName(QStringLiteral("pane-clipboard"));
    setAttribute(Qt::WA_TranslucentBackground);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);

    m_searchBar = new ClipSearchBar(store.privacy(), this);
    column->addWidget(m_searchBar);
    m_notice = new PausedNotice(store.privacy(), this);
    column->addWidget(m_notice);
    m_pickBar = new PickBar({.selectAll =
                                 [this] {
                                     // Rows are filtered in portions, so without this only the
                                     // clips loaded so far would be picked.
                                     m_list->fetchAll();
                                     m_state.picked.clear();
                                     for (qsizetype i = 0; i < m_list->visibleCount(); ++i)
                                         m_state.picked.insert(m_list->clip(i).id);
                                     updatePickBar();
                                 },
                             .unselectAll =
                                 [this] {
                                     m_state.picked.clear();
                                     updatePickBar();
                                 },
                             .remove =
                                 [this] {
                                     QList<Clip> chosen;
                                     // Goes through the visible list, not the picked ids: a clip
                                     // picked earlier but hidden by the present search is not
                                     // deleted. Endpicking then forgets it.
                                     for (const Clip& clip : m_list->visibleClips()) {
                                         if (m_state.picked.contains(clip.id))
                                             chosen.append(clip);
                                     }
                                     m_store.removeAll(chosen);
                                     endPicking();
                                 },
                             .done = [this] { endPicking(); }},
                            this);
    // Stays hidden until startPicking() shows it.
    m_pickBar->hide();
    column->addWidget(m_pickBar);

    m_delegate = new ClipDelegate(m_state, m_thumbs, m_clock, this);
    m_view = new ClipListView(*m_list, *m_delegate, this);
    column->addWidget(m_view, 1);
    m_empty = new QLabel(this);
    m_empty->setObjectName(QStringLiteral("emptyText"));
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setFont(Theme::font(13));
    m_empty->setContentsMargins(0, kEmptyTop, 0, 0);
    m_empty->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_empty->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::faint().name()));
    column->addWidget(m_empty);
    column->addStretch(0);

    // A child of the viewport, so the rectangles of visualRect() fit it without conversion and it
    // is deleted together with the view.
    m_nameField = new ClipField(Theme::font(13, QFont::Medium), QStringLiteral("Name it, then press Return"),
                                m_view->viewport());
    m_nameField->setObjectName(QStringLiteral("nameField"));
    m_nameField->hide();

    // The pane sees the events of both fields before the fields do; eventFilter() tells them
    // apart.
    searchField()->installEventFilter(this);
    m_nameField->installEventFilter(this);
    connect(searchField(), &QLineEdit::textChanged, this, &ClipboardPane::queryChanged);
    connect(&m_store, &ClipboardStore::clipsChanged, this, &ClipboardPane::historyChanged);
    // More rows as the list scrolls down (or a key moves past the last one).
    connect(m_list.get(), &QAbstractItemModel::rowsInserted, this, &ClipboardPane::rowsAdded);
    // The notice adds to sizeHint(), so the parent layout has to ask again.
    connect(&m_store.privacy(), &ClipboardPrivacy::pausedChanged, this, [this] { updateGeometry(); });
    connect(m_delegate, &ClipDelegate::clicked, this, &ClipboardPane::rowClicked);
    connect(m_delegate, &ClipDelegate::starClicked, this, [this](qsizetype position) {
        if (position >= 0 && position < m_list->visibleCount())
            m_store.toggleSaved(m_list->clip(position));
    });
    // Scrolling or resizing moves the row under the open name field, which has to follow it.
    connect(m_view, &ClipListView::rowsMoved, this, &ClipboardPane::placeNameField);
    connect(m_view, &QWidget::customContextMenuRequested, this, &ClipboardPane::showMenu);
    // The id sent with the signal is dropped, as the overload without arguments is chosen: the
    // whole viewport is repainted, whichever clip the picture belongs to.
    connect(&m_thumbs, &ClipThumbs::arrived, m_view->viewport(), qOverload<>(&QWidget::update));

    connect(&m_model, &NotchModel::keyFocusChanged, this, &ClipboardPane::takeFocus);
    // Any state but open ends picking and withdraws an unanswered "Clear" question, so the tab is
    // plain when the notch opens again. Headers are updated here as well because endPicking()
    // returns early when nothing was being picked.
    connect(&m_model, &NotchModel::stateChanged, this, [this] {
        if (m_model.state() == NotchState::open)
            return;
        endPicking();
        m_clearAsked.reset();
        updateHeaders();
    });
    // Typing can be ended from outside this pane; the name field then closes without renaming.
    connect(&m_model, &NotchModel::typingChanged, this, [this] {
        if (!m_model.typing() && m_state.naming)
            endNaming();
    });

    // Must come before listChanged(), which enables or disables the keys made here.
    buildShortcuts();
    listChanged();
}

ClipboardPane::~ClipboardPane()
{
    // The timers refer to this pane; the list's rows to the model.
    m_timers.clear();
    // Child widgets are deleted by the QWidget destructor, after the members. Left to that, the
    // view would outlive m_list, the model it shows. Deleting it here also takes it off the
    // parent's list of children, so it is not deleted twice.
    delete m_view;
}

ClipField* ClipboardPane::searchField() const
{
    return m_searchBar->field();
}

void ClipboardPane::buildShortcuts()
{
    // Keys count from 1 and positions from 0: Alt+1 calls copy(0) and Alt+9 calls copy(8). The
    // same shift applies to the index in m_quickKeys.
    for (int k = 1; k <= kQuickKeys; ++k) {
        auto* key = new QShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_0 + k)), this);
        connect(key, &QShortcut::activated, this, [this, k] { copy(k - 1); });
        m_quickKeys.append(key);
    }
    auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    connect(save, &QShortcut::activated, this, [this] {
        // The selection is a bare index and can lie past the end after clips were removed, so it
        // is checked before use.
        if (m_state.selected && *m_state.selected < m_list->visibleCount())
            m_store.toggleSaved(m_list->clip(*m_state.selected));
    });
}

// Numbers outside 1 to 9, such as 0 or 10, give false and never reach the list of keys.
bool ClipboardPane::quickKeyEnabled(int k) const
{
    return k >= 1 && k <= m_quickKeys.size() && m_quickKeys.at(k - 1)->isEnabled();
}

// Sums the parts that show now: search bar, then the spacing plus the height of each further part.
// With the notice and the pick bar both up, two spacings and two bar heights come on top of the
// list. Whatever changes one of these must call updateGeometry().
QSize ClipboardPane::sizeHint() const
{
    int height = ClipSearchBar::kHeight;
    if (m_store.privacy().paused())
        height += kSpacing + PausedNotice::kHeight;
    if (m_state.picking)
        height += kSpacing + PickBar::kHeight;
    // The empty text stands in the list's place, so only one of the two heights counts.
    height += kSpacing + (m_list->visibleCount() == 0 ? m_empty->sizeHint().height() : m_list->contentHeight());
    return {layout()->sizeHint().width(), height};
}

// Lets the parent squeeze the pane to the search bar alone, well under its sizeHint().
QSize ClipboardPane::minimumSizeHint() const
{
    return {0, ClipSearchBar::kHeight};
}

// Only the first show looks for a focus request made before this pane existed; later requests
// arrive through keyFocusChanged.
void ClipboardPane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        takeFocus();
    }
}

void ClipboardPane::takeFocus()
{
    if (m_model.keyFocus() != NotchModel::KeyFocus::clipSearch)
        return;
    // The request is used up before the focus moves, so it is answered once. If this raises
    // keyFocusChanged, the nested call finds no request and returns at the test above.
    m_model.setKeyFocus(std::nullopt);
    // On the next turn, once the freshly opened panel has become the key window.
    QTimer::singleShot(0, searchField(), [field = searchField()] { field->setFocus(Qt::OtherFocusReason); });
}

// The selection and the "Clear" question both refer to the former result, so they are dropped
// before listChanged() redraws the headers.
void ClipboardPane::queryChanged(const QString& query)
{
    m_list->setQuery(query);
    m_state.selected.reset();
    m_clearAsked.reset();
    listChanged();
    m_view->scrollToTop();
}

// Unlike a new query, this keeps the selection, the picks and an open "Clear" question, whose
// title is counted anew by updateHeaders().
void ClipboardPane::historyChanged()
{
    m_list->refresh();
    listChanged();
}

// Run after every change of the result. It repeats safely, as each step works from the present
// list and state and not from what changed.
void ClipboardPane::listChanged()
{
    updateHeaders();
    updatePickBar();
    updateEmpty();
    updateQuickKeys();
    if (m_state.naming && m_list->rowOf(*m_state.naming) < 0) {
        // The clip being named is gone: the keyboard goes back to the notch.
        if (m_model.typing())
            m_model.setTyping(false);
        // Still needed when typing was already off. If setTyping(false) has ended the naming
        // through typingChanged, this call does nothing.
        endNaming();
    }
    // The selection stays an index; whatever clip is there now is kept in view.
    if (m_state.selected && *m_state.selected < m_list->visibleCount())
        m_view->scrollTo(m_list->index(m_list->row(*m_state.selected)));
    // After the scrolling above, since the field's place depends on where the row is now.
    placeNameField();
    updateGeometry();
}

// Further rows of the same result: the selection, the headers' actions and the empty text stay as
// they are, so less is updated than in listChanged().
void ClipboardPane::rowsAdded()
{
    updatePickBar();
    updateQuickKeys();
    updateGeometry();
}

// With three clips, Alt+1 to Alt+3 are enabled and Alt+4 to Alt+9 are not.
void ClipboardPane::updateQuickKeys()
{
    for (int k = 1; k <= m_quickKeys.size(); ++k)
        m_quickKeys.at(k - 1)->setEnabled(k <= m_list->visibleCount());
}

// Three cases: while picking, neither section has actions; while "Clear" is being asked, the
// recent section has the question and "Cancel"; otherwise it has "Clear", and "Select" goes to the
// saved section if that has clips, else to the recent one.
void ClipboardPane::updateHeaders()
{
    const auto action = [this](const QString& title, std::optional<QColor> tint, void (ClipboardPane::*run)()) {
        return SectionLabel::Action{title, std::move(tint), [this, run] { (this->*run)(); }};
    };
    QList<SectionLabel::Action> saved;
    QList<SectionLabel::Action> recent;
    if (!m_state.picking) {
        if (!m_clearAsked) {
            (m_list->savedCount() > 0 ? saved : recent)
                .append(action(QStringLiteral("Select"), std::nullopt, &ClipboardPane::startPicking));
        }
        if (m_clearAsked) {
            recent.append(action(clearTitle(), Theme::danger(), &ClipboardPane::confirmClear));
            recent.append(SectionLabel::Action{QStringLiteral("Cancel"), std::nullopt, [this] {
                                                   m_clearAsked.reset();
                                                   updateHeaders();
                                               }});
        } else {
            recent.append(action(QStringLiteral("Clear"), std::nullopt, &ClipboardPane::askClear));
        }
    }
    // Set even when empty, as that is what takes the former actions away.
    m_list->setActions(ClipListModel::Section::saved, saved);
    m_list->setActions(ClipListModel::Section::recent, recent);
}

// Five recent clips give "Clear 5 items?", one gives "Clear 1 item?", and three under a search
// give "Clear 3 matching?".
QString ClipboardPane::clearTitle() const
{
    const qsizetype n = m_list->recentCount();
    QString word;
    if (!m_list->query().isEmpty())
        word = QStringLiteral("matching");
    else
        word = n == 1 ? QStringLiteral("item") : QStringLiteral("items");
    return QStringLiteral("Clear %1 %2?").arg(n).arg(word);
}

void ClipboardPane::updatePickBar()
{
    if (!m_state.picking)
        return;
    // What is picked counts over the whole visible list.
    m_list->fetchAll();
    // Counted clip by clip, because the set can hold ids that the search hides. With four picked
    // and three clips visible, two of them picked, the bar gets 2 and "not all".
    qsizetype picked = 0;
    for (qsizetype i = 0; i < m_list->visibleCount(); ++i) {
        if (m_state.picked.contains(m_list->clip(i).id))
            ++picked;
    }
    // Without the first test an empty list would count as fully picked, since 0 equals 0.
    m_pickBar->setCount(picked, m_list->visibleCount() > 0 && picked == m_list->visibleCount());
}

// Exactly one of the label and the view is visible. The second text holds because submit() records
// the query when no clip is selected.
void ClipboardPane::updateEmpty()
{
    const bool empty = m_list->visibleCount() == 0;
    m_empty->setText(m_list->query().isEmpty() ? QStringLiteral("Copy something and it shows up here.")
                                               : QStringLiteral("Nothing matches. Press Return to save it."));
    m_empty->setVisible(empty);
    m_view->setVisible(!empty);
}

// For changes of m_state, which the model does not hold and so cannot announce.
void ClipboardPane::repaintRows()
{
    m_view->viewport()->update();
}

void ClipboardPane::move(int step)
{
    // No selection counts as -1: Down then gives 0, the first clip, and Up from the first clip
    // gives -1, which clears the selection below.
    const qsizetype next = (m_state.selected ? *m_state.selected : -1) + step;
    // Past the rows filtered so far: the filter goes on, so the last clip is the real last one.
    while (next >= m_list->visibleCount() && m_list->canFetchMore(QModelIndex()))
        m_list->fetchMore(QModelIndex());
    const qsizetype count = m_list->visibleCount();
    if (count == 0)
        return;
    // The far end does not wrap: with five clips and the last one selected, Down gives 5 and is
    // held at 4.
    if (next < 0)
        m_state.selected.reset();
    else
        m_state.selected = std::min(next, count - 1);
    if (m_state.selected)
        m_view->scrollTo(m_list->index(m_list->row(*m_state.selected)));
    repaintRows();
}

// Return copies the selected clip if there is one; otherwise the typed text itself becomes a clip.
// A query of blanks only does nothing.
void ClipboardPane::submit()
{
    if (m_state.selected && *m_state.selected < m_list->visibleCount()) {
        copy(*m_state.selected);
        return;
    }
    const QString text = m_list->query().trimmed();
    if (text.isEmpty())
        return;
    m_store.record(text, true);
    // Raises textChanged, so queryChanged() brings back the unfiltered list.
    searchField()->clear();
}

// The way for Return and the Alt keys. It marks one clip at a time as flashed, where copyIt()
// marks a set.
void ClipboardPane::copy(qsizetype position)
{
    if (position < 0 || position >= m_list->visibleCount())
        return;
    // Held by value, so a change of the history during the store's copy cannot alter it.
    const Clip clip = m_list->clip(position);
    // Nothing was copied (the picture or the files have gone): nothing to confirm.
    if (!m_store.copy(clip))
        return;
    const QUuid id = clip.id;
    m_state.flashed = id;
    // The id is compared because a later copy may have taken over the flash: when B is copied half
    // a second after A, A's timer finds B and leaves it alone.
    after(kFlash, [this, id] {
        if (m_state.flashed == id) {
            m_state.flashed.reset();
            repaintRows();
        }
    });
    repaintRows();
}

// The way for clicks and the menu. Ids are collected in a set, so several rows can show "Copied"
// at once.
void ClipboardPane::copyIt(const Clip& clip)
{
    if (!m_store.copy(clip))
        return;
    const QUuid id = clip.id;
    m_state.copied.insert(id);
    // Each click has its own timer; the first to end hides "Copied".
    after(kFlash, [this, id] {
        m_state.copied.remove(id);
        repaintRows();
    });
    repaintRows();
}

// A click picks or unpicks while picking and copies otherwise.
void ClipboardPane::rowClicked(qsizetype position)
{
    if (position < 0 || position >= m_list->visibleCount())
        return;
    const Clip clip = m_list->clip(position);
    if (m_state.picking)
        toggle(clip.id);
    else
        copyIt(clip);
}

void ClipboardPane::toggle(const QUuid& id)
{
    // remove() returns false when the id was not in the set, which is the case where it has to be
    // added.
    if (!m_state.picked.remove(id))
        m_state.picked.insert(id);
    updatePickBar();
    repaintRows();
}

void ClipboardPane::startPicking()
{
    // Set before the calls below: updatePickBar() does nothing and updateHeaders() keeps its
    // actions while this is false.
    m_state.picking = true;
    m_state.picked.clear();
    m_pickBar->show();
    updatePickBar();
    updateHeaders();
    repaintRows();
    updateGeometry();
}

// Called from Escape, the pick bar and the closing notch, often with no picking going on; then it
// stops before touching any widget.
void ClipboardPane::endPicking()
{
    const bool was = m_state.picking;
    m_state.picking = false;
    m_state.picked.clear();
    if (!was)
        return;
    m_pickBar->hide();
    updateHeaders();
    repaintRows();
    updateGeometry();
}

void ClipboardPane::askClear()
{
    // Each question gets its own number. Asked at 0 s, cancelled and asked again at 3 s, the first
    // timer finds number 2 at 5 s and does nothing; the second withdraws the question at 8 s.
    const quint64 stamp = ++m_clearStamp;
    m_clearAsked = stamp;
    after(kClearConfirmation, [this, stamp] {
        // Only its own question: a newer "Clear" keeps its full five seconds.
        if (m_clearAsked == stamp) {
            m_clearAsked.reset();
            updateHeaders();
        }
    });
    updateHeaders();
}

void ClipboardPane::confirmClear()
{
    m_store.removeAll(m_list->recentClips());
    // The question's timer is still running; it finds no matching number later and does nothing.
    m_clearAsked.reset();
    updateHeaders();
}

void ClipboardPane::showMenu(const QPoint& at)
{
    const QModelIndex index = m_view->indexAt(at);
    // Headers have no clip behind them, and the menu stays away while clicks are used for picking.
    if (!index.isValid() || m_list->header(index.row()) || m_state.picking)
        return;
    const Clip& clip = m_list->clip(m_list->position(index.row()));
    // popup() below returns at once, so the history can change while the menu is open. The entries
    // therefore keep the id and look the clip up when chosen; if it has gone, they do nothing.
    const QUuid id = clip.id;
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Each entry acts on the clip as it is when chosen.
    const auto entry = [this, menu, id](const QString& title, std::function<void(const Clip&)> run) {
        return menu->addAction(title, this, [this, id, run = std::move(run)] {
            if (const std::optional<Clip> current = clipWithId(id))
                run(*current);
        });
    };
    entry(QStringLiteral("Copy"), [this](const Clip& current) { copyIt(current); });
    if (clip.name) {
        entry(QStringLiteral("Rename\u2026"), [this](const Clip& current) { startNaming(current.id); });
        entry(QStringLiteral("Remove name"), [this](const Clip& current) { m_store.rename(current, QString()); });
    } else {
        entry(QStringLiteral("Name\u2026"), [this](const Clip& current) { startNaming(current.id); });
    }
    entry(clip.saved ? QStringLiteral("Remove from Saved for later") : QStringLiteral("Save for later"),
          [this](const Clip& current) { m_store.toggleSaved(current); });
    menu->addSeparator();
    entry(QStringLiteral("Delete"), [this](const Clip& current) { m_store.removeAll({current}); });
    // The point is in the viewport's coordinates, as for indexAt() above, so the viewport has to
    // convert it.
    menu->popup(m_view->viewport()->mapToGlobal(at));
}

void ClipboardPane::startNaming(const QUuid& id)
{
    const std::optional<Clip> clip = clipWithId(id);
    // The clip must be in the history and also have a row under the present search, as the field
    // is laid over that row.
    if (!clip || m_list->rowOf(id) < 0)
        return;
    m_state.naming = id;
    m_nameField->setText(clip->name.value_or(QString()));
    m_model.setTyping(true);
    m_model.takeKeyboard();
    // Scrolled first, because placeNameField() measures the row where it stands now.
    m_view->scrollTo(m_list->index(m_list->rowOf(id)));
    placeNameField();
    m_nameField->show();
    repaintRows();
    // The focus moves on the next turn of the event loop; by then the naming may be over, hence
    // the test.
    QTimer::singleShot(0, m_nameField, [this] {
        if (m_state.naming)
            m_nameField->setFocus(Qt::OtherFocusReason);
    });
}

void ClipboardPane::commitName()
{
    if (!m_state.naming)
        return;
    // Before setTyping(false), whose signal can run endNaming() and so clear the id needed here.
    if (const std::optional<Clip> clip = clipWithId(*m_state.naming))
        m_store.rename(*clip, m_nameField->text());
    if (m_model.typing())
        m_model.setTyping(false);
    endNaming();
}

// Closes the field and nothing more: renaming and switching typing off are up to the caller. A
// second call is harmless.
void ClipboardPane::endNaming()
{
    if (!m_state.naming)
        return;
    // Cleared before hiding, so that the FocusOut caused by hiding the field is ignored in
    // nameKey().
    m_state.naming.reset();
    m_nameField->hide();
    repaintRows();
}

void ClipboardPane::placeNameField()
{
    if (!m_state.naming)
        return;
    const int row = m_list->rowOf(*m_state.naming);
    if (row < 0)
        return;
    const QModelIndex index = m_list->index(row);
    const QRectF rect = m_view->visualRect(index);
    // The delegate lays out the row as it does for drawing, so the field lands where the name is
    // painted.
    const QRectF name = m_delegate->row(index, false).layout(rect).name;
    const int height = m_nameField->sizeHint().height();
    // Centred on the name's height: with the centre at 40 and a field 21 high, the top is 29.5
    // before rounding. Dividing by 2.0 keeps that half.
    m_nameField->setGeometry(QRectF(name.left(), name.center().y() - height / 2.0, name.width(), height).toRect());
}

// True keeps the event from the field; false lets it go on as usual.
bool ClipboardPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == searchField())
        return searchKey(event);
    if (watched == m_nameField)
        return nameKey(event);
    return QWidget::eventFilter(watched, event);
}

bool ClipboardPane::searchKey(QEvent* event)
{
    // Escape also reaches the panel, which closes the notch.
    if (isEscape(event)) {
        endPicking();
        return false;
    }
    // Key codes are read only from real presses; focus, paint and other events pass through here
    // too.
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    // Taken from the field, so the arrows move the selection in the list while the typing focus
    // stays here.
    case Qt::Key_Down: move(1); return true;
    case Qt::Key_Up: move(-1); return true;
    default: break;
    }
    if (isReturn(key->key())) {
        submit();
        return true;
    }
    return false;
}

bool ClipboardPane::nameKey(QEvent* event)
{
    if (isEscape(event)) {
        // The name stays as it was.
        if (m_model.typing())
            m_model.setTyping(false);
        endNaming();
        return false;
    }
    if (event->type() == QEvent::KeyPress && isReturn(static_cast<QKeyEvent*>(event)->key())) {
        commitName();
        return true;
    }
    // The focus went elsewhere: switching typing off ends the naming through typingChanged, and
    // the typed name is not stored.
    if (event->type() == QEvent::FocusOut && m_state.naming && m_model.typing())
        m_model.setTyping(false);
    return false;
}

// Searches the whole history and not the filtered list, so a clip hidden by the search is still
// found. Returns a copy, which stays valid when the store changes.
std::optional<Clip> ClipboardPane::clipWithId(const QUuid& id) const
{
    for (const Clip& clip : m_store.clips()) {
        if (clip.id == id)
            return clip;
    }
    return std::nullopt;
}

// Runs a function once after the delay. The handle stays in m_timers under its own key until then,
// which lets the destructor drop whatever is still pending.
void ClipboardPane::after(std::chrono::milliseconds delay, std::function<void()> fire)
{
    const quint64 key = m_nextTimer++;
    m_timers[key] = m_clock.after(delay, [this, key, fire = std::move(fire)] {
        // Kept until this call is over: the handle owns the function that runs.
        auto node = m_timers.extract(key);
        // The entry is already out of the map, so the function may start further timers; the
        // handle goes when this call returns.
        fire();
    });
}
