/*
 * Runs xclip on the clipboard selection, with a temporary file as input for a copy and standard
 * output as the result of a paste.
 */
#include "XClip.h"

#include <QProcess>
#include <QTemporaryFile>
#include <QTest>

namespace XClip {

bool copy(const QByteArray& bytes, const QString& target)
{
    QTemporaryFile input;
    if (!input.open())
        return false;
    input.write(bytes);
    // xclip opens the file by name, so the bytes must have left our buffer first.
    input.flush();
    QStringList arguments{QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i"),
                          input.fileName()};
    if (!target.isEmpty())
        arguments << QStringLiteral("-t") << target;
    QProcess process;
    // The xclip that stays behind inherits these, so it holds no pipe of ours open.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QStringLiteral("xclip"), arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QByteArray paste(const QString& target)
{
    QStringList arguments{QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")};
    if (!target.isEmpty())
        arguments << QStringLiteral("-t") << target;
    QProcess process;
    process.start(QStringLiteral("xclip"), arguments);
    // A failed start is NotRunning too and gives empty output, not this message.
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 10000))
        return "(xclip did not finish)";
    return process.readAllStandardOutput();
}

} // namespace XClip
