#pragma once

#include "tasks/PlainField.h"
#include "tasks/TaskNoteEditor.h"
#include "tasks/TaskRow.h"
#include "ui/Tween.h"

#include <QHash>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <cmath>
#include <memory>
#include <optional>

class Clock;
class ClockTimer;
class TaskStore;

// The tasks tab's list, painted as one widget: the open tasks (or "Nothing left to do."),
// the fold button of the completed ones and, unfolded, the completed tasks. It keeps the
// tab's view state (the keyboard selection, the one open row, the fold) and puts real
// editors only into the open row; rows are drawn from the store by task id, so a save that
// announces the whole list never disturbs what is being typed.
class TaskList : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kSpacing = 2;
    static constexpr double kFoldPadding = 6;

    TaskList(TaskStore& store, Clock& clock, QWidget* parent = nullptr);
    ~TaskList() override;

    std::optional<QUuid> selected() const { return m_selected; }
    void setSelected(std::optional<QUuid> id);
    std::optional<QUuid> expanded() const { return m_expanded; }
    // Opens that row and closes any other; none closes the open one.
    void setExpanded(std::optional<QUuid> id);
    void toggleExpanded(const QUuid& id);
    bool showCompleted() const { return m_showCompleted; }
    void setShowCompleted(bool on);
    // Ticks a task off or back on; ticking off closes its row.
    void toggleTask(const QUuid& id);

    // What is drawn where, in the list's own coordinates; empty rectangles for what is not
    // shown. A row's parts are those of TaskRow, moved to where the row lies.
    QRectF rowRect(const QUuid& id) const;
    // Where a row comes to rest once the list has stopped moving.
    QRectF restingRect(const QUuid& id) const;
    QRectF partRect(const QUuid& id, TaskRow::Part part, const QUuid& subtask = {}) const;
    QRectF subtaskFieldRect() const;
    QRectF noteRect() const;
    QRectF emptyRect() const;
    QRectF foldRect() const;
    QString foldText() const;
    double foldTurn() const;
    // The look a row is drawn with now.
    TaskRow::Look look(const QUuid& id) const;
    // The row a shown task is laid out as, valid until the store changes.
    std::optional<TaskRow> row(const QUuid& id) const;

    PlainField* subtaskField() const { return m_subField; }
    TaskNoteEditor* noteEditor() const { return m_note; }
    bool animating() const { return m_frames != nullptr; }
    int contentHeight() const { return int(std::ceil(m_height)); }

    QSize sizeHint() const override;

Q_SIGNALS:
    void contentHeightChanged();
    // The editor being typed in moved to `rect`: the tab scrolls it into view.
    void editorMoved(const QRect& rect);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Entry
    {
        enum class Kind
        {
            empty,
            row,
            fold,
        };
        Kind kind;
        QUuid id; // rows only
        bool completed = false;
        double top = 0;
        double height = 0;
    };
    // A press or the pointer's place: a part of a row, or the fold button.
    struct Target
    {
        QUuid id;
        TaskRow::Hit hit;
        bool fold = false;
        bool operator==(const Target&) const = default;
    };

    bool shows(const QUuid& id) const;
    void relayout();
    void syncEditors();
    void placeEditors();
    void animate(QHash<QUuid, Tween>& tweens, const QUuid& id, const Tween& kind, double from, double to);
    void startFrames();
    void frame();
    void setPointer(const Target& target);
    void act(const Target& target);
    void pop(const QUuid& id, bool nowDone);

    const Entry* entry(const QUuid& id) const;
    const Entry* foldEntry() const;
    double drawnTop(const Entry& entry) const;
    double noteHeight() const;
    Target targetAt(QPointF point) const;
    std::chrono::milliseconds now() const;

    TaskStore& m_store;
    Clock& m_clock;
    std::optional<QUuid> m_selected;
    std::optional<QUuid> m_expanded;
    bool m_showCompleted = false;

    QList<Entry> m_entries;
    double m_height = 0;
    bool m_laidOut = false;
    QHash<QUuid, Tween> m_tops;  // rows' places as they slide; the fold's under a null id
    QHash<QUuid, Tween> m_fades; // rows coming into the list
    QHash<QUuid, Tween> m_hover;
    QHash<QUuid, Tween> m_shown; // check boxes popping
    QHash<QUuid, Tween> m_turns; // chevrons turning
    Tween m_foldTurn;
    Target m_pointer;
    std::optional<Target> m_pressed;
    std::unique_ptr<ClockTimer> m_frames;

    QUuid m_editorsFor;
    QPointer<PlainField> m_subField;
    QPointer<TaskNoteEditor> m_note;
    QHash<QUuid, QString> m_drafts; // half-typed subtasks of rows closed meanwhile
};
