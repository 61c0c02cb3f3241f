/*
 * Runs a test body in a forked child and gives that child a disk that can be filled and freed
 * again. The parent side, inChild, reads the body's report through a pipe and then reaps the
 * child. Inside the child, a FullDisk object switches between full and roomy, either by lowering
 * the process's file size limit or by writing filler files into small tmpfs mounts. Check ready()
 * after construction, before calling fill().
 */
#include "FullDisk.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The limit is on a file's size, not on one write: a file of 300 bytes still takes 100 bytes of a
// 200-byte write, and the next write fails.
constexpr rlim_t kLimit = 400;
constexpr const char* kFiller = "/.filler";

void setLimit(rlim_t bytes)
{
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit moves and it stays within the hard one, so an unprivileged child can
    // raise it again.
    limit.rlim_cur = std::min(bytes, limit.rlim_max);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

} // namespace

std::optional<QByteArray> FullDisk::inChild(const std::function<QByteArray()>& body, int timeoutMs)
{
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(channel[0]);
        const QByteArray report = body();
        qsizetype done = 0;
        while (done < report.size()) {
            const ssize_t n = ::write(channel[1], report.constData() + done, size_t(report.size() - done));
            if (n <= 0)
                ::_exit(3);
            done += n;
        }
        ::_exit(0); // nothing of the parent's (Qt's, the test's) is torn down twice
    }
    ::close(channel[1]);
    // The report is read before the child is waited for: one larger than the pipe's buffer would
    // otherwise block the child in write and the parent in waitpid.
    QByteArray report;
    bool timedOut = false;
    for (;;) {
        pollfd readable{channel[0], POLLIN, 0};
        // The timeout starts anew with each chunk, so it bounds the silence between chunks rather
        // than the whole run.
        const int ready = ::poll(&readable, 1, timeoutMs);
        if (ready == 0) {
            timedOut = true;
            break;
        }
        if (ready < 0 && errno == EINTR)
            continue;
        char buffer[65536];
        const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        report.append(buffer, n);
    }
    ::close(channel[0]);
    if (timedOut)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A report counts only after exit code 0, so the partial output of a child that crashed or
    // failed to write is dropped.
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return report;
}

FullDisk::FullDisk(Kind kind, const QStringList& folders) : m_kind(kind), m_folders(folders)
{
    ::signal(SIGXFSZ, SIG_IGN);
    if (m_kind == Kind::fileSizeLimit) {
        m_ready = true;
        return;
    }
    // A mount namespace of this child's own (a forked child has one thread, as unshare needs),
    // whose mounts reach no other process.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return;
    for (const QString& folder : m_folders) {
        QDir().mkpath(folder);
        if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    "size=1m,mode=0700") != 0)
            return;
    }
    m_ready = true;
}

FullDisk::~FullDisk()
{
    makeRoom();
}

void FullDisk::fill()
{
    if (m_kind == Kind::fileSizeLimit) {
        setLimit(kLimit);
        return;
    }
    for (const QString& folder : m_folders) {
        const QString path = folder + QLatin1String(kFiller);
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0)
            continue;
        m_fillers.append(path);
        static const QByteArray block(4096, 'f');
        // Each size is repeated until a write falls short, then halved, from 4096 down to 1, so
        // the filler ends only when not even one more byte can be appended.
        for (int size = 4096; size >= 1; size /= 2) {
            while (::write(fd, block.constData(), size_t(size)) == size) {
            }
        }
        ::close(fd);
    }
}

void FullDisk::makeRoom()
{
    if (m_kind == Kind::fileSizeLimit) {
        setLimit(RLIM_INFINITY);
        return;
    }
    for (const QString& path : std::as_const(m_fillers))
        QFile::remove(path);
    m_fillers.clear();
}

QStringList FullDisk::entries(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                               QDir::Name);
    // Skips the slash that joins the name to a folder path, since entryList gives bare names.
    names.removeAll(QString::fromLatin1(kFiller + 1));
    return names;
}
