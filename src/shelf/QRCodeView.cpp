#include "shelf/QRCodeView.h"

#include "notch/NotchModel.h"
#include "shelf/QRMaker.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

namespace {

constexpr double kRadius = 16;

} // namespace

QRCodeView::QRCodeView(NotchModel& model, QWidget* parent) : QWidget(parent), m_model(model)
{
    setFixedSize(kSide, kSide);
    setAttribute(Qt::WA_NoSystemBackground);
}

void QRCodeView::setText(const QString& text)
{
    if (text == m_text && (text.isEmpty() || !m_code.isNull()))
        return;
    m_text = text;
    m_code = QRMaker::image(text, kPoints);
    setCursor(m_code.isNull() ? Qt::ArrowCursor : Qt::OpenHandCursor);
    update();
}

void QRCodeView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    if (m_code.isNull()) {
        painter.fillPath(shape, Theme::raised());
        painter.setFont(Theme::font(12));
        painter.setPen(Theme::faint());
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Type something"));
        return;
    }
    painter.setClipPath(shape);
    // Stretched without smoothing, so every module stays a crisp square.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRectF(rect()), m_code);
}

void QRCodeView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !m_code.isNull())
        m_pressedAt = event->position();
    event->accept();
}

void QRCodeView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressedAt || !(event->buttons() & Qt::LeftButton))
        return;
    if ((event->position() - *m_pressedAt).manhattanLength() < QApplication::startDragDistance())
        return;
    m_pressedAt.reset();
    // Run from the event loop rather than inside this view's own event: the notch closes
    // behind the drag and may delete the view before the drag is over.
    const QPixmap picture = QPixmap::fromImage(
        m_code.scaled(kSide / 2, kSide / 2, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    QMetaObject::invokeMethod(
        qApp,
        [model = QPointer<NotchModel>(&m_model), text = m_text, picture] { drag(model, text, picture); },
        Qt::QueuedConnection);
}

void QRCodeView::mouseReleaseEvent(QMouseEvent*)
{
    m_pressedAt.reset();
}

void QRCodeView::drag(QPointer<NotchModel> model, const QString& text, const QPixmap& picture)
{
    if (model)
        model->setDraggingOut(true);
    auto* mime = new QMimeData;
    // An empty drag when the file cannot be written: the drop then brings nothing.
    if (const std::optional<QString> file = QRMaker::dragFile(text)) {
        QFile png(*file);
        if (png.open(QIODevice::ReadOnly)) {
            mime->setUrls({QUrl::fromLocalFile(*file)});
            mime->setData(QStringLiteral("image/png"), png.readAll());
        }
    }
    // The drag belongs to the application, not to a view of the notch. The platform deletes it
    // once the target has taken the data, which on X11 is after the drop.
    auto* drag = new QDrag(qApp);
    drag->setMimeData(mime);
    drag->setPixmap(picture);
    drag->setHotSpot(QPoint(picture.width() / 2, picture.height() / 2));
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}
