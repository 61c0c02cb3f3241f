#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// A disk that fills up, on the real file system, for tests of what a failed write leaves behind.
// Everything runs in a forked child of the test process, so that a limit or a mount never
// outlives the case; the child's body hands back a report that the test then checks.
class FullDisk
{
public:
    enum class Kind
    {
        // Regular files may not grow past a few hundred bytes (RLIMIT_FSIZE, with SIGXFSZ
        // ignored): a write past it fails with EFBIG, as one on a full disk fails with ENOSPC.
        fileSizeLimit,
        // A small tmpfs over the folder, filled up: writes fail with ENOSPC. Needs root and a
        // mount namespace; not every machine allows one.
        smallTmpfs,
    };

    // Runs `body` in a forked child and returns what it returned; none when the child crashed,
    // hung for `timeoutMs` or could not be started.
    static std::optional<QByteArray> inChild(const std::function<QByteArray()>& body, int timeoutMs = 30000);

    // In the child only. For smallTmpfs an empty tmpfs is mounted over each of `folders` (they are
    // made first); what was in them is out of sight until the child ends.
    FullDisk(Kind kind, const QStringList& folders);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // False when the disk cannot be had here (no mount allowed); the test skips the case.
    bool ready() const { return m_ready; }
    // From now on no write of more than a few hundred bytes fits.
    void fill();
    // Room again.
    void makeRoom();

    // The names in a folder, hidden ones included, without the file that fills the disk.
    static QStringList entries(const QString& folder);

private:
    Kind m_kind;
    QStringList m_folders;
    bool m_ready = false;
    QStringList m_fillers;
};
