#pragma once

#include <QObject>
#include <QString>

#include <functional>

// The desktop's own quick preview of a file. It only shows the file: nothing is run or opened
// in another program.
class FilePreview : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Shows the file; calls `unavailable` instead (at once or later, on the main thread) when
    // the desktop has no previewer or it refused, so that the caller can show one of its own.
    virtual void show(const QString& path, std::function<void()> unavailable) = 0;
};
