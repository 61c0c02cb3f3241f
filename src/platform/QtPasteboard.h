#pragma once

#include "platform/Pasteboard.h"

// The CLIPBOARD selection through QClipboard. The counter moves on every change QClipboard
// announces for that selection; a write of our own moves it exactly once.
class QtPasteboard final : public Pasteboard
{
    Q_OBJECT

public:
    explicit QtPasteboard(QObject* parent = nullptr);

    qint64 changeCount() const override { return m_count; }
    const QMimeData* contents() const override;
    qint64 write(QMimeData* data) override;

private:
    qint64 m_count = 0;
    bool m_writing = false;
};
