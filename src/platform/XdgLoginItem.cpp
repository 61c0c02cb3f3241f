#include "platform/XdgLoginItem.h"

#include "platform/DesktopEntries.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace {

// Characters that make an Exec argument need quotes.
bool isReserved(QChar c)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    return reserved.contains(c);
}

} // namespace

XdgLoginItem::XdgLoginItem(Writer writer, QString executable)
    : m_writer(std::move(writer)),
      m_executable(executable.isEmpty() ? QCoreApplication::applicationFilePath() : std::move(executable))
{}

QString XdgLoginItem::path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/kestrum.desktop");
}

QString XdgLoginItem::execValue(const QString& executable)
{
    // First the Exec quoting: inside double quotes ", `, $ and \ take a backslash.
    QString argument;
    const bool quoted = std::any_of(executable.cbegin(), executable.cend(), isReserved);
    for (QChar c : executable) {
        if (quoted && (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
                       c == QLatin1Char('\\')))
            argument.append(QLatin1Char('\\'));
        // A lone % would start a field code.
        if (c == QLatin1Char('%'))
            argument.append(QLatin1Char('%'));
        argument.append(c);
    }
    if (quoted)
        argument = QLatin1Char('"') + argument + QLatin1Char('"');
    // Then the value escapes every string of the file has; a line break would start a new key.
    QString value;
    for (QChar c : argument) {
        switch (c.unicode()) {
        case '\\':
            value.append(QStringLiteral("\\\\"));
            break;
        case '\n':
            value.append(QStringLiteral("\\n"));
            break;
        case '\t':
            value.append(QStringLiteral("\\t"));
            break;
        case '\r':
            value.append(QStringLiteral("\\r"));
            break;
        default:
            value.append(c);
            break;
        }
    }
    return value;
}

QByteArray XdgLoginItem::contents() const
{
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=Kestrum\nExec=%1\n")
        .arg(execValue(m_executable))
        .toUtf8();
}

bool XdgLoginItem::enabled() const
{
    // A file switched off with Hidden=true reads as none.
    return DesktopEntries::parse(path(), QStringLiteral("kestrum")).has_value();
}

std::optional<QString> XdgLoginItem::setEnabled(bool on)
{
    const QString file = path();
    if (on) {
        // A failure to make the folder shows in the write that follows.
        QDir().mkpath(QFileInfo(file).path());
        QString error;
        if (!m_writer(file, contents(), &error))
            return error;
        return std::nullopt;
    }
    QFile entry(file);
    // Already gone is what was asked for.
    if (!QFileInfo(file).exists() && !QFileInfo(file).isSymLink())
        return std::nullopt;
    if (!entry.remove())
        return entry.errorString();
    return std::nullopt;
}
