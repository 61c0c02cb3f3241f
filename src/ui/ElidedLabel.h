#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

// One line of text in one colour, shortened with an ellipsis where it does not fit: at its end,
// or in its middle for names whose end matters (file names). It takes the width it is given and
// never widens its layout.
class ElidedLabel : public QWidget
{
    Q_OBJECT

public:
    ElidedLabel(const QFont& font, Qt::TextElideMode mode, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    // The text as it is painted at the present width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_color;
    Qt::TextElideMode m_mode;
};
