#pragma once

#include <QList>

#include <cstdint>

// What the X server knows of notches, whichever process shows them.
namespace NotchWindows {

// The mapped dock windows on the screen: the notch panels.
QList<uint32_t> onScreen();
// The window that holds the X input focus.
uint32_t inputFocus();
// Exactly one notch is on screen, and it holds the keyboard.
bool holdsTheKeyboard();

} // namespace NotchWindows
