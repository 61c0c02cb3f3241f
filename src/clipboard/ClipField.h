#pragma once

#include <QLineEdit>

// A plain text field of the clipboard tab (the search, a clip's name): no frame or fill, the
// theme's text colours. It takes focus only by a click or when asked.
class ClipField : public QLineEdit
{
    Q_OBJECT

public:
    ClipField(const QFont& font, const QString& prompt, QWidget* parent = nullptr);
};
