#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>

class NotchModel;

// The QR tab's code: the picture of the pane's text on a 150-point rounded square, every
// module a crisp square, or "Type something" while the text is empty. Dragging the code offers
// it as a PNG file to any program.
class QRCodeView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSide = 150;
    static constexpr double kPoints = 300; // the picture is made at this size, then drawn at kSide

    explicit QRCodeView(NotchModel& model, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    // The picture shown, null while the placeholder shows.
    const QImage& code() const { return m_code; }

    // Starts dragging `text`'s code out of the notch: tells the notch a drag is leaving, writes
    // the code's file and offers it with its PNG. Needs nothing of the view, which the notch
    // may tear down during the drag.
    static void drag(QPointer<NotchModel> model, const QString& text, const QPixmap& picture);

    QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    NotchModel& m_model;
    QString m_text;
    QImage m_code;
    std::optional<QPointF> m_pressedAt;
};
