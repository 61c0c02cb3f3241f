/*
 * Small wrappers over Qt and POSIX calls that hold no state and report failure through their
 * return value, except remove, which reports nothing.
 */
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace TestFiles {

QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as failure too.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

void remove(const QString& path)
{
    if (QFileInfo(path).isDir())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

int mode(const QString& path)
{
    struct stat info;
    // The mask drops the file type: 0100600 becomes 0600.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

bool exists(const QString& path)
{
    struct stat info;
    // lstat looks at the link itself, not its target.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

} // namespace TestFiles
