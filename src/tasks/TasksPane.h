#pragma once

#include <QUuid>
#include <QWidget>

#include <optional>

class Badge;
class Clock;
class Icon;
class NotchModel;
class PlainField;
class QLabel;
class QScrollArea;
class TaskList;
class TaskStore;

// The tasks tab: "Tasks" and how many are left, the field that adds a task, and the list of
// open and completed tasks. The list is driven from the add field too: the arrows move the
// selection through the open tasks, Space ticks the selected one off and Return opens it.
// Opened by the add-task shortcut, the add field takes the keyboard.
class TasksPane : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kAddRowHeight = 32;
    static constexpr int kSpacing = 4;

    TasksPane(TaskStore& store, NotchModel& model, Clock& clock, QWidget* parent = nullptr);

    // "3 to do", or "All done" in the ok colour.
    Badge* counter() const { return m_counter; }
    PlainField* addField() const { return m_field; }
    Icon* addIcon() const { return m_plus; }
    TaskList* list() const { return m_list; }
    QScrollArea* scroller() const { return m_scroller; }

    // Moves the keyboard selection through the open tasks by `step` (+1 down, -1 up).
    void move(int step);

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void takeFocus();
    void submit();
    void refresh();
    void showSelected();

    TaskStore& m_store;
    NotchModel& m_model;
    QLabel* m_title;
    Badge* m_counter;
    Icon* m_plus;
    PlainField* m_field;
    TaskList* m_list;
    QScrollArea* m_scroller;
};
