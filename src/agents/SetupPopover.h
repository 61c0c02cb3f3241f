#pragma once

#include "agents/SetupList.h"

#include <QWidget>

class Clock;
class Pasteboard;

// The set-up list in a popover under the agents tab's badge: a black card with an arrow up to
// the badge, in a window of its own so that it may reach below the open notch. While it shows,
// the notch stays open; a click outside or Escape closes it, and so does the notch closing.
class SetupPopover : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kListWidth = 270;
    static constexpr int kPadding = 16;
    static constexpr int kArrowHeight = 8;
    static constexpr int kArrowWidth = 18;
    static constexpr double kRadius = 10;

    // A child of `anchor`, which it points at.
    SetupPopover(QWidget* anchor, Pasteboard* pasteboard, Clock& clock);

    SetupList* list() const { return m_list; }
    // Shows the popover under its anchor, its arrow on the anchor's bottom edge.
    void popUp();
    // Where the arrow's tip is, in the popover.
    QPoint arrowTip() const { return {m_arrowX, 0}; }

Q_SIGNALS:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPainterPath outline() const;
    void place();

    QWidget* m_anchor;
    SetupList* m_list;
    int m_arrowX = 0;
};
