#pragma once

#include "clipboard/Clip.h"
#include "clipboard/ClipSignatures.h"
#include "clipboard/ClipboardPrivacy.h"
#include "clipboard/HistoryFile.h"
#include "core/SnapshotWriter.h"
#include "platform/Clock.h"
#include "platform/Pasteboard.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QUrl>

#include <memory>

class PasteboardWatcher;

// The clipboard history, newest first: saved clips are kept for good, and of the others the
// 60 newest. Every change is written to "clipboard.json" at once, by a writer thread from a
// snapshot of the list, so that thousands of saved clips cost a copy nothing; quitting waits
// for the last write. Images live as PNG files in the "clips" folder beside it. A copied text,
// image or file list is found again through an index, not by searching the list. Main thread
// only.
class ClipboardStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<Clip> clips READ clips NOTIFY clipsChanged)

public:
    static inline const QString file = QStringLiteral("clipboard.json");
    static constexpr int recentLimit = 60;
    static constexpr qsizetype maxImageBytes = 25'000'000;

    // Loads the history and starts watching the pasteboard; what is on it now is not recorded.
    ClipboardStore(ClipboardPrivacy& privacy, Pasteboard& pasteboard, Clock& clock = Clock::system(),
                   QObject* parent = nullptr);
    ~ClipboardStore() override;

    const QList<Clip>& clips() const { return m_clips; }
    // One per clip, in the same order: what the tab's search looks at before it reads a clip.
    // Made at the first call, then kept up to date.
    const ClipSignatures& signatures() const;
    QList<Clip> saved() const;
    QList<Clip> recent() const;
    ClipboardPrivacy& privacy() const { return m_privacy; }

    // Texts come trimmed and non-empty; an equal text already listed moves to the top.
    void record(const QString& text, bool saved);
    void recordFiles(const QList<QUrl>& urls);
    void recordImage(const QByteArray& png);

    // Puts the clip back on the clipboard (not recorded again) and moves an unsaved clip to
    // the top. False, with the clipboard left as it was, when the clip's image or every one of
    // its files has gone.
    bool copy(const Clip& clip);
    void toggleSaved(const Clip& clip);
    void rename(const Clip& clip, const QString& name);
    void removeAll(const QList<Clip>& clips);

    // The folder of image clips' PNG files, created when missing.
    static QString imageFolder();
    // Where an image clip's PNG lives; empty when the clip names no plain file in that folder.
    static QString imagePath(const Clip& clip);

    // Waits until "clipboard.json" holds the list as it is now; done at quit. A write that
    // failed (a full disk) is tried once more.
    void flush();

Q_SIGNALS:
    void clipsChanged();

private:
    static QList<Clip> load();
    // What finds a clip again: its text (in one canonical form), its image's digest, its files.
    static std::optional<QString> textKey(const Clip& clip);
    static std::optional<QString> filesKey(const Clip& clip);
    void insertAtTop(Clip clip);
    // Takes a listed clip out of its place, dates it now and puts it first.
    Clip& moveToTop(qsizetype at);
    Clip takeAt(qsizetype at);
    void setSaved(Clip& clip, bool saved);
    qsizetype indexOf(const QUuid& id) const;
    qsizetype indexOf(const QHash<QString, QUuid>& index, const std::optional<QString>& key) const;
    void index(const Clip& clip);
    void unindex(const Clip& clip);
    void rebuildIndexes();
    void trimAndSave();
    void handOver();
    void playCopySound();

    ClipboardPrivacy& m_privacy;
    Pasteboard& m_pasteboard;
    Clock& m_clock;
    QList<Clip> m_clips;
    mutable ClipSignatures m_signatures; // beside m_clips, index for index
    // The topmost clip of each text, image digest and file list.
    QHash<QString, QUuid> m_byText;
    QHash<QString, QUuid> m_byDigest;
    QHash<QString, QUuid> m_byFiles;
    bool m_duplicates = false; // a hand-edited file listed one text (or image, or files) twice
    int m_unsaved = 0;         // clips in the list that are not saved
    HistoryFile m_history; // the writer's, while it encodes
    SnapshotWriter m_writer;
    bool m_saveQueued = false; // a change waits for the next turn of the event loop
    std::unique_ptr<PasteboardWatcher> m_watcher;
};
