/*
 * Builds the shelf tab and routes events between the shelf, the selection, the tiles and the notch
 * model. A change in the shelf goes through shelfChanged(), which hands it to the row and the
 * selection and ends in refresh(); a change of the selected ids goes to refresh() directly. Keys
 * arrive in event() and keyPressEvent(), and handleKey() decides whether the pane uses them or the
 * parent gets them. The header chips act on the selection when it holds two or more tiles and on
 * the whole shelf otherwise. The selection filters application events only between showEvent() and
 * hideEvent() or destruction.
 */
#include "shelf/ShelfPane.h"

#include "notch/NotchModel.h"
#include "shelf/AirDrop.h"
#include "shelf/EmptyDrop.h"
#include "shelf/QuickLook.h"
#include "shelf/ShelfPalette.h"
#include "shelf/ShelfRow.h"
#include "shelf/ShelfSelection.h"
#include "shelf/ShelfStore.h"
#include "shelf/ShelfStrip.h"
#include "shelf/ShelfTileActions.h"
#include "ui/ChipButton.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

ShelfPane::ShelfPane(NotchModel& model, ShelfStore& shelf, ShelfServices services, Clock& clock,
                     QWidget* parent)
    : QWidget(parent), m_model(model), m_shelf(shelf), m_services(services), m_clock(clock),
      m_selection(ShelfSelection::make()), m_actions(new ShelfTileActions(shelf, services, clock, this))
{
    setObjectName(QStringLiteral("ShelfPane"));
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_NoSystemBackground);

    // What vanished since the shelf was last shown goes before anything is drawn.
    m_shelf.pruneMissing();
    m_items = m_shelf.items();
    // The selection needs both pointers early: without a shelf it reads an empty list, and without
    // a model it treats each mouse event as not its own.
    m_selection->setShelf(&m_shelf);
    m_selection->setModel(&m_model);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);

    auto* header = new QWidget(this);
    header->setFixedHeight(20);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(6);
    m_title = textLabel(QStringLiteral("Shelf"), Theme::font(12, QFont::Medium), C::faint(), header);
    headerLayout->addWidget(m_title);
    headerLayout->addStretch();
    // Built with the title for no selection; refresh() at the end of the constructor sets the real
    // title and visibility.
    m_shareChip = new ChipButton(
        shareTitle(0), std::nullopt, [this] { shareGroup(); }, header);
    m_shareChip->setObjectName(QStringLiteral("shelf-share"));
    m_removeChip = new ChipButton(
        removeTitle(0), std::nullopt, [this] { removeGroup(); }, header);
    m_removeChip->setObjectName(QStringLiteral("shelf-remove"));
    headerLayout->addWidget(m_shareChip);
    headerLayout->addWidget(m_removeChip);
    layout->addWidget(header);

    m_empty = new EmptyDrop(m_clock, this);
    m_empty->setTargeted(m_model.dropTargeted());
    layout->addWidget(m_empty);
    m_row = new ShelfRow(m_shelf, *m_selection, *m_actions, m_services, m_clock);
    m_strip = new ShelfStrip(m_row, *m_selection, m_model, this);
    layout->addWidget(m_strip);
    layout->addStretch();

    // From here on changes arrive by signal. The direct calls to refresh() and takeFocus() below
    // cover the state that was already there before these connections existed.
    connect(&m_shelf, &ShelfStore::itemsChanged, this, &ShelfPane::shelfChanged);
    connect(m_selection.get(), &ShelfSelection::idsChanged, this, &ShelfPane::refresh);
    // Every press the strip counts gives the tab the keyboard.
    connect(m_selection.get(), &ShelfSelection::pressesChanged, this, [this] {
        m_model.takeKeyboard();
        setFocus(Qt::MouseFocusReason);
    });
    connect(&m_model, &NotchModel::keyFocusChanged, this, &ShelfPane::takeFocus);
    // Any state other than open drops the selection, so the tab does not come back with old tiles
    // selected.
    connect(&m_model, &NotchModel::stateChanged, this, [this] {
        if (m_model.state() != NotchState::open)
            m_selection->clear();
    });
    connect(&m_model, &NotchModel::dropTargetedChanged, this,
            [this] { m_empty->setTargeted(m_model.dropTargeted()); });

    refresh();
    // Serves a request for the keyboard that was made before this pane existed, for which no
    // signal will come.
    takeFocus();
}

// The selection is shared and may outlive the pane during a drag out, so its application-wide
// event filter is taken off here and not left to its destructor.
ShelfPane::~ShelfPane()
{
    m_selection->stop();
}

QString ShelfPane::shareTitle(qsizetype selected)
{
    // One selected tile counts as no group: 0 and 1 give "Share all", 3 gives "Share 3". The
    // threshold must match the one in shareGroup(), or the chip would announce something other
    // than what it sends.
    return selected < 2 ? QStringLiteral("Share all") : QStringLiteral("Share %1").arg(selected);
}

QString ShelfPane::removeTitle(qsizetype selected)
{
    // Same threshold as removeGroup(): with one tile selected out of five, the chip reads "Clear
    // all" and all five go.
    return selected < 2 ? QStringLiteral("Clear all") : QStringLiteral("Remove %1").arg(selected);
}

void ShelfPane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_selection->start();
}

void ShelfPane::hideEvent(QHideEvent* event)
{
    m_selection->stop();
    QWidget::hideEvent(event);
}

