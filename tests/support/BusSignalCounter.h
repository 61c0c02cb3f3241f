#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

// Counts what one bus peer announces, as a connection of this process receives it: the
// player interface's PropertiesChanged and Seeked from `sender`, and NameOwnerChanged for
// `name`. Once it has seen an announcement, every other receiver of the same connection in
// this thread has been handed it too, so a test can wait for a change to have arrived.
class BusSignalCounter : public QObject
{
    Q_OBJECT

public:
    BusSignalCounter(QDBusConnection connection, QString sender, QString name);
    ~BusSignalCounter() override;

    int count() const { return m_count; }
    // Handles events until `count()` reaches `n`; false when it did not within `ms`.
    bool waitFor(int n, int ms = 5000);

private Q_SLOTS:
    void seen(const QDBusMessage& message);

private:
    QDBusConnection m_connection;
    QString m_sender;
    QString m_name;
    int m_count = 0;
};
