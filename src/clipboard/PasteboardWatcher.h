#pragma once

#include "platform/Clock.h"

#include <QByteArray>
#include <QMimeData>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

class ClipboardPrivacy;
class ClipboardStore;
class Pasteboard;

// The part of the clipboard store that notices copies made anywhere: it looks at the
// pasteboard's change counter every 0.6 s, asks the privacy rules the moment it first sees
// a change, and reads the pasteboard 0.25 s later, handing files, else an image, else text to
// the store.
class PasteboardWatcher
{
public:
    static constexpr std::chrono::milliseconds pollInterval{600};
    static constexpr std::chrono::milliseconds readDelay{250};
    static constexpr qsizetype maxTextCharacters = 20'000;

    // Whatever is on the pasteboard now counts as seen.
    PasteboardWatcher(ClipboardStore& store, Pasteboard& pasteboard, ClipboardPrivacy& privacy, Clock& clock);

    // The store's own write: that change is never recorded.
    void consume(qint64 changeCount) { m_lastChange = changeCount; }
    qint64 lastChange() const { return m_lastChange; }

    // Marker types of copies that must never be recorded (secrets, transient or generated
    // content), and KDE's password-manager hint, which marks a secret by its value.
    static const QStringList& skipped();
    static bool isSecret(const QMimeData& data);
    // The PNG bytes of the pasteboard's image: a PNG as it is, another image type converted.
    static std::optional<QByteArray> imageData(const QMimeData& data);

private:
    void poll();
    void read(qint64 changeCount);

    ClipboardStore& m_store;
    Pasteboard& m_pasteboard;
    ClipboardPrivacy& m_privacy;
    Clock& m_clock;
    qint64 m_lastChange;
    std::optional<qint64> m_pendingChange;
    bool m_pendingBlocked = false;
    std::unique_ptr<ClockTimer> m_timer;
    std::unique_ptr<ClockTimer> m_pendingRead;
};
