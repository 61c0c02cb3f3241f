#pragma once

#include "tasks/TaskItem.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QUuid>

#include <functional>
#include <optional>

class QPainter;

// One task as the tasks tab draws it: the title line (check box, title, the note mark, the
// subtask counter, the details and delete buttons) and, while open, its details (one line
// per subtask, the add-subtask line and the note editor's place). It lays the row out in its
// own coordinates and paints it; the list around it keeps the state and the editors.
class TaskRow
{
public:
    static constexpr double kTitleHeight = 34;
    static constexpr double kSidePadding = 8;
    static constexpr double kSpacing = 12;
    static constexpr double kRadius = 10;
    static constexpr double kDetailsLeading = 37;
    static constexpr double kDetailsTrailing = 12;
    static constexpr double kDetailsBottom = 6;
    static constexpr double kLineHeight = 26;
    static constexpr double kLineSpacing = 2;
    static constexpr double kNoteLeading = 24;
    static constexpr double kNoteMinHeight = 26;

    enum class Part
    {
        none,
        check,
        title,
        chevron,
        remove,
        subtaskCheck,
        subtaskRemove,
    };
    struct Hit
    {
        Part part = Part::none;
        QUuid subtask;
        bool operator==(const Hit&) const = default;
    };

    // How the row is drawn now, besides its task.
    struct Look
    {
        bool selected = false;
        double hover = 0; // 0 away ... 1 the pointer over the row
        double turn = 0;  // the chevron: 0 pointing right ... 1 pointing down
        Hit pointer;      // the part under the pointer
        // How far a check box (the task's own id, or a subtask's) shows as done, 0 ... 1.
        std::function<double(const QUuid& id, bool done)> shown;
    };

    // An open row leaves `noteHeight` points for its note editor. The row is made afresh for
    // each paint or click and must not outlive the task it shows.
    TaskRow(const TaskItem& task, double width, bool open, double noteHeight = kNoteMinHeight);

    const TaskItem& task() const { return m_task; }
    bool isOpen() const { return m_open; }
    double height() const;
    static double height(const TaskItem& task, bool open, double noteHeight);

    QRectF checkRect() const;
    QRectF titleRect() const;
    // Empty when the row shows no note mark or counter.
    QRectF noteMarkRect() const;
    QRectF badgeRect() const;
    QRectF chevronRect() const;
    QRectF removeRect() const;
    QRectF subtaskLine(int index) const;
    QRectF subtaskCheckRect(int index) const;
    QRectF subtaskTitleRect(int index) const;
    QRectF subtaskRemoveRect(int index) const;
    // Where the list puts the add-subtask field and the note editor.
    QRectF addLine() const;
    QRectF subtaskFieldRect() const;
    QRectF noteRect() const;
    QRectF noteIconRect() const;
    Hit hitAt(QPointF point) const;

    bool showsNoteMark() const;
    bool showsBadge() const { return !m_task.subtasks.isEmpty(); }
    // "2/3", in the ok colour once every subtask is done.
    QString badgeText() const;
    std::optional<QColor> badgeTint() const;
    QColor titleColor() const;
    // The highlight behind a closed row: selected, or the pointer's (fading) presence.
    static double highlight(bool open, const Look& look);

    static QFont titleFont();
    static QFont subtaskFont();

    void paint(QPainter& painter, const Look& look) const;

private:
    double trailingStart() const;

    const TaskItem& m_task; // the store's, for as long as the row is laid out
    double m_width;
    bool m_open;
    double m_noteHeight;
};
