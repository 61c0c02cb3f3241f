#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// Gives a test process a home of its own: HOME, the XDG folders and the settings file all live
// in a temporary folder, so no test ever reads or writes the user's files.
class TestEnvironment
{
public:
    TestEnvironment();

    QString home() const { return m_dir.path() + QStringLiteral("/home"); }
    QString dataFolder() const;   // Kestrum's own application folder
    QString settingsFile() const; // where QSettings keeps Kestrum's settings

    // Called once the application object exists.
    static void configureApplication();

private:
    QTemporaryDir m_dir;
};

// A private X server for tests that need a real window: started on a free display number,
// stopped with the object (or with the test process). `start()` sets DISPLAY for this process.
class XvfbServer
{
public:
    explicit XvfbServer(QString screen = QStringLiteral("1920x1080x24"));
    ~XvfbServer();

    bool start();
    QString display() const { return m_display; }

private:
    QString m_screen;
    QString m_display;
    std::unique_ptr<QProcess> m_server;
};
