#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPainter;

// A small capsule label with an optional leading view (a progress ring, a glyph). No action.
class Badge : public QWidget
{
    Q_OBJECT

public:
    // The badge takes ownership of `leading`, which may be null.
    Badge(const QString& text, std::optional<QColor> tint, QWidget* leading = nullptr, QWidget* parent = nullptr);

    QColor textColor() const;
    QColor fillColor() const;
    QString text() const;
    void setText(const QString& text, std::optional<QColor> tint);

    // For lists that paint their rows: the same badge drawn at `origin`, with a leading view of
    // `leadingWidth` points painted by `leading` into the box it is given (in the text colour).
    using Leading = std::function<void(QPainter& painter, const QRectF& box, const QColor& colour)>;
    static QSizeF sizeFor(const QString& text, double leadingWidth = 0);
    static void paint(QPainter& painter, QPointF origin, const QString& text, std::optional<QColor> tint,
                      double leadingWidth = 0, const Leading& leading = {});

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyColours();

    std::optional<QColor> m_tint;
    QLabel* m_label;
};
