#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// Kestrum's own update check. The feed is a small JSON document, {"version": "0.2.0",
// "url": "https://…"}, at an address the build is configured with; a newer version is only
// pointed out, with its web page: nothing is downloaded or run. Whether it checks by itself
// once per launch is the setting "updates.automaticCheck" (off unless the user turns it on).
class Updater : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool automaticallyChecks READ automaticallyChecks WRITE setAutomaticallyChecks NOTIFY
                   automaticallyChecksChanged)

public:
    struct Result
    {
        enum class Kind
        {
            upToDate,
            newer,
            noFeed, // the build has no update address
            failed, // the feed could not be read
        };
        Kind kind = Kind::failed;
        QString version; // the feed's version, for upToDate and newer
        QUrl page;       // where the newer version is described (https only)
        QString error;   // for failed
    };

    // `feed` defaults to the build's update address (none unless configured).
    explicit Updater(QUrl feed = buildFeed(), QString currentVersion = QString(), QObject* parent = nullptr);
    ~Updater() override;

    static QUrl buildFeed();
    QUrl feed() const { return m_feed; }

    bool automaticallyChecks() const;
    void setAutomaticallyChecks(bool on);

    // At launch: one quiet check when the user asked for automatic checks; only a newer
    // version is shown.
    void start();
    // "Check for Updates…": checks now and shows what it found, also when nothing is new.
    void checkForUpdates();
    // The check itself; `done` runs on the main thread.
    void check(std::function<void(const Result&)> done);

    // A text for the user, and whether the page button applies.
    static QString message(const Result& result);
    // True when `a` is a later version than `b` ("0.10.0" after "0.9.1").
    static bool isNewer(const QString& a, const QString& b);

Q_SIGNALS:
    void automaticallyChecksChanged();
    // Every check that ends; the result as shown (or not shown) to the user.
    void finished(const Result& result);

private:
    void show(const Result& result);

    QUrl m_feed;
    QString m_current;
    QObject* m_network = nullptr; // the access manager, made with the first check
    QPointer<QObject> m_dialog;
};
