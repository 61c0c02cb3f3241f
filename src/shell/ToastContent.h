#pragma once

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>

class NotchModel;

// The card the notch drops down for a toast: a small caption and, under it, the main line with
// an optional thumbnail in front. A wide toast (an agent's finish summary) may take two
// centred lines. Follows the model's toast, so a newer one replaces it in place.
class ToastContent : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kSide = 20;   // padding left and right
    static constexpr double kBottom = 12; // padding below

    explicit ToastContent(NotchModel& model, QWidget* parent = nullptr);

    static QFont captionFont();
    static QFont detailFont(bool wide);

    // What is drawn, as laid out now.
    QString caption() const;
    QStringList detailLines() const;
    QRectF captionRect() const { return m_captionRect; }
    // Empty when the toast has no picture.
    QRectF thumbnailRect() const { return m_thumbnailRect; }
    QList<QRectF> lineRects() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Line
    {
        QString text;
        QRectF rect;
    };

    void place();

    NotchModel& m_model;
    QString m_caption;
    QRectF m_captionRect;
    QRectF m_thumbnailRect;
    QList<Line> m_lines;
};
