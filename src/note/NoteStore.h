#pragma once

#include "core/SnapshotWriter.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QObject>

#include <memory>

// The scratch note, kept as plain UTF-8 text in "note.txt" in Kestrum's folder. Changes are
// written half a second after the last one, by a writer thread, so the write never holds up
// the notch; a change still waiting is written when Kestrum quits. Main thread only.
class NoteStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QDateTime edited READ edited NOTIFY editedChanged)

public:
    // Loads the file. One that exists but is not readable text gives an empty note; it is
    // kept as "note.txt.bak" and left in place until the user types.
    explicit NoteStore(Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~NoteStore() override;

    QString text() const { return m_text; }
    // Only a real change marks the note edited and schedules a save.
    void setText(const QString& text);
    // When the note last changed in this run, or else the file's modification time; invalid
    // when neither is known.
    QDateTime edited() const { return m_edited; }
    QString path() const { return m_path; }

    // Writes a change still waiting for the pause now and waits until the file holds the note
    // as it is; done at quit. A write that failed is tried once more. False when the file is
    // still behind.
    bool flush();

Q_SIGNALS:
    void textChanged();
    void editedChanged();

private:
    void load();
    void writePending();

    Clock& m_clock;
    QString m_path;
    QString m_text;
    QDateTime m_edited;
    std::unique_ptr<ClockTimer> m_saveWork;
    bool m_pending = false; // a change waiting for the pause in typing
    SnapshotWriter m_writer;
};
