#pragma once

#include <QWidget>

// The raised, rounded field that a pane's text editor sits in (the note, the QR text).
class EditorField : public QWidget
{
public:
    static constexpr double radius = 16;

    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};
