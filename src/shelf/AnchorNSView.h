#pragma once

#include <QWidget>

// An invisible widget that only marks out an area of the shelf's strip, so that the selection
// can measure its geometry there: clicks go straight through it to what lies around it, and it
// draws nothing.
class AnchorNSView : public QWidget
{
    Q_OBJECT

public:
    explicit AnchorNSView(QWidget* parent = nullptr);
};
