#pragma once

#include <QListView>

class ClipDelegate;
class ClipListModel;

// The scrolling list of the clipboard tab: one row per header or clip, painted by the
// delegate, no selection or focus of its own (the search field keeps the keyboard) and no
// scroll bars. It asks for the height of all its rows.
class ClipListView : public QListView
{
    Q_OBJECT

public:
    ClipListView(ClipListModel& model, ClipDelegate& delegate, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // Rows moved on screen: scrolled, laid out anew or resized.
    void rowsMoved();

protected:
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    ClipListModel& m_model;
    ClipDelegate& m_delegate;
};
