/*
 * Picks the pane for a tab and constructs it with the stores it needs, taken from the context.
 * Stores that a pane takes by reference are checked first, so a missing one leads to an empty
 * placeholder instead of a null dereference. Whichever branch runs, the caller gets a new widget
 * made with the given parent.
 */
#include "shell/PaneTable.h"

#include "agents/ClaudePane.h"
#include "clipboard/ClipboardPane.h"
#include "focus/FocusPane.h"
#include "home/ColorPane.h"
#include "home/HomePane.h"
#include "note/NotePane.h"
#include "shelf/QRPane.h"
#include "shelf/ShelfPane.h"
#include "tasks/TasksPane.h"

#include <QWidget>

QWidget* PaneTable::build(NotchTab tab, const PaneContext& context, QWidget* parent)
{
    switch (tab) {
    case NotchTab::home:
        // The pane takes these four by reference, so all of them must be set before the
        // dereferences below.
        if (!context.stores.music || !context.stores.focus || !context.stores.shelf || !context.stores.awake)
            return placeholder(tab, parent);
        return new HomePane(context.model, *context.stores.music, *context.stores.focus, *context.stores.shelf,
                            *context.stores.awake, context.clock, parent);
    case NotchTab::shelf:
        if (!context.stores.shelf)
            return placeholder(tab, parent);
        // Only the shelf is required here; the other services are passed on without a check, so
        // this branch does not promise the pane that they are set.
        return new ShelfPane(context.model, *context.stores.shelf,
                             {context.stores.share, context.stores.preview, context.stores.pasteboard,
                              context.stores.files, context.stores.insight, context.stores.shelfWork},
                             context.clock, parent);
    case NotchTab::clipboard:
        if (!context.stores.clipboard)
            return placeholder(tab, parent);
        return new ClipboardPane(*context.stores.clipboard, context.model, context.clock, parent);
    case NotchTab::tasks:
        if (!context.stores.tasks)
            return placeholder(tab, parent);
        return new TasksPane(*context.stores.tasks, context.model, context.clock, parent);
    case NotchTab::focus:
        if (!context.stores.focus)
            return placeholder(tab, parent);
        return new FocusPane(*context.stores.focus, context.clock, parent);
    case NotchTab::claude:
        if (!context.stores.claude)
            return placeholder(tab, parent);
        // The pasteboard goes in as it is, unlike in the colour, QR and note cases, which check
        // and dereference it.
        return new ClaudePane(*context.stores.claude, context.clock, context.stores.pasteboard, parent);
    case NotchTab::color:
        if (!context.stores.colors || !context.stores.pasteboard)
            return placeholder(tab, parent);
        // closeThen may be unset, and calling an empty std::function throws, so it has to be
        // tested before use.
        return new ColorPane(context.model, *context.stores.colors, *context.stores.pasteboard, context.clock,
                             context.closeThen, parent);
    case NotchTab::qr:
        if (!context.stores.shelf || !context.stores.pasteboard)
            return placeholder(tab, parent);
        return new QRPane(context.model, *context.stores.shelf, *context.stores.pasteboard, context.clock,
                          qrSampleText(), parent);
    case NotchTab::note:
        if (!context.stores.note || !context.stores.pasteboard)
            return placeholder(tab, parent);
        return new NotePane(*context.stores.note, context.model, *context.stores.pasteboard, context.clock, parent);
    }
    // The switch has no default case, so a compiler can warn about a tab left out; a value outside
    // the enum ends up here.
    return placeholder(tab, parent);
}

QString PaneTable::qrSampleText()
{
    return QStringLiteral("Hello from Kestrum");
}

QWidget* PaneTable::placeholder(NotchTab tab, QWidget* parent)
{
    // Nothing to show and no height of its own: the panel keeps its smallest height.
    auto* pane = new QWidget(parent);
    pane->setObjectName(QStringLiteral("pane-") + NotchTabs::rawValue(tab));
    return pane;
}
