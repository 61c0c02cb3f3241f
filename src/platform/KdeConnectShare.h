#pragma once

#include "platform/Clock.h"
#include "platform/ShareService.h"

#include <QStringList>

// Sharing through KDE Connect's command-line tool, when it is on PATH: the reachable paired
// devices from `--list-available --id-name-only`, each file sent with `--share <path> --device
// <id>`, one at a time. Arguments go to the tool as a list, never through a shell.
class KdeConnectShare : public ShareService
{
    Q_OBJECT

public:
    // A question the tool has not answered after this long counts as no devices.
    static constexpr std::chrono::milliseconds kListTimeout{15000};

    explicit KdeConnectShare(Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~KdeConnectShare() override;

    bool available() const override;
    void devices(std::function<void(const QList<ShareDevice>&)> answer) override;
    void send(const QStringList& paths, const QString& deviceId) override;

    // The tool's answer to `--list-available --id-name-only`: one device a line, its id, a
    // space and its name.
    static QList<ShareDevice> parseDevices(const QByteArray& output);

private:
    void sendNext();
    static QString program();

    Clock& m_clock;
    // Files still to send, each with its device.
    QList<QPair<QString, QString>> m_queue;
    bool m_sending = false;
};
