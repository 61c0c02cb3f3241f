#pragma once

#include <QColor>
#include <QRect>

#include <cstdint>

struct xcb_connection_t;

// A plain window of one colour made over an X connection of its own, so that to the test's
// application it is another program's window. The server paints it, so it shows as soon as it
// is mapped and needs no event loop.
class ForeignWindow
{
public:
    ForeignWindow(const QRect& geometry, QColor color);
    ~ForeignWindow();
    ForeignWindow(const ForeignWindow&) = delete;
    ForeignWindow& operator=(const ForeignWindow&) = delete;

    // Mapped and on the screen.
    bool shown() const;
    uint32_t id() const { return m_window; }

private:
    xcb_connection_t* m_connection = nullptr;
    uint32_t m_window = 0;
};
