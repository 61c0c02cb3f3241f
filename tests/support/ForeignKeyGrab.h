#pragma once

#include <cstdint>

struct xcb_connection_t;

// Another X client holding a key combination, as a launcher or a window manager that grabbed
// it first would: Ctrl+Alt plus one key.
class ForeignKeyGrab
{
public:
    ForeignKeyGrab();
    ~ForeignKeyGrab();
    ForeignKeyGrab(const ForeignKeyGrab&) = delete;
    ForeignKeyGrab& operator=(const ForeignKeyGrab&) = delete;

    // Grabs Ctrl+Alt with the key of `keysym`; false when the server refused.
    bool grab(uint32_t keysym);
    void release();
    // The grab window saw the key go down: the grab was still this client's.
    bool sawKeyPress();

private:
    xcb_connection_t* m_connection;
    uint32_t m_root = 0;
    uint8_t m_code = 0;
};
