#include "shelf/ShelfTileActions.h"

#include "shelf/ShelfStore.h"

#include <QMenu>

ShelfTileActions::ShelfTileActions(ShelfStore& shelf, ShelfServices services, Clock& clock, QObject* parent)
    : QObject(parent), m_shelf(shelf), m_services(services), m_clock(clock)
{}

ShelfTileActions::~ShelfTileActions() = default;

std::optional<QString> ShelfTileActions::note(const QUuid& id) const
{
    const auto it = m_notes.constFind(id);
    return it == m_notes.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

void ShelfTileActions::setNote(const QUuid& id, std::optional<QString> text)
{
    if (note(id) == text)
        return;
    if (text)
        m_notes.insert(id, *text);
    else
        m_notes.remove(id);
    Q_EMIT notesChanged();
}

void ShelfTileActions::flash(const QUuid& id, const QString& text)
{
    setNote(id, text);
    const quint64 flash = m_nextFlash++;
    m_flashes[flash] = m_clock.after(kFlash, [this, id, flash] {
        setNote(id, std::nullopt);
        // The handle goes once this call has returned.
        QMetaObject::invokeMethod(
            this, [this, flash] { m_flashes.erase(flash); }, Qt::QueuedConnection);
    });
}

void ShelfTileActions::copyText(const ShelfItem& item)
{
    (void)item;
}

void ShelfTileActions::scanQR(const ShelfItem& item)
{
    (void)item;
}

void ShelfTileActions::fillMenu(QMenu& menu, const ShelfItem& item, const QList<ShelfItem>& group)
{
    (void)menu;
    (void)item;
    (void)group;
}
