#include "note/NoteStore.h"

#include "core/Storage.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

using namespace std::chrono_literals;

namespace {
const QString kName = QStringLiteral("note.txt");
constexpr auto kSaveDelay = 500ms;
} // namespace

NoteStore::NoteStore(Clock& clock, QObject* parent)
    : QObject(parent), m_clock(clock), m_path(Storage::path(kName)), m_writer(kName, QStringLiteral("kestrum.note"))
{
    load();
    // Quitting inside the save delay must not lose the last keystrokes.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &NoteStore::flush);
}

NoteStore::~NoteStore()
{
    flush();
}

void NoteStore::load()
{
    const QFileInfo info(m_path);
    if (!info.exists())
        return;
    if (info.isDir()) {
        Storage::keepUnreadable(kName, QStringLiteral("is a folder"));
        return;
    }
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        Storage::keepUnreadable(kName, file.errorString());
        return;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        Storage::keepUnreadable(kName, file.errorString());
        return;
    }
    // Stateless: a character cut off at the end is an error, not something to wait for. A
    // leading byte-order mark is kept as a character, so the next save gives back the same bytes.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder(bytes);
    if (decoder.hasError()) {
        Storage::keepUnreadable(kName, QStringLiteral("not valid UTF-8"));
        return;
    }
    m_text = text;
    m_edited = info.lastModified();
}

void NoteStore::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT textChanged();
    m_edited = m_clock.now();
    Q_EMIT editedChanged();

    // Each change pushes the write back: one write per pause in typing.
    m_pending = true;
    m_saveWork = m_clock.after(kSaveDelay, [this] { writePending(); });
}

bool NoteStore::flush()
{
    m_saveWork.reset();
    writePending();
    return m_writer.flush();
}

void NoteStore::writePending()
{
    // The finished timer stays in m_saveWork until the next change replaces it.
    if (!m_pending)
        return;
    m_pending = false;
    // A failed write stays with the writer, which makes it again with the next change or at quit.
    m_writer.save([text = m_text]() -> std::optional<QByteArray> { return text.toUtf8(); });
}
