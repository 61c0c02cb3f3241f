#include "agents/ClaudeHooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QUuid>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kKey = QStringLiteral("claude.hookToken");

// The settings file holds the token: other local users must not read it. A missing file is
// created owner-only before the first byte goes in; QSettings keeps the mode of an existing file.
void restrictToOwner(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    if (::stat(name.constData(), &info) == 0) {
        if ((info.st_mode & 077) != 0)
            ::chmod(name.constData(), info.st_mode & 0700);
        return;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

} // namespace

namespace ClaudeHooks {

bool isWellFormed(const QString& text)
{
    if (text.size() < 32)
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    });
}

QString generate()
{
    const auto hex = [] { return QUuid::createUuid().toString(QUuid::Id128).toUpper(); };
    return hex() + hex();
}

QString loadOrCreate()
{
    QSettings settings;
    restrictToOwner(settings.fileName());
    const QVariant stored = settings.value(kKey);
    if (stored.typeId() == QMetaType::QString && isWellFormed(stored.toString()))
        return stored.toString();
    const QString fresh = generate();
    settings.setValue(kKey, fresh);
    settings.sync();
    restrictToOwner(settings.fileName());
    return fresh;
}

QString token()
{
    static const QString value = loadOrCreate();
    return value;
}

} // namespace ClaudeHooks
