#pragma once

#include <QByteArray>
#include <QString>

// Plain file helpers for tests that check what a store left on disk.
namespace TestFiles {

// The whole file, or nothing when it cannot be read.
QByteArray read(const QString& path);
// Replaces the file's content; false when it cannot be written.
bool write(const QString& path, const QByteArray& bytes);
// Removes a file or a whole folder.
void remove(const QString& path);
// The permission bits as ls shows them (0600), or -1 when there is no such file.
int mode(const QString& path);
// Something is there, a dangling link included.
bool exists(const QString& path);

} // namespace TestFiles
