#pragma once

#include <QColor>
#include <QFont>

// The colours every pane draws from. sRGB, opaque.
namespace Theme {

const QColor& text();      // primary text and glyphs
const QColor& mute();      // secondary text, controls at rest
const QColor& faint();     // tertiary text, hints, disabled glyphs
const QColor& raised();    // rows, chips, fields and small buttons
const QColor& hover();     // a hovered row
const QColor& chip();      // the neutral fill of a badge
const QColor& glow();      // paused states and highlights in the wings
const QColor& ok();        // done and confirmed states
const QColor& live();      // the focus phase
const QColor& danger();    // clearing the clipboard history
const QColor& breakTint(); // the break phase

// An opaque sRGB grey of the given white level (0 black, 1 white).
QColor grey(double white);
// Inter (the desktop's sans where it is missing) at `size` points; a point is one logical pixel,
// as on screen everywhere else. Text that is measured is measured with this very font.
QFont font(double size, QFont::Weight weight = QFont::Normal);
// The same with digits of equal width, for counters and countdowns.
QFont monospacedDigits(double size, QFont::Weight weight = QFont::Normal);
// A monospaced face, for commands and code.
QFont monospaced(double size, QFont::Weight weight = QFont::Normal);

} // namespace Theme

// The notch's own colours: its header, live wings and prompt, and the agents tab.
namespace Palette {

const QColor& text();
const QColor& mute();
const QColor& faint();
const QColor& live();  // active header buttons, the live wing's accent
const QColor& agent(); // the coding agents' orb
const QColor& warn();  // a request waiting for an answer, attention dots

} // namespace Palette
