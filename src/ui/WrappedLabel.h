#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>

// A plain-text label in one font and colour that wraps onto as many lines as it needs within
// its maximum width, and asks for the height of the lines it has at that width (a wrapped
// QLabel under a maximum width asks for the height of the wider line its layout offers).
// Its text is never read as markup.
class WrappedLabel : public QLabel
{
    Q_OBJECT

public:
    WrappedLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);

    void setColor(const QColor& color);
    int heightForWidth(int width) const override;
};
