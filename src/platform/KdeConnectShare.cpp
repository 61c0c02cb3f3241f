/*
 * Runs the kdeconnect-cli tool as a child process, once for each device listing and once for each
 * file sent. devices() starts one listing and hands its result to a callback after the tool has
 * ended, failed to start or run out of time. send() only fills a queue, which sendNext() works off
 * one process at a time, the end of one run starting the next. The tool is looked up again for
 * each run, so installing or removing it takes effect without a restart.
 */
#include "platform/KdeConnectShare.h"

#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

#include <memory>

KdeConnectShare::KdeConnectShare(Clock& clock, QObject* parent) : ShareService(parent), m_clock(clock) {}

KdeConnectShare::~KdeConnectShare() = default;

QString KdeConnectShare::program()
{
    return QStandardPaths::findExecutable(QStringLiteral("kdeconnect-cli"));
}

bool KdeConnectShare::available() const
{
    return !program().isEmpty();
}

QList<ShareDevice> KdeConnectShare::parseDevices(const QByteArray& output)
{
    QList<ShareDevice> devices;
    for (const QByteArray& raw : output.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty())
            continue;
        // Only the first space splits, as names may hold spaces: "ab12 My Phone" gives id "ab12"
        // and name "My Phone". A line without a space serves as both id and name.
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        const QString id = space < 0 ? line : line.left(space);
        const QString name = space < 0 ? QString() : line.mid(space + 1).trimmed();
        devices.append(ShareDevice{id, name.isEmpty() ? id : name});
    }
    return devices;
}

void KdeConnectShare::devices(std::function<void(const QList<ShareDevice>&)> answer)
{
    const QString tool = program();
    auto* process = new QProcess(this);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // Whichever comes first, the answer or the time-out, answers once.
    auto answered = std::make_shared<bool>(false);
    auto reply = [process, answered, answer = std::move(answer)](const QList<ShareDevice>& devices) {
        if (*answered)
            return;
        *answered = true;
        answer(devices);
        process->deleteLater();
    };
    auto timeout = std::shared_ptr<ClockTimer>(m_clock.after(kListTimeout, [process, reply] {
        // The kill brings a later finished() signal; the flag in `reply` makes that one do
        // nothing.
        process->kill();
        reply({});
    }));
    // This connection holds the timer's shared pointer, which keeps the timer until the process
    // object is deleted.
    connect(process, &QProcess::finished, process,
            [process, reply, timeout](int code, QProcess::ExitStatus status) {
                const bool ok = status == QProcess::NormalExit && code == 0;
                reply(ok ? parseDevices(process->readAllStandardOutput()) : QList<ShareDevice>());
            });
    // A process that never started emits no finished(), so it is answered here. Other errors, such
    // as a crash, are left to finished().
    connect(process, &QProcess::errorOccurred, process, [reply](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            reply({});
    });
    if (tool.isEmpty()) {
        // Queued, so that the callback runs after devices() has returned and not inside the call.
        QMetaObject::invokeMethod(
            process, [reply] { reply({}); }, Qt::QueuedConnection);
        return;
    }
    process->start(tool, {QStringLiteral("--list-available"), QStringLiteral("--id-name-only")});
}

void KdeConnectShare::send(const QStringList& paths, const QString& deviceId)
{
    for (const QString& path : paths)
        m_queue.append({path, deviceId});
    // During a run the new files just wait in the queue: the end of that run picks them up.
    if (!m_sending)
        sendNext();
}

void KdeConnectShare::sendNext()
{
    const QString tool = program();
    if (m_queue.isEmpty() || tool.isEmpty()) {
        // Without the tool the files still waiting are dropped; clearing m_sending lets the next
        // send() start afresh.
        m_queue.clear();
        m_sending = false;
        return;
    }
    m_sending = true;
    const auto [path, device] = m_queue.takeFirst();
    auto* process = new QProcess(this);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // The exit code is not looked at, so a file that could not be sent does not hold up those
    // behind it.
    const auto next = [this, process] {
        process->deleteLater();
        sendNext();
    };
    connect(process, &QProcess::finished, this, next);
    connect(process, &QProcess::errorOccurred, this, [next](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            next();
    });
    process->start(tool, {QStringLiteral("--share"), path, QStringLiteral("--device"), device});
}
