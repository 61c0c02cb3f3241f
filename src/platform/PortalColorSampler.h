#pragma once

#include "platform/ColorSampler.h"

#include <QDBusMessage>
#include <QString>

#include <QList>

// The desktop portal's colour picker (org.freedesktop.portal.Screenshot.PickColor). The answer
// comes as a Response signal on the request's own object path, and only the portal that took
// the call may give it: a signal from any other bus client, or on another path, is ignored.
// Where no portal answers the call, or it reports that it could not pick, the fallback runs.
class PortalColorSampler final : public ColorSampler
{
    Q_OBJECT

public:
    explicit PortalColorSampler(Factory fallback, QObject* parent = nullptr);

protected:
    void begin() override;

private Q_SLOTS:
    void onResponse(const QDBusMessage& message);

private:
    void listen(const QString& path);
    void answer(const QDBusMessage& message);
    void fallBack();

    Factory m_fallback;
    QString m_request;           // the object path the answer must come on
    QString m_portal;            // the unique bus name that took the call
    QList<QDBusMessage> m_early; // answers that came before the call's reply, oldest first
};
