#pragma once

#include <QLineEdit>

// A one-line text field without border or background, as the tasks tab's fields are drawn:
// light text, a faint placeholder.
class PlainField : public QLineEdit
{
    Q_OBJECT

public:
    PlainField(const QString& placeholder, double fontSize, QWidget* parent = nullptr);
};
