/*
 * Carries out the tile actions that take time and reports each outcome as a short note kept by
 * tile id. Reading text or a QR code hands a callback to the insight service, which ends on the
 * clipboard; conversions pass one shared Run through change(), step() and finish(). That work
 * refers to this object only through QPointer, so it can end without it. The notes change in
 * setNote() alone, which announces each change with notesChanged().
 */
#include "shelf/ShelfTileActions.h"

#include "core/BackgroundQueue.h"
#include "platform/FileManager.h"
#include "platform/Pasteboard.h"
#include "shelf/AirDrop.h"
#include "shelf/ByteCount.h"
#include "shelf/ImageInsight.h"
#include "shelf/ShelfStore.h"

#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QPointer>

namespace {

QList<QUrl> urlsOf(const QList<ShelfItem>& items)
{
    QList<QUrl> urls;
    for (const ShelfItem& item : items)
        urls.append(item.url);
    return urls;
}

// "Remove from Shelf", or "Remove 3 from Shelf" with `count` 3.
QString counted(const QString& one, const QString& many, qsizetype count)
{
    // A count of 0 takes the singular form as well.
    return count < 2 ? one : many.arg(count);
}

// The clipboard then holds the text as plain text, and nothing else.
void copyAsText(Pasteboard* pasteboard, const QString& text)
{
    if (!pasteboard)
        return;
    auto* data = new QMimeData;
    data->setText(text);
    pasteboard->write(data);
}

} // namespace

// One conversion run: its items are converted one after another, never two at once.
struct ShelfTileActions::Run
{
    QPointer<ShelfTileActions> actions; // gone with the tab: then no note is shown
    // If the shelf is gone, finish() adds nothing; if the queue is gone, step() ends the run
    // early.
    QPointer<ShelfStore> shelf;
    QPointer<BackgroundQueue> work;
    QUuid tile;
    QList<ShelfItem> items;
    ImageConverter::Job job;
    // Index of the item to convert next; step() moves it on before the work starts.
    qsizetype next = 0;
    // Holds successes only, so its size against that of items tells how many conversions failed.
    QList<QPair<ShelfItem, QString>> results; // each source with the file written from it
};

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
    // Setting the same text again, or clearing a tile that has no note, sends no signal.
    if (note(id) == text)
        return;
    if (text)
        m_notes.insert(id, *text);
    else
        m_notes.remove(id);
    Q_EMIT notesChanged();
}

// A later note does not stop an earlier timer. With flashes at 0 s and 1 s on one tile, the second
// text shows until 1.8 s, when the first timer clears it.
void ShelfTileActions::flash(const QUuid& id, const QString& text)
{
    setNote(id, text);
    // Keyed by a running number rather than the tile's id, so a second flash on the same tile does
    // not replace the first one's timer.
    const quint64 flash = m_nextFlash++;
    m_flashes[flash] = m_clock.after(kFlash, [this, id, flash] {
        // Erasing the map entry right here would destroy the timer inside its own callback, so
        // that step is queued.
        setNote(id, std::nullopt);
        // The handle goes once this call has returned.
        QMetaObject::invokeMethod(
            this, [this, flash] { m_flashes.erase(flash); }, Qt::QueuedConnection);
    });
}

qsizetype ShelfTileActions::wordCount(const QString& text)
{
    qsizetype words = 0;
    bool inWord = false;
    for (const QChar c : text) {
        const bool space = c.isSpace();
        // A word counts at its first character, where a space or the start of the text goes
        // before. Runs of spaces add nothing, and an empty text gives 0.
        if (!space && !inWord)
            ++words;
        inWord = !space;
    }
    return words;
}

QString ShelfTileActions::copiedWords(const QString& text)
{
    const qsizetype words = wordCount(text);
    return QStringLiteral("%1 word%2 copied").arg(words).arg(words == 1 ? QString() : QStringLiteral("s"));
}

QString ShelfTileActions::copiedPayload(const QString& payload)
{
    // Works on a copy, since remove() edits in place. Only the note is shortened; the clipboard
    // gets the payload as it was read.
    return QString(payload).remove(QStringLiteral("https://")) + QStringLiteral(" copied");
}

QString ShelfTileActions::resultText(qsizetype written, qsizetype items, std::optional<qint64> size)
{
    // The order of the tests matters. 0 of 3 gives "Could not do that", 1 of 1 with a known size
    // gives "Saved, " and that size, 1 of 1 without it "1 saved", 3 of 3 "3 saved", and 2 of 3 "2
    // of 3 saved".
    if (written == 0)
        return QStringLiteral("Could not do that");
    if (items == 1 && size)
        return QStringLiteral("Saved, ") + ByteCount::fileSize(*size);
    if (written == items)
        return QStringLiteral("%1 saved").arg(written);
    return QStringLiteral("%1 of %2 saved").arg(written).arg(items);
}

void ShelfTileActions::copyText(const ShelfItem& item)
{
    // Without an insight service the user sees the same note as for a picture with no text.
    if (!m_services.insight) {
        flash(item.id, QStringLiteral("No text found"));
        return;
    }
    // The callback may run after this object or the clipboard is destroyed, so it holds guarded
    // pointers and its own copy of the id.
    QPointer<ShelfTileActions> self(this);
    QPointer<Pasteboard> pasteboard(m_services.pasteboard);
    const QUuid id = item.id;
    m_services.insight->recognizedText(item.url.toLocalFile(), [self, pasteboard, id](const std::optional<QString>& text) {
        if (!text) {
            if (self)
                self->flash(id, QStringLiteral("No text found"));
            return;
        }
        // Copied before and apart from the check on self, so the text reaches the clipboard even
        // when no tile is left to show the note.
        copyAsText(pasteboard, *text);
        if (self)
            self->flash(id, copiedWords(*text));
    });
}