void ShelfPane::takeFocus()
{
    if (m_model.keyFocus() != NotchModel::KeyFocus::shelf)
        return;
    // Cleared before the focus call is queued, so a further keyFocusChanged finds no request and
    // returns at the test above.
    m_model.setKeyFocus(std::nullopt); // served once
    // After the current round of updates, when the pane is in place.
    QMetaObject::invokeMethod(
        this,
        [this] {
            setFocus(Qt::OtherFocusReason);
            // With nothing selected yet, this does what a plain Right arrow does, so the keys have
            // a tile to start from. An existing selection is left as it is.
            if (m_selection->ids().isEmpty())
                m_selection->step(1, false);
        },
        Qt::QueuedConnection);
}

void ShelfPane::shelfChanged()
{
    // Swaps in the new list and keeps the old one in a single step. The selection needs both
    // lists, and m_items must already be current for the next change.
    const QList<ShelfItem> before = std::exchange(m_items, m_shelf.items());
    m_row->itemsChanged(before);
    m_selection->itemsChanged(before, m_items);
    // Called even when the selected ids stay the same, because the shelf may have become empty or
    // stopped being so, which idsChanged would not report.
    refresh();
}

void ShelfPane::refresh()
{
    // The drop target and the strip exclude each other, and the chips go with the strip, as an
    // empty shelf has nothing to share or clear.
    const bool empty = m_shelf.items().isEmpty();
    m_empty->setVisible(empty);
    m_strip->setVisible(!empty);
    const qsizetype selected = m_selection->selected().size();
    for (const auto& [chip, title] :
         {std::pair{m_shareChip, shareTitle(selected)}, std::pair{m_removeChip, removeTitle(selected)}}) {
        chip->setVisible(!empty);
        chip->setTitle(title);
    }
    updateGeometry();
}

void ShelfPane::shareGroup()
{
    // Asked for at the moment of the click and not taken from the chip's title, so the group is
    // what is selected now.
    const QList<ShelfItem> selected = m_selection->selected();
    const QList<ShelfItem>& group = selected.size() < 2 ? m_shelf.items() : selected;
    QList<QUrl> urls;
    for (const ShelfItem& item : group)
        urls.append(item.url);
    AirDrop::send(urls, m_services.share);
}

void ShelfPane::removeGroup()
{
    // A copy, so the list handed to remove() does not change while the shelf does.
    const QList<ShelfItem> selected = m_selection->selected();
    if (selected.size() < 2)
        m_shelf.clear();
    else
        m_shelf.remove(selected);
}

bool ShelfPane::event(QEvent* event)
{
    // Escape clears a selection of two or more before the panel can close the notch with it.
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting a ShortcutOverride only claims the key: Qt then delivers it as an ordinary key
        // press instead of firing a shortcut, and handleKey() does the clearing. Both places must
        // test for the same thing, no auto-repeat and at least two ids, or Escape would be claimed
        // here and then not used.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && !key->isAutoRepeat() && m_selection->ids().size() >= 2) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void ShelfPane::keyPressEvent(QKeyEvent* event)
{
    if (handleKey(*event))
        event->accept();
    else
        QWidget::keyPressEvent(event); // on to the panel
}

// Returns false for a key it has no use for at the moment, and keyPressEvent() then passes it on.
// Modifiers that a branch does not test are ignored.
bool ShelfPane::handleKey(const QKeyEvent& event)
{
    const bool shift = event.modifiers().testFlag(Qt::ShiftModifier);
    const bool repeat = event.isAutoRepeat();
    const int key = event.key();
    if (key == Qt::Key_Right || key == Qt::Key_Left) {
        m_selection->step(key == Qt::Key_Right ? 1 : -1, shift);
        return true; // also on an empty shelf
    }
    if (key == Qt::Key_Space) {
        // A held Space would ask for the preview again and again, so only the first press counts.
        if (repeat || !m_selection->cursor())
            return false;
        for (const ShelfItem& item : m_shelf.items()) {
            if (item.id == *m_selection->cursor()) {
                QuickLook::show(item.url, m_services.preview); // the cursor's tile only
                return true;
            }
        }
        // The cursor names a tile that is not in the shelf: nothing to preview, so the key is
        // passed on.
        return false;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        const QList<ShelfItem> selected = m_selection->selected();
        // Without the repeat test, holding Return would open all the selected files again with
        // each repeat.
        if (repeat || selected.isEmpty())
            return false;
        for (const ShelfItem& item : selected)
            QDesktopServices::openUrl(item.url);
        return true;
    }
    // The text test also catches an event that carries the DEL character under another key code.
    // Repeats are accepted here: each one removes whatever is selected by then.
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete || event.text() == QStringLiteral("\x7f")) {
        const QList<ShelfItem> selected = m_selection->selected();
        if (selected.isEmpty())
            return false;
        m_shelf.remove(selected);
        return true;
    }
    if (key == Qt::Key_A) {
        if (!event.modifiers().testFlag(Qt::ControlModifier))
            return false;
        m_selection->selectAll();
        return true;
    }
    if (key == Qt::Key_Escape) {
        // With fewer than two tiles selected, Escape is left to the parent.
        if (repeat || m_selection->ids().size() < 2)
            return false;
        m_selection->clear();
        return true;
    }
    return false;
}
