#pragma once

#include <QString>

// Why connecting or disconnecting an agent failed, worded for the settings window. A settings
// file that Kestrum cannot make sense of is always left exactly as it was.
struct HookError
{
    enum class Kind
    {
        unreadable, // the settings file is not a JSON object
        cannotRead, // the settings file exists but could not be read
        fileSystem, // creating a folder, copying the backup, writing or a permission change failed
    };

    Kind kind = Kind::fileSystem;
    QString path;   // the file concerned, with a leading home folder written as "~"
    QString action; // for fileSystem: what failed ("write", "back up"...)
    QString reason; // the system's words, for cannotRead and fileSystem

    static HookError unreadable(const QString& path);
    static HookError cannotRead(const QString& path, const QString& reason);
    static HookError fileSystem(const QString& action, const QString& path, const QString& reason);

    QString description() const;

    // "~" for the home folder at the start of `path` only.
    static QString abbreviated(const QString& path);
};
