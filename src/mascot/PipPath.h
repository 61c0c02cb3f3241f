#pragma once

#include <QList>
#include <QPainterPath>

#include <array>
#include <initializer_list>

// One filled path of Pip's artwork in unit coordinates (x 0 to 1 across the drawing's width, y
// downward): the operations it was drawn with, kept so the drawing can be checked as drawn, and
// the even-odd painter path built from them once.
class PipPath
{
public:
    enum class Verb : quint8
    {
        move,
        line,
        curve, // first control point, second control point, end point
        close,
    };
    struct Op
    {
        Verb verb;
        std::array<double, 6> points;
    };

    PipPath() = default;
    PipPath(std::initializer_list<Op> ops);
    explicit PipPath(QList<Op> ops);

    const QList<Op>& ops() const { return m_ops; }
    const QPainterPath& painterPath() const { return m_path; }

private:
    QList<Op> m_ops;
    QPainterPath m_path;
};
