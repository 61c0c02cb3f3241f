#pragma once

#include <QHash>
#include <QListView>
#include <QPointer>

class Clock;
class Orb;
class SessionListModel;
class SessionRow;

// The agents tab's list of sessions: one painted row each, no scroll bars, no selection or
// keyboard focus of its own; a click on a row tells which session it was. Working and asking
// sessions get an orb over their row's mark, which moves on its own without repainting the list.
class SessionList : public QListView
{
    Q_OBJECT

public:
    SessionList(SessionListModel& model, Clock& clock, QWidget* parent = nullptr);

    int pressedRow() const { return m_pressed; }
    // The orb over a session's row, while it shows one.
    Orb* orb(const QString& sessionId) const;
    // Places the orbs again (the sessions changed).
    void placeOrbs();
    // Where a row is in the list's viewport.
    QRect rowRect(int row) const { return visualRect(model()->index(row, 0)); }

Q_SIGNALS:
    void sessionClicked(const QString& id);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

private:
    void setPressed(int row);

    SessionListModel& m_model;
    Clock& m_clock;
    SessionRow* m_row;
    int m_pressed = -1;
    QHash<QString, QPointer<Orb>> m_orbs;
};
