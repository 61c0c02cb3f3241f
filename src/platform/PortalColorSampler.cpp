/*
 * Asks the desktop portal for a colour over D-Bus and turns its asynchronous answer into the
 * sampler's result. `begin` subscribes to the expected request path and then makes the call. The
 * call's reply tells which bus client took it; until then `onResponse` holds signals back in
 * `m_early`. `answer` then finishes with a colour or with none, or hands over to the fallback.
 */
#include "platform/PortalColorSampler.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
constexpr qsizetype kEarlyAnswers = 8;

// The response codes told apart here; another number, such as 2, sends `answer` to the fallback.
enum Response : uint
{
    picked = 0,
    cancelled = 1,
};

// The colour of a successful answer: three sRGB components from 0 to 1.
std::optional<QColor> colorOf(const QVariantMap& results)
{
    const QVariant value = results.value(QStringLiteral("color"));
    if (!value.canConvert<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument argument = value.value<QDBusArgument>();
    // The shape is checked before unpacking, because the three reads below fit a structure of
    // exactly three doubles.
    if (argument.currentType() != QDBusArgument::StructureType ||
        argument.currentSignature() != QLatin1String("(ddd)"))
        return std::nullopt;
    double red = 0, green = 0, blue = 0;
    argument.beginStructure();
    argument >> red >> green >> blue;
    argument.endStructure();
    // NaN and infinities are turned away before the clamp, which would let NaN through; finite
    // values out of range are pulled in, so 1.2 becomes 1.0.
    for (double* component : {&red, &green, &blue}) {
        if (!std::isfinite(*component))
            return std::nullopt;
        *component = std::clamp(*component, 0.0, 1.0);
    }
    return QColor::fromRgbF(float(red), float(green), float(blue));
}

} // namespace

PortalColorSampler::PortalColorSampler(Factory fallback, QObject* parent)
    : ColorSampler(parent), m_fallback(std::move(fallback))
{}

void PortalColorSampler::begin()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        fallBack();
        return;
    }
    // The portal answers on a path made from our bus name and this token; listening there
    // before the call leaves no gap for the answer to slip through.
    const QString token = QStringLiteral("kestrum%1").arg(QRandomGenerator::global()->generate());
    // A bus name of :1.42 loses its colon and becomes 1_42, so the path ends in /request/1_42/ and
    // the token.
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    listen(kPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token);

    QDBusMessage call = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("PickColor"));
    call << QString() << QVariantMap{{QStringLiteral("handle_token"), token}};
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *finished;
        if (reply.isError()) {
            fallBack();
            return;
        }
        // Signals carry their sender's unique name, not the well-known one in `kService`, so the
        // unique name is what `onResponse` has to compare with.
        m_portal = reply.reply().service();
        const QString handle = reply.value().path();
        if (handle != m_request)
            listen(handle); // an older portal that chose its own path
        // The list is emptied before the replay, and with `m_portal` set `onResponse` now judges
        // these messages. If `listen` has just moved `m_request`, those from the old path fail the
        // path check.
        for (const QDBusMessage& early : std::exchange(m_early, {}))
            onResponse(early);
    });
}

// Moves the subscription to `path`, dropping the previous one so that a single request path is
// listened to.
void PortalColorSampler::listen(const QString& path)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!m_request.isEmpty())
        bus.disconnect(kService, m_request, kRequest, QStringLiteral("Response"), this,
                       SLOT(onResponse(QDBusMessage)));
    m_request = path;
    bus.connect(kService, m_request, kRequest, QStringLiteral("Response"), this,
                SLOT(onResponse(QDBusMessage)));
}

void PortalColorSampler::onResponse(const QDBusMessage& message)
{
    if (message.path() != m_request)
        return;
    if (m_portal.isEmpty()) {
        // Judged once the call's reply has said who the portal is; a few are plenty.
        if (m_early.size() < kEarlyAnswers)
            m_early.append(message);
        return;
    }
    if (message.service() != m_portal)
        return; // another client speaking for the portal
    answer(message);
}

void PortalColorSampler::answer(const QDBusMessage& message)
{
    QDBusConnection::sessionBus().disconnect(kService, m_request, kRequest, QStringLiteral("Response"), this,
                                             SLOT(onResponse(QDBusMessage)));
    const QList<QVariant> arguments = message.arguments();
    // Both the code and the results must be present before either is indexed.
    if (arguments.size() < 2 || !arguments[0].canConvert<uint>()) {
        finish(std::nullopt);
        return;
    }
    const uint response = arguments[0].toUInt();
    // A dismissal by the user is a result of its own: no second picker opens after it.
    if (response == cancelled) {
        finish(std::nullopt);
        return;
    }
    if (response != picked) {
        fallBack(); // the portal could not pick (for one, a desktop whose shell lacks the picker)
        return;
    }
    // A success without a usable colour ends as none, without trying the fallback.
    finish(colorOf(qdbus_cast<QVariantMap>(arguments[1])));
}

void PortalColorSampler::fallBack()
{
    handOver(m_fallback);
}
