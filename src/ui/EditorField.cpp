/*
 * Fills the whole widget with one antialiased rounded shape, so the corners outside it are left
 * unpainted.
 */
#include "ui/EditorField.h"

#include "ui/Theme.h"

#include <QPainter>
#include <QPainterPath>

void EditorField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(shape, Theme::raised());
}
