#pragma once

#include "platform/ScreenCapture.h"

#include <QList>
#include <QTimer>

#include <optional>

// Stands in for the desktop's screenshots: the test answers in the user's place, and decides
// whether access is granted and whether a capture can start.
class FakeScreenCapture final : public ScreenCapture
{
public:
    bool access = true;
    bool refusesToStart = false;
    bool hasSettingsPage = false;
    int accessRequests = 0;
    int settingsOpened = 0;
    QList<Selection> started;
    // Runs inside `start`, to look at the world as the capture begins.
    std::function<void()> onStart;

    bool hasAccess() const override { return access; }
    void requestAccess() override { ++accessRequests; }
    bool openAccessSettings() override
    {
        ++settingsOpened;
        return true;
    }
    bool hasAccessSettings() const override { return hasSettingsPage; }
    bool start(Selection selection, Done done) override
    {
        if (refusesToStart || m_done)
            return false;
        started.append(selection);
        m_done = std::move(done);
        if (onStart)
            onStart();
        return true;
    }

    bool running() const { return bool(m_done); }
    // Ends the running capture later, as the real one does: with pixels, or none when cancelled.
    void answer(const QImage& image = {})
    {
        Done done = std::exchange(m_done, {});
        QTimer::singleShot(0, [done = std::move(done), image] {
            if (done)
                done(image);
        });
    }

private:
    Done m_done;
};
