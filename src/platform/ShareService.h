#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// A device that files can be sent to.
struct ShareDevice
{
    QString id;
    QString name;

    friend bool operator==(const ShareDevice&, const ShareDevice&) = default;
};

// Sending files to a nearby device the user has paired. Main thread only; answers come later,
// never from inside the call that asked.
class ShareService : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Whether there is a way to send at all; asked each time, as it may be installed or removed.
    virtual bool available() const = 0;
    // The paired devices that can be reached now (none when the question fails).
    virtual void devices(std::function<void(const QList<ShareDevice>&)> answer) = 0;
    // Sends each file (absolute paths) to the device; nothing is reported back.
    virtual void send(const QStringList& paths, const QString& deviceId) = 0;
};
