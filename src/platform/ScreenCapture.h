#pragma once

#include <QImage>
#include <QObject>

#include <functional>

// Screenshots: the whole screen at once, or an area or a window that the user points at. The
// caller decides where the pixels go. Main thread only; answers come later, never from
// inside `start`.
class ScreenCapture : public QObject
{
    Q_OBJECT

public:
    enum class Selection
    {
        area,   // the user drags out a rectangle
        window, // the user clicks a window
        screen, // the screen under the pointer, without asking
    };
    // The captured pixels, or a null image when the user cancelled or nothing could be read.
    using Done = std::function<void(const QImage&)>;

    using QObject::QObject;

    // Whether Kestrum may read the screen; never asks the user.
    virtual bool hasAccess() const = 0;
    // Asks the user for that access, with the desktop's own prompt.
    virtual void requestAccess() = 0;
    // Opens the desktop's settings page where the access is granted; false where there is none.
    virtual bool openAccessSettings() = 0;
    // Whether the desktop has such a page.
    virtual bool hasAccessSettings() const { return false; }
    // Starts one capture; `done` runs once when it ends. False when it cannot start (one runs
    // already); `done` is then dropped.
    virtual bool start(Selection selection, Done done) = 0;
};
