/*
 * Tests PortalColorSampler against a fake desktop portal on a private D-Bus. start() begins a
 * pick, FakePortal notes the request path it hands out, and respond() sends the Response signal
 * for that path from a chosen connection. The outcome lands in answer. Where the portal is absent
 * or cannot pick, the sampler asks its factory for a FakeColorSampler, which the test answers by
 * hand. init() takes the portal off the bus before each test, so a test that needs it has to
 * register both the service and the object itself.
 */
#include "FakeColorSampler.h"
#include "PrivateBus.h"
#include "TestMain.h"
#include "platform/PortalColorSampler.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QPointer>

namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// Travels over D-Bus as one structure of three doubles, each channel from 0 to 1.
struct PortalColor
{
    double red = 0, green = 0, blue = 0;
};

} // namespace

// Needed for QVariant::fromValue(), which respond() uses to put a colour into the results map.
Q_DECLARE_METATYPE(PortalColor)

QDBusArgument& operator<<(QDBusArgument& argument, const PortalColor& color)
{
    // Without the structure around them the channels would go out as three separate doubles, not
    // as one colour value.
    argument.beginStructure();
    argument << color.red << color.green << color.blue;
    argument.endStructure();
    return argument;
}

// Has to read the channels in the order the other operator writes them. qDBusRegisterMetaType()
// needs both operators, even though the tests themselves only send colours.
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalColor& color)
{
    argument.beginStructure();
    argument >> color.red >> color.green >> color.blue;
    argument.endStructure();
    return argument;
}

// The portal's screenshot interface as far as picking goes: it hands out the request path and
// leaves the answer to the test.
class FakePortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")

public:
    // Cleared by start(), so once it is not empty the sampler's call has arrived and respond() has
    // a path to use.
    QString request;
    bool ownPath = false; // answer on a path of its own choosing, as older portals do

public Q_SLOTS:
    QDBusObjectPath PickColor(const QString&, const QVariantMap& options)
    {
        // The caller's unique bus name becomes a path element: ":1.42" loses its colon and turns
        // into "1_42". With its own token the caller can work out the same path and listen there
        // before the reply comes.
        QString sender = message().service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString token =
            ownPath ? QStringLiteral("chosen1") : options.value(QStringLiteral("handle_token")).toString();
        request = kPortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
        return QDBusObjectPath(request);
    }
};

class PortalColorSamplerTest : public QObject
{
    Q_OBJECT

private:
    PrivateBus bus;
    std::unique_ptr<QDBusConnection> portalBus;
    std::unique_ptr<QDBusConnection> otherBus;
    FakePortal portal;
    // The list owns nothing; an entry turns null if its fallback is deleted elsewhere.
    QList<QPointer<FakeColorSampler>> fallbacks;
    // The outer optional says whether the callback has run, the inner one whether it brought a
    // colour. A cancelled pick is therefore an answer that holds nullopt, which differs from no
    // answer yet.
    std::optional<std::optional<QColor>> answer;

