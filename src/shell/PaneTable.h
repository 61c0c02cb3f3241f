#pragma once

#include "notch/NotchTab.h"
#include "shell/PaneContext.h"

#include <QString>

#include <functional>

class QWidget;

// The one place that knows which pane each tab shows. Each tab is one case of build(); a tab
// whose pane is not written yet shows an empty one.
//
// What a pane may rely on, and must keep to:
// - It is built each time its tab comes into view and deleted when it leaves, so its own view
//   state (scroll position, a selection, a half-typed field) starts afresh. It lives in its
//   subsystem's folder and includes notch/ (the model), ui/, core/, platform/ and its own
//   folder, never shell/: it is handed what it uses by its constructor, in the line below.
// - It tells the height it wants through sizeHint() and, where its height follows its width,
//   heightForWidth() (a layout does both), and calls updateGeometry() when that changes. It
//   is measured at the pane area's full width; its own geometry is never read, since the
//   panel's re-layout would feed back into it. It gets at most 216 points (the panel's 250
//   less the area's padding) and scrolls what does not fit.
// - It may take Escape before the panel does by accepting QEvent::ShortcutOverride for it in
//   the focused widget (closing a popover, clearing a search). It reads
//   NotchModel::keyFocus() when shown and, when the field named there is its own, clears it
//   and focuses that field.
// - A press on any of its widgets that takes focus by click makes the panel the key window
//   (NotchModel::takeKeyboard), so typing works after a click; the open panel does that for
//   every pane, none needs to.
class PaneTable
{
public:
    // How the open panel gets its panes; build() unless a test hands it fixtures.
    using Builder = std::function<QWidget*(NotchTab tab, const PaneContext& context, QWidget* parent)>;

    // A new pane for `tab`, a child of `parent`.
    static QWidget* build(NotchTab tab, const PaneContext& context, QWidget* parent);

    // What the QR tab shows until the user has typed anything ("qr.text" never stored).
    static QString qrSampleText();

private:
    static QWidget* placeholder(NotchTab tab, QWidget* parent);
};
