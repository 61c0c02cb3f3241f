/*
 * Writes a shell script that stands in for the command-line tool and reads back the log the script
 * appends to. Installing again replaces the script but keeps the log, which lasts until it is
 * forgotten.
 */
#include "FakeKdeConnect.h"

#include <QDir>
#include <QFile>

FakeKdeConnect::FakeKdeConnect(QString folder)
    : m_folder(std::move(folder)), m_log(m_folder + QStringLiteral(".log"))
{
    QDir().mkpath(m_folder);
}

bool FakeKdeConnect::install(const QByteArray& devices, int status, bool hang) const
{
    QFile tool(m_folder + QStringLiteral("/kdeconnect-cli"));
    if (!tool.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray log = m_log.toUtf8();
    QByteArray listing = devices;
    // A single quote would end the quoted text in the script, so it is closed, escaped and
    // reopened: Ann's becomes Ann'\''s.
    listing.replace('\'', "'\\''");
    // Logging comes first, so a call that then hangs is still recorded.
    tool.write("#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done >> '" + log + "'; echo >> '" + log +
               "'\n");
    if (hang)
        tool.write("exec sleep 60\n");
    tool.write("[ \"$1\" = --list-available ] && printf '%s' '" + listing + "'\nexit " +
               QByteArray::number(status) + "\n");
    // Closed before it is made executable: Linux refuses to run a file that is still open for
    // writing.
    tool.close();
    return tool.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void FakeKdeConnect::remove() const
{
    QFile::remove(m_folder + QStringLiteral("/kdeconnect-cli"));
}

QList<QByteArray> FakeKdeConnect::calls() const
{
    QFile file(m_log);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    // Drops the empty piece after the last newline, and also the blank line a call without
    // arguments leaves.
    lines.removeAll(QByteArray());
    return lines;
}

void FakeKdeConnect::forgetCalls() const
{
    QFile::remove(m_log);
}

void FakeKdeConnect::putOnPath() const
{
    qputenv("PATH", m_folder.toUtf8() + ':' + qgetenv("PATH"));
}