// Takes the same course as copyText(), guarded pointers included.
void ShelfTileActions::scanQR(const ShelfItem& item)
{
    if (!m_services.insight) {
        flash(item.id, QStringLiteral("No QR code found"));
        return;
    }
    QPointer<ShelfTileActions> self(this);
    QPointer<Pasteboard> pasteboard(m_services.pasteboard);
    const QUuid id = item.id;
    m_services.insight->qrPayload(item.url.toLocalFile(), [self, pasteboard, id](const std::optional<QString>& payload) {
        if (!payload) {
            if (self)
                self->flash(id, QStringLiteral("No QR code found"));
            return;
        }
        copyAsText(pasteboard, *payload);
        if (self)
            self->flash(id, copiedPayload(*payload));
    });
}

void ShelfTileActions::fillMenu(QMenu& menu, const ShelfItem& item, const QList<ShelfItem>& group)
{
    // The entries capture their lists by value and so act on the group as it was when the menu was
    // filled. With this object as their context, they are disconnected when it is destroyed.
    const qsizetype n = group.size();
    QList<ShelfItem> images;
    for (const ShelfItem& member : group) {
        if (member.isImage())
            images.append(member);
    }
    const QList<QUrl> urls = urlsOf(group);
    menu.addAction(counted(QStringLiteral("Share with KDE Connect"), QStringLiteral("Share %1 with KDE Connect"), n),
                   this, [this, urls] { AirDrop::send(urls, m_services.share); });
    menu.addAction(QStringLiteral("Show in Files"), this, [this, urls] {
        if (m_services.files)
            m_services.files->showItems(urls);
    });
    // The picture entries act on the images alone. For five items with three images the menu
    // offers "Share 5 with KDE Connect", "Convert 3 to" and "Remove 5 from Shelf".
    if (!images.isEmpty()) {
        menu.addSeparator();
        // The count is the images', shown once the group holds several items.
        QMenu* convert = menu.addMenu(n < 2 ? QStringLiteral("Convert to") : QStringLiteral("Convert %1 to").arg(images.size()));
        // A single image is not offered its own format. Several images may differ in format, so
        // then own stays empty, equals no format, and the whole list is offered.
        const std::optional<ImageConverter::Format> own =
            images.size() == 1 ? ImageConverter::formatOf(images.first().url.toLocalFile()) : std::nullopt;
        for (const ImageConverter::Format format : ImageConverter::formats()) {
            if (format == own)
                continue;
            convert->addAction(ImageConverter::rawValue(format).toUpper(), this,
                               [this, item, images, format] { change(item, images, ImageConverter::Job::convert(format)); });
        }
        QMenu* resize = menu.addMenu(QStringLiteral("Resize"));
        for (const double scale : {0.75, 0.5, 0.25}) {
            // Only %1 is replaced and the last percent sign stays, so 0.75 reads "75%".
            resize->addAction(QStringLiteral("%1%").arg(std::lround(scale * 100)), this,
                              [this, item, images, scale] { change(item, images, ImageConverter::Job::resize(scale)); });
        }
        menu.addAction(QStringLiteral("Compress"), this,
                       [this, item, images] { change(item, images, ImageConverter::Job::compress()); });
    }
    menu.addSeparator();
    menu.addAction(counted(QStringLiteral("Remove from Shelf"), QStringLiteral("Remove %1 from Shelf"), n), this,
                   [this, group] { m_shelf.remove(group); });
}

void ShelfTileActions::change(const ShelfItem& tile, const QList<ShelfItem>& images, const ImageConverter::Job& job)
{
    // Set without a timer, so it stays until finish() flashes the outcome. The note belongs to the
    // tile whose menu was used, which need not be one of the images.
    setNote(tile.id, QStringLiteral("Working…"));
    // Shared, because the closures passed to the queue keep the run alive after this call returns
    // and even after this object is gone.
    auto run = std::make_shared<Run>();
    run->actions = this;
    run->shelf = &m_shelf;
    run->work = m_services.work;
    run->tile = tile.id;
    run->items = images;
    run->job = job;
    step(run);
}

void ShelfTileActions::step(const std::shared_ptr<Run>& run)
{
    // Also the way out when the queue disappears midway: files written so far are still shelved,
    // and the note may read "1 of 3 saved".
    if (run->next >= run->items.size() || !run->work) {
        finish(*run);
        return;
    }
    const ShelfItem item = run->items.at(run->next++);
    const ImageConverter::Job job = run->job;
    // The conversion works on its copies of item and job. The run's results and index are touched
    // only in the returned continuation, which also starts the next item.
    run->work->run([run, item, job]() -> BackgroundQueue::Then {
        std::optional<QString> written;
        try {
            // A failed conversion leaves written empty; the item is missing from the results and
            // the run goes on with the next.
            written = ImageConverter::run(job, item.url.toLocalFile());
        } catch (const ImageConverter::Failure&) {
        }
        return [run, item, written] {
            if (written)
                run->results.append({item, *written});
            step(run);
        };
    });
}

void ShelfTileActions::finish(const Run& run)
{
    // Shelving does not depend on the tab, so the new files are added even when no note can be
    // shown.
    if (run.shelf) {
        for (const auto& [source, written] : run.results)
            run.shelf->add(QUrl::fromLocalFile(written), source);
    }
    std::optional<qint64> size;
    // A size makes sense for a single converted item only. If the file cannot be found, size stays
    // empty and the note falls back to "1 saved".
    if (run.items.size() == 1 && run.results.size() == 1) {
        const QFileInfo file(run.results.first().second);
        if (file.isFile())
            size = file.size();
    }
    if (run.actions)
        run.actions->flash(run.tile, resultText(run.results.size(), run.items.size(), size));
}