    // Sends the Response signal as the owner of the given connection, so a test can choose both
    // who speaks and on which path.
    void respond(QDBusConnection& from, const QString& path, uint response, std::optional<PortalColor> color)
    {
        QDBusMessage signal = QDBusMessage::createSignal(
            path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        QVariantMap results;
        // Without a colour the map stays empty, which is how a success that names no colour is
        // played.
        if (color)
            results.insert(QStringLiteral("color"), QVariant::fromValue(*color));
        signal << response << results;
        QVERIFY(from.send(signal));
        // A round trip on the same connection: the signal has reached the bus before it returns.
        QVERIFY(from.interface()->isServiceRegistered(kPortal).isValid());
    }

    void start()
    {
        answer.reset();
        portal.request.clear();
        auto* sampler = new PortalColorSampler([this] {
            auto* fallback = new FakeColorSampler;
            fallbacks.append(fallback);
            return fallback;
        });
        sampler->start([this](std::optional<QColor> color) { answer = color; });
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(bus.start());
        // Has to come before the first colour is sent, since Qt cannot marshal a custom type
        // inside a variant until it is registered.
        qDBusRegisterMetaType<PortalColor>();
        // Two names give two separate connections, each with its own unique name on the bus. That
        // lets a signal come from a client that is not the portal.
        portalBus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(bus.address(), QStringLiteral("portal")));
        otherBus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(bus.address(), QStringLiteral("other")));
        QVERIFY(portalBus->isConnected());
        QVERIFY(otherBus->isConnected());
    }

    void init()
    {
        fallbacks.clear();
        portal.ownPath = false;
        // The connections outlive the single tests, so a registration left from the last row would
        // still answer in withoutAPortalTheFallbackPicks().
        portalBus->unregisterObject(kPortalPath);
        portalBus->unregisterService(kPortal);
    }

    void theAnswerIsTakenOnlyFromThePortal_data()
    {
        // Names the false reply sent ahead of the real one; an empty string sends none.
        QTest::addColumn<QString>("decoy");
        QTest::addColumn<bool>("ownPath");
        QTest::newRow("no decoy") << QString() << false;
        QTest::newRow("another client on the request's path") << "other client" << false;
        QTest::newRow("the portal on another path") << "other path" << false;
        QTest::newRow("a path the portal chose") << QString() << true;
    }

    void theAnswerIsTakenOnlyFromThePortal()
    {
        QFETCH(QString, decoy);
        QFETCH(bool, ownPath);
        QVERIFY(portalBus->registerService(kPortal));
        QVERIFY(portalBus->registerObject(kPortalPath, &portal, QDBusConnection::ExportAllSlots));
        portal.ownPath = ownPath;
        start();
        QTRY_VERIFY(!portal.request.isEmpty());

        // The decoys say red and go out first. A sampler that believed one would have its answer
        // set already, and the comparison with the real colour would fail.
        if (decoy == QLatin1String("other client"))
            respond(*otherBus, portal.request, 0, PortalColor{1, 0, 0});
        else if (decoy == QLatin1String("other path"))
            respond(*portalBus, portal.request + QStringLiteral("x"), 0, PortalColor{1, 0, 0});
        // On a path of the portal's choosing the sampler listens only once the call's reply is
        // in, so the answer is said again until it is heard; a second one is ignored.
        for (int attempt = 0; attempt < 200 && !answer; ++attempt) {
            // Each channel is scaled to 0..1 and has to come back exactly: 0x12 is 18, sent as 18
            // / 255 = 0.0706, and 0.0706 * 255 gives 18 again.
            respond(*portalBus, portal.request, 0, PortalColor{0x12 / 255.0, 0xAB / 255.0, 0x34 / 255.0});
            // Waiting 0 ms just handles pending events. With a path of the portal's own, 200
            // attempts at 20 ms leave about four seconds for the reply to be heard.
            QTest::qWait(ownPath ? 20 : 0);
        }
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, std::optional<QColor>(QColor(0x12, 0xAB, 0x34)));
        QVERIFY(fallbacks.isEmpty());
    }

    // Response 1, and 0 without a colour, both end the pick with nullopt. Only 2 hands over to the
    // fallback.
    void whatThePortalSays_data()
    {
        QTest::addColumn<uint>("response");
        QTest::addColumn<bool>("withColor");
        QTest::addColumn<bool>("fallsBack");
        QTest::newRow("cancelled") << 1u << false << false;
        QTest::newRow("picked without a colour") << 0u << false << false;
        QTest::newRow("could not pick") << 2u << false << true;
    }

    void whatThePortalSays()
    {
        QFETCH(uint, response);
        QFETCH(bool, withColor);
        QFETCH(bool, fallsBack);
        QVERIFY(portalBus->registerService(kPortal));
        QVERIFY(portalBus->registerObject(kPortalPath, &portal, QDBusConnection::ExportAllSlots));
        start();
        QTRY_VERIFY(!portal.request.isEmpty());
        respond(*portalBus, portal.request, response,
                withColor ? std::optional<PortalColor>(PortalColor{1, 1, 1}) : std::nullopt);
        if (fallsBack) {
            QTRY_COMPARE(fallbacks.size(), 1);
            QVERIFY(fallbacks.first()->started);
            // The portal's failure must not reach the caller; the only answer is the one the
            // fallback gives next.
            QVERIFY(!answer);
            fallbacks.first()->answer(QColor(Qt::blue));
        }
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, fallsBack ? std::optional<QColor>(QColor(Qt::blue)) : std::nullopt);
    }

    void withoutAPortalTheFallbackPicks()
    {
        // No service is registered here, because init() removed it. The fallback's colour must be
        // passed on within its answer() call, since the comparison does not wait.
        start();
        QTRY_COMPARE(fallbacks.size(), 1);
        QVERIFY(fallbacks.first()->started);
        fallbacks.first()->answer(QColor(Qt::green));
        QCOMPARE(*answer, std::optional<QColor>(QColor(Qt::green)));
    }
};

KESTRUM_TEST_MAIN(PortalColorSamplerTest)
#include "tst_portalcolorsampler.moc"
