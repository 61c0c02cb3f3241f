#include "core/Storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QtDebug>

#include <sys/stat.h>

namespace {

constexpr QFileDevice::Permissions kFolderPermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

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

QString backupPath(const QString& name)
{
    return Storage::path(name) + QStringLiteral(".bak");
}

bool copyAside(const QString& name)
{
    const QString backup = backupPath(name);
    QFile::remove(backup);
    if (!QFile::copy(Storage::path(name), backup))
        return false;
    QFile::setPermissions(backup, Storage::ownerOnly());
    return true;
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

bool Storage::writeAtomically(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions,
                              QString* error)
{
    QSaveFile file(path);
    const auto failed = [&file, error] {
        if (error)
            *error = file.errorString();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return failed();
    file.setPermissions(permissions);
    if (file.write(bytes) != bytes.size()) {
        failed();
        file.cancelWriting();
        return false;
    }
    return file.commit() || failed();
}

void Storage::keepUnreadable(const QString& name, const QString& reason)
{
    qInfo().noquote() << QStringLiteral("Kestrum: could not read %1: %2").arg(name, reason);
    unreadable().insert(name);
    if (copyAside(name))
        notKept().remove(name);
    else
        notKept().insert(name);
}

bool Storage::mayOverwrite(const QString& name)
{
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

void Storage::write(const QString& name, const std::function<nlohmann::json()>& encode)
{
    if (!mayOverwrite(name))
        return;
    QByteArray bytes;
    try {
        bytes = QByteArray::fromStdString(encode().dump());
    } catch (const nlohmann::json::exception&) {
        return;
    }
    writeAtomically(path(name), bytes);
}
