#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// A running desktop application as Kestrum tells them apart. `id` is its desktop-file id
// ("org.gnome.Terminal", "org.keepassxc.KeePassXC"), or its window class when it has none;
// ids are compared without regard to letter case.
struct RunningApp
{
    QString id;
    QString name; // for sentences such as "Show Terminal"; may be empty
    qint64 pid = 0;

    static bool sameId(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
};

// The desktop's applications: which one is in front, which ones run, bringing one forward.
// On X11 from _NET_ACTIVE_WINDOW, _NET_CLIENT_LIST, _NET_WM_PID and WM_CLASS.
class Workspace : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual std::optional<RunningApp> frontmost() const = 0;
    // The application that owns a window of `pid` or of its nearest ancestor process: the
    // terminal or editor that a command runs in.
    virtual std::optional<RunningApp> hostOfProcess(qint64 pid) const = 0;
    // The running applications with that id, in the desktop's stacking order.
    virtual QList<RunningApp> running(const QString& id) const = 0;
    // Brings the application's first window forward; false when it has none.
    virtual bool activate(const QString& id) = 0;
    // The applications a user switches between (those in the task bar), one entry per
    // process, in the desktop's stacking order. Implementations that cannot list them answer
    // none.
    virtual QList<RunningApp> runningApps() const { return {}; }

Q_SIGNALS:
    // The frontmost application changed to `app`; an empty id when no application's window
    // is active (the desktop, say).
    void activated(const RunningApp& app);
};
