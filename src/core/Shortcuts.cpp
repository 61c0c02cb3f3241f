/*
 * Holds the default key combinations with their stored names, and the rows that present them in
 * the settings. The named constants are the one source for ShortcutRow::all(), while captureHint()
 * spells its combinations out as text.
 */
#include "core/Shortcuts.h"

namespace {
constexpr auto kCtrlAlt = Qt::ControlModifier | Qt::AltModifier;
// Qt names the Super key Meta, except on macOS.
constexpr auto kAltSuper = Qt::AltModifier | Qt::MetaModifier;
} // namespace

namespace Shortcuts {

// These are built during static initialisation, so an initialiser in another source file must not
// rely on them being ready.
const ShortcutName toggleNotch{QStringLiteral("toggleNotch"), kCtrlAlt | Qt::Key_Space};
const ShortcutName clipboard{QStringLiteral("openClipboard"), kCtrlAlt | Qt::Key_V};
const ShortcutName note{QStringLiteral("openNote"), kCtrlAlt | Qt::Key_N};
const ShortcutName addTask{QStringLiteral("addTask"), kCtrlAlt | Qt::Key_T};
const ShortcutName focusToggle{QStringLiteral("focusToggle"), kCtrlAlt | Qt::Key_F};
const ShortcutName pickColor{QStringLiteral("pickColor"), kCtrlAlt | Qt::Key_C};
const ShortcutName keepAwake{QStringLiteral("keepAwake"), kCtrlAlt | Qt::Key_K};
// The digits do not follow the order of CaptureMode: 3 is the screen, 4 an area, 5 a window. A
// change here needs the same change in captureHint().
const ShortcutName captureArea{QStringLiteral("captureArea"), kAltSuper | Qt::Key_4};
const ShortcutName captureWindow{QStringLiteral("captureWindow"), kAltSuper | Qt::Key_5};
const ShortcutName captureScreen{QStringLiteral("captureScreen"), kAltSuper | Qt::Key_3};

const QList<ShortcutName>& tabs()
{
    // Built at the first call and kept, so the returned reference stays valid.
    static const QList<ShortcutName> names = [] {
        QList<ShortcutName> list;
        // The digit keys have consecutive codes in Qt: n = 4 gives "openTab4" on Key_4. Captures
        // use digits too, but with Alt+Super, so the two sets do not collide.
        for (int n = 1; n <= 9; ++n)
            list.append(ShortcutName{QStringLiteral("openTab%1").arg(n), kCtrlAlt | Qt::Key(Qt::Key_0 + n)});
        return list;
    }();
    return names;
}

QString captureHint(CaptureMode mode)
{
    // Written by hand, not derived from the constants above.
    switch (mode) {
    case CaptureMode::area: return QStringLiteral("Alt+Super+4");
    case CaptureMode::window: return QStringLiteral("Alt+Super+5");
    case CaptureMode::screen: return QStringLiteral("Alt+Super+3");
    }
    return {};
}

} // namespace Shortcuts

QList<ShortcutRow> ShortcutRow::all()
{
    // A new list with copies of the shortcuts at each call; the order here is the order of the
    // rows.
    return {
        {QStringLiteral("toggle"), QStringLiteral("Open or close the notch"), Shortcuts::toggleNotch},
        {QStringLiteral("clip"), QStringLiteral("Clipboard history"), Shortcuts::clipboard},
        {QStringLiteral("note"), QStringLiteral("Note"), Shortcuts::note},
        {QStringLiteral("task"), QStringLiteral("Add a task"), Shortcuts::addTask},
        {QStringLiteral("focus"), QStringLiteral("Start or pause focus"), Shortcuts::focusToggle},
        {QStringLiteral("color"), QStringLiteral("Pick a color"), Shortcuts::pickColor},
        {QStringLiteral("awake"), QStringLiteral("Keep awake for an hour"), Shortcuts::keepAwake},
        {QStringLiteral("area"), QStringLiteral("Screenshot an area"), Shortcuts::captureArea},
        {QStringLiteral("window"), QStringLiteral("Screenshot a window"), Shortcuts::captureWindow},
        {QStringLiteral("screen"), QStringLiteral("Screenshot the full screen"), Shortcuts::captureScreen},
    };
}
