#pragma once

#include <QMimeData>
#include <QObject>

// The desktop's clipboard as the clipboard history sees it: what is on it now, a counter that
// moves with every change, and a way to replace it.
class Pasteboard : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Grows by one or more with every change, whoever made it; starts wherever it starts.
    virtual qint64 changeCount() const = 0;
    // What is on the clipboard now; valid until the next change. Null when nothing is.
    virtual const QMimeData* contents() const = 0;
    // Replaces the clipboard's contents (taking `data`) and answers the change count after
    // the write, so that the writer can treat its own change as already seen.
    virtual qint64 write(QMimeData* data) = 0;
};
