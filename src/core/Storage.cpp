#include "core/Storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QtDebug>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr QFileDevice::Permissions kFolderPermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Guards the sets below: the clipboard history is written from a thread of its own.
QMutex& namesLock()
{
    static QMutex lock;
    return lock;
}

// Names whose file existed but failed to load in this run.
QSet<QString>& unreadable()
{
    static QSet<QString> names;
    return names;
}

// Of those, the names whose ".bak" copy could not be made: the original is the only copy.
QSet<QString>& notKept()
{
    static QSet<QString> names;
    return names;
}

// Names whose last save failed and was logged: a full disk says so once, not at every change.
QSet<QString>& failing()
{
    static QSet<QString> names;
    return names;
}

QString backupPath(const QString& name)
{
    return Storage::path(name) + QStringLiteral(".bak");
}

bool copyAside(const QString& name)
{
    return Storage::copy(Storage::path(name), backupPath(name), Storage::ownerOnly());
}

// Every byte on its way to the disk: Qt's own commit renames even after a failed flush, and a
// delayed write error shows only in the sync. A file system that cannot sync is no failure.
bool flushed(QFileDevice& file, QString* error)
{
    errno = 0;
    if (!file.flush()) {
        // Qt's own text is "Unknown error" for some failures (a file too large); the system's is not.
        if (error)
            *error = errno != 0 ? qt_error_string(errno) : file.errorString();
        return false;
    }
    if (::fdatasync(file.handle()) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP) {
        if (error)
            *error = qt_error_string(errno);
        return false;
    }
    return true;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return ::fdatasync(fd) == 0 || errno == EINVAL || errno == EROFS || errno == ENOTSUP;
}

// Where the folder's file system cannot rename without replacing: the file is created
// exclusively in place, never through a link.
enum class Placed
{
    written,
    taken,
    failed,
};

Placed createExclusively(const QString& path, const QByteArray& bytes, mode_t mode, QString* error)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        if (errno == EEXIST)
            return Placed::taken;
        if (error)
            *error = qt_error_string(errno);
        return Placed::failed;
    }
    const bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes);
    const int written = errno;
    if (::close(fd) != 0 && ok) {
        if (error)
            *error = qt_error_string(errno);
        ::unlink(name.constData());
        return Placed::failed;
    }
    if (!ok) {
        if (error)
            *error = qt_error_string(written);
        ::unlink(name.constData());
        return Placed::failed;
    }
    return Placed::written;
}

} // namespace

QString Storage::folder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString dir = base + QStringLiteral("/Kestrum");
    if (!QFileInfo::exists(dir)) {
        QDir().mkpath(base);
        ::mkdir(QFile::encodeName(dir).constData(), 0700);
    }
    // It holds clipboard history and notes: other local users must not read it.
    // (The User bits mirror the Owner bits for our own files, so they are left out of the test.)
    if ((QFileInfo(dir).permissions() & 0x7077) != kFolderPermissions)
        QFile::setPermissions(dir, kFolderPermissions);
    return dir;
}

QFileDevice::Permissions Storage::fromMode(uint mode)
{
    // Qt keeps owner bits twice (Owner and User); the rest map bit for bit.
    const uint owner = (mode >> 6) & 07;
    return QFileDevice::Permissions::fromInt(int((owner << 12) | (owner << 8) | ((mode >> 3) & 07) << 4 | (mode & 07)));
}

uint Storage::toMode(QFileDevice::Permissions permissions)
{
    const uint bits = uint(permissions.toInt());
    const uint owner = ((bits >> 12) | (bits >> 8)) & 07;
    return owner << 6 | ((bits >> 4) & 07) << 3 | (bits & 07);
}

QFileDevice::Permissions Storage::forUser()
{
    // Read, not set: umask() would change the mask for every thread for a moment.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return fromMode(0666 & ~mask);
            }
        }
    }
    return fromMode(0644);
}

bool Storage::writeAtomically(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions,
                              QString* error, const std::function<bool()>& beforeReplace)
{
    QString reason;
    const auto failed = [&reason, error] {
        if (error)
            *error = reason;
        return false;
    };
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString();
        return failed();
    }
    file.setPermissions(permissions);
    if (file.write(bytes) != bytes.size() || !flushed(file, &reason)) {
        if (reason.isEmpty())
            reason = file.errorString();
        file.cancelWriting(); // the temporary file is removed, the target never touched
        return failed();
    }
    if (beforeReplace && !beforeReplace()) {
        file.cancelWriting();
        return failed();
    }
    if (!file.commit()) {
        reason = file.errorString();
        return failed();
    }
    return true;
}

