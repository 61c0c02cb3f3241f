#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

class QLabel;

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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QColor> m_tint;
    QLabel* m_label;
};
