#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A `kdeconnect-cli` of the test's own, written into a folder the test puts on PATH. It answers
// `--list-available` with the devices given (lines "id name"), exits with `status`, and logs
// every call as one line of bracketed arguments: "[--share][/a b.png][--device][d4e5f6]".
class FakeKdeConnect
{
public:
    // `folder` is made if needed; the log lies beside it.
    explicit FakeKdeConnect(QString folder);

    // (Re)writes the tool; `hang` makes it sleep for a minute before answering.
    bool install(const QByteArray& devices, int status = 0, bool hang = false) const;
    void remove() const;
    QList<QByteArray> calls() const;
    void forgetCalls() const;

    const QString& folder() const { return m_folder; }
    // Puts the folder first on this process's PATH.
    void putOnPath() const;

private:
    QString m_folder;
    QString m_log;
};
