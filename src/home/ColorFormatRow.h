#pragma once

#include "home/ColorFormat.h"

#include <QAbstractButton>
#include <QColor>

// One notation of the colour tab: its label, the colour written in it and a capsule that reads
// "Copy", or "Copied" just after a click. The whole padded row is the button.
class ColorFormatRow : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ColorFormatRow(ColorFormat format, QWidget* parent = nullptr);

    ColorFormat format() const { return m_format; }
    QString value() const { return m_value; }
    void setValue(const QString& value);
    bool copied() const { return m_copied; }
    void setCopied(bool copied);

    QString capsuleText() const;
    QColor capsuleTextColor() const;
    QColor capsuleFill() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    ColorFormat m_format;
    QString m_value;
    bool m_copied = false;
};