QString Storage::writeNew(const std::function<QString(int attempt)>& nameFor, const QByteArray& bytes,
                          QFileDevice::Permissions permissions, QString* error)
{
    if (error)
        error->clear();
    const QString first = nameFor(0);
    if (first.isEmpty())
        return {};
    const mode_t mode = mode_t(toMode(permissions));
    QTemporaryFile temporary(QFileInfo(first).absolutePath() + QStringLiteral("/.kestrum-XXXXXX"));
    if (!temporary.open()) {
        if (error)
            *error = temporary.errorString();
        return {};
    }
    if (temporary.write(bytes) != bytes.size() || !flushed(temporary, error) ||
        ::fchmod(temporary.handle(), mode) != 0) {
        if (error && error->isEmpty())
            *error = temporary.errorString().isEmpty() ? qt_error_string(errno) : temporary.errorString();
        return {};
    }
    const QByteArray from = QFile::encodeName(temporary.fileName());
    bool exclusive = false; // the folder cannot rename without replacing
    for (int attempt = 0;; ++attempt) {
        const QString name = attempt == 0 ? first : nameFor(attempt);
        if (name.isEmpty())
            return {};
        if (exclusive) {
            switch (createExclusively(name, bytes, mode, error)) {
            case Placed::written:
                return name;
            case Placed::taken:
                continue;
            case Placed::failed:
                return {};
            }
        }
        const QByteArray to = QFile::encodeName(name);
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
            temporary.setAutoRemove(false);
            return name;
        }
        if (errno == EEXIST)
            continue;
        if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP) {
            exclusive = true;
            --attempt; // the same name again, created in place
            continue;
        }
        if (error)
            *error = qt_error_string(errno);
        return {};
    }
}

std::function<QString(int attempt)> Storage::numberedNames(const QString& folder, const QString& base,
                                                          const QString& ending)
{
    return [folder, base, ending](int attempt) {
        const QString number = attempt == 0 ? QString() : QStringLiteral(" %1").arg(attempt + 1);
        return folder + QLatin1Char('/') + base + number + QLatin1Char('.') + ending;
    };
}

bool Storage::copy(const QString& from, const QString& to, QFileDevice::Permissions permissions, bool replace,
                   QString* error)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        if (error)
            *error = source.errorString();
        return false;
    }
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError) {
        if (error)
            *error = source.errorString();
        return false;
    }
    if (replace)
        return writeAtomically(to, bytes, permissions, error);
    QString reason;
    const QString written = writeNew([&to](int attempt) { return attempt == 0 ? to : QString(); }, bytes,
                                     permissions, &reason);
    if (!written.isEmpty() || reason.isEmpty())
        return true; // copied, or a copy was there already
    if (error)
        *error = reason;
    return false;
}

void Storage::keepUnreadable(const QString& name, const QString& reason)
{
    qInfo().noquote() << QStringLiteral("Kestrum: could not read %1: %2").arg(name, reason);
    const bool kept = copyAside(name);
    QMutexLocker lock(&namesLock());
    unreadable().insert(name);
    if (kept)
        notKept().remove(name);
    else
        notKept().insert(name);
}

bool Storage::mayOverwrite(const QString& name)
{
    QMutexLocker lock(&namesLock());
    if (!unreadable().contains(name))
        return true;
    if (notKept().contains(name) && QFileInfo::exists(path(name)) && !copyAside(name)) {
        // A copy failed twice (a full disk, say): moving the file aside needs no space.
        QFile::remove(backupPath(name));
        if (!QFile::rename(path(name), backupPath(name))) {
            qInfo().noquote() << QStringLiteral("Kestrum: could not keep a copy of %1; left it unchanged").arg(name);
            return false;
        }
    }
    unreadable().remove(name);
    notKept().remove(name);
    qInfo().noquote() << QStringLiteral("Kestrum: %1 was unreadable at launch; kept a .bak copy before saving").arg(name);
    return true;
}

bool Storage::saveBytes(const QString& name, const QByteArray& bytes)
{
    if (!mayOverwrite(name))
        return false;
    QString reason;
    // Asking for the path again brings back a folder removed meanwhile.
    const bool saved = writeAtomically(path(name), bytes, ownerOnly(), &reason);
    QMutexLocker lock(&namesLock());
    if (saved) {
        failing().remove(name);
    } else if (!failing().contains(name)) {
        failing().insert(name);
        qInfo().noquote() << QStringLiteral("Kestrum: could not save %1: %2").arg(name, reason);
    }
    return saved;
}

void Storage::read(const QString& name, const std::function<void(const nlohmann::json&)>& decode)
{
    const QString file = path(name);
    if (!QFileInfo::exists(file))
        return;
    if (QFileInfo(file).isDir()) {
        keepUnreadable(name, QStringLiteral("is a folder"));
        return;
    }
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) {
        keepUnreadable(name, input.errorString());
        return;
    }
    const QByteArray bytes = input.readAll();
    // The parser's own message can quote the file's content, so only the kind of error is logged.
    const nlohmann::json json = nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (json.is_discarded()) {
        keepUnreadable(name, QStringLiteral("not valid JSON"));
        return;
    }
    try {
        decode(json);
    } catch (const nlohmann::json::exception&) {
        keepUnreadable(name, QStringLiteral("not in the expected form"));
    }
}
