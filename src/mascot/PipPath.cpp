/*
 * Replays a list of drawing operations into a painter path once, at construction, and keeps the
 * list beside it, so both hold the same outline.
 */
#include "mascot/PipPath.h"

PipPath::PipPath(std::initializer_list<Op> ops) : PipPath(QList<Op>(ops)) {}

PipPath::PipPath(QList<Op> ops) : m_ops(std::move(ops))
{
    // A subpath inside another cuts a hole, whichever way either one winds.
    m_path.setFillRule(Qt::OddEvenFill);
    for (const Op& op : m_ops) {
        const auto& p = op.points;
        switch (op.verb) {
        case Verb::move:
            m_path.moveTo(p[0], p[1]);
            break;
        case Verb::line:
            m_path.lineTo(p[0], p[1]);
            break;
        case Verb::curve:
            m_path.cubicTo(p[0], p[1], p[2], p[3], p[4], p[5]);
            break;
        case Verb::close:
            m_path.closeSubpath();
            break;
        }
    }
}
