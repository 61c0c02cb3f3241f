#pragma once

#include "platform/LoginItem.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The login item as an XDG autostart entry, $XDG_CONFIG_HOME/autostart/kestrum.desktop, which
// every desktop that follows the autostart rules runs at login. On means the file is there and
// not switched off with Hidden=true; off means it is gone.
class XdgLoginItem final : public LoginItem
{
public:
    // Writes the whole file in one piece, or leaves the old one; the reason on failure.
    using Writer = std::function<bool(const QString& path, const QByteArray& bytes, QString* error)>;

    // `executable` is what the entry starts: the running program's absolute path by default.
    explicit XdgLoginItem(Writer writer, QString executable = QString());

    static QString path();
    // The entry's Exec value for a program at `executable`, quoted and escaped so that the
    // desktop runs exactly that file with no arguments.
    static QString execValue(const QString& executable);
    QByteArray contents() const;

    bool enabled() const override;
    std::optional<QString> setEnabled(bool on) override;

private:
    Writer m_writer;
    QString m_executable;
};
