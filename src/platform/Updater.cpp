/*
 * Fetches a small version document and compares it with the running version. start and
 * checkForUpdates both go through check and differ in what they show: start only a newer version,
 * checkForUpdates the other outcomes as well. check wraps the caller's callback in finish, which
 * drops the result if the Updater is gone, and otherwise runs the callback and then emits
 * finished.
 */
#include "platform/Updater.h"

#include "platform/NetworkModule.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QVersionNumber>

namespace {
const QString kAutomaticKey = QStringLiteral("updates.automaticCheck");
constexpr int kTimeoutMs = 15000;
constexpr qint64 kMaxFeedBytes = 64 * 1024;
} // namespace

Updater::Updater(QUrl feed, QString currentVersion, QObject* parent)
    : QObject(parent), m_feed(std::move(feed)),
      m_current(currentVersion.isEmpty() ? QCoreApplication::applicationVersion() : std::move(currentVersion))
{}

Updater::~Updater()
{
    // The message box has no parent to delete it; the QPointer is null if the user has closed it
    // already.
    delete m_dialog.data();
}

QUrl Updater::buildFeed()
{
#ifdef KESTRUM_UPDATE_FEED
    return QUrl(QStringLiteral(KESTRUM_UPDATE_FEED));
#else
    return QUrl();
#endif
}

bool Updater::automaticallyChecks() const
{
    // Compared as text because a settings file may hand the stored bool back as a string; an
    // absent key gives an empty string and so false.
    return QSettings().value(kAutomaticKey).toString() == QLatin1String("true");
}

void Updater::setAutomaticallyChecks(bool on)
{
    QSettings().setValue(kAutomaticKey, on);
    Q_EMIT automaticallyChecksChanged();
}

void Updater::start()
{
    if (!automaticallyChecks() || !m_feed.isValid())
        return;
    // At the next turn of the event loop: at launch, once the notch is up.
    QMetaObject::invokeMethod(
        this,
        [this] {
            check([self = QPointer<Updater>(this)](const Result& result) {
                if (self && result.kind == Result::Kind::newer)
                    self->show(result);
            });
        },
        Qt::QueuedConnection);
}

void Updater::checkForUpdates()
{
    check([self = QPointer<Updater>(this)](const Result& result) {
        if (self)
            self->show(result);
    });
}

void Updater::check(std::function<void(const Result&)> done)
{
    auto finish = [self = QPointer<Updater>(this), done = std::move(done)](const Result& result) {
        if (!self)
            return;
        done(result);
        Q_EMIT self->finished(result);
    };
    if (!m_feed.isValid() || m_feed.isEmpty()) {
        // Queued below, so that done does not run before check has returned.
        Result none;
        none.kind = Result::Kind::noFeed;
        QMetaObject::invokeMethod(
            this, [finish, none] { finish(none); }, Qt::QueuedConnection);
        return;
    }
    const NetworkModule::Functions* network = NetworkModule::functions();
    if (!network) {
        // kind stays at its default, failed.
        Result failed;
        failed.error = QStringLiteral("the network could not be used");
        QMetaObject::invokeMethod(
            this, [finish, failed] { finish(failed); }, Qt::QueuedConnection);
        return;
    }
    if (!m_network)
        m_network = network->newAccessManager(this);
    QIODevice* reply = network->get(m_network, m_feed, kTimeoutMs);
    network->onFinished(reply, this, [this, network, reply, finish] {
        reply->deleteLater();
        Result result;
        if (network->failed(reply)) {
            result.error = reply->errorString();
            finish(result);
            return;
        }
        // One byte over the limit is enough to tell an oversized document: 65537 bytes read are
        // refused below, while exactly 65536 pass the size check.
        const QByteArray body = reply->read(kMaxFeedBytes + 1);
        const QJsonObject feed = QJsonDocument::fromJson(body).object();
        const QString version = feed.value(QStringLiteral("version")).toString();
        // Malformed JSON or an absent version gives an empty string here, which parses to a null
        // version number and ends as failed.
        if (body.size() > kMaxFeedBytes || QVersionNumber::fromString(version).isNull()) {
            result.error = QStringLiteral("the update information could not be read");
            finish(result);
            return;
        }
        result.version = version;
        const QUrl page(feed.value(QStringLiteral("url")).toString());
        // Any other scheme leaves page empty, and show then offers no button to open it.
        if (page.isValid() && page.scheme() == QLatin1String("https"))
            result.page = page;
        result.kind = isNewer(version, m_current) ? Result::Kind::newer : Result::Kind::upToDate;
        finish(result);
    });
}

bool Updater::isNewer(const QString& a, const QString& b)
{
    // Segments compare as numbers: 0.10.0 beats 0.9.1 because 10 > 9, where a text comparison
    // would say otherwise. Equal versions give false, which check reports as upToDate.
    return QVersionNumber::compare(QVersionNumber::fromString(a), QVersionNumber::fromString(b)) > 0;
}

QString Updater::message(const Result& result)
{
    switch (result.kind) {
    case Result::Kind::upToDate:
        return QStringLiteral("Kestrum is up to date.");
    case Result::Kind::newer:
        return QStringLiteral("Kestrum %1 is available.").arg(result.version);
    case Result::Kind::noFeed:
        return QStringLiteral("This build of Kestrum has no update address, so it can't check for updates.");
    case Result::Kind::failed:
        break;
    }
    return QStringLiteral("Kestrum couldn't check for updates: %1").arg(result.error);
}

void Updater::show(const Result& result)
{
    // At most one dialog is kept: a new result replaces the one still open.
    delete m_dialog.data();
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Kestrum"), message(result),
                                QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (result.kind == Result::Kind::newer && result.page.isValid()) {
        QPushButton* open = box->addButton(QStringLiteral("Open Page"), QMessageBox::AcceptRole);
        // Copied, since the result reference may no longer be valid when the button is clicked.
        const QUrl page = result.page;
        connect(open, &QPushButton::clicked, box, [page] { QDesktopServices::openUrl(page); });
    }
    m_dialog = box;
    box->show();
    box->raise();
    box->activateWindow();
}
