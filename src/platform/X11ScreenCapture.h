#pragma once

#include "platform/ScreenCapture.h"
#include "platform/ScreenOverlays.h"

#include <QList>
#include <QRect>

class QScreen;

// Screenshots on X11. The whole screen is one grab of the screen under the pointer; an area or
// a window is picked on overlays that show a still grab of every screen, and is cut from that
// grab, so the overlays never appear in it. X11 lets every client read the screen, so access
// is always granted and there is nothing to ask for.
class X11ScreenCapture final : public ScreenCapture
{
    Q_OBJECT

public:
    explicit X11ScreenCapture(QObject* parent = nullptr);
    ~X11ScreenCapture() override;

    bool hasAccess() const override { return true; }
    void requestAccess() override {}
    bool openAccessSettings() override { return false; }
    bool hasAccessSettings() const override { return false; }
    bool start(Selection selection, Done done) override;
    bool running() const { return bool(m_done); }

    // The screen the pointer is on, else the primary one.
    static QScreen* screenUnderPointer();
    // The mapped top-level windows of other programs, frontmost first, in the desktop's
    // device pixels. Kestrum's own windows (the notch) never stand in front of what the user
    // points at.
    static QList<QRect> windowsOfOthers();

private:
    bool cover(Selection selection);
    void end(const QImage& image);

    ScreenOverlays m_overlays;
    Done m_done;
};
