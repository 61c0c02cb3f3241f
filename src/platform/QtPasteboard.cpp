#include "platform/QtPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

QtPasteboard::QtPasteboard(QObject* parent) : Pasteboard(parent)
{
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !m_writing)
            ++m_count;
    });
}

const QMimeData* QtPasteboard::contents() const
{
    return QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
}

qint64 QtPasteboard::write(QMimeData* data)
{
    // QClipboard announces our own write while setMimeData runs; that announcement and the
    // write are one change.
    m_writing = true;
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    m_writing = false;
    return ++m_count;
}
