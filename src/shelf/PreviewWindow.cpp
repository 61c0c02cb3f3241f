/*
 * Shows one file in a window of its own, with the view chosen once, in the constructor, by
 * kindOf(). The matching build function fills the layout and, for pictures and text, sets
 * m_preferred, which sizeHint() then reports. open() needs that size to fit and centre the window,
 * so the content is built before the window is placed and shown. Closing the window deletes it.
 */
#include "shelf/PreviewWindow.h"

#include "shelf/ByteCount.h"
#include "ui/FileIcons.h"
#include "ui/ImageSource.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The screen area left free by panels and docks; the fixed size stands in when there is no primary
// screen.
QRect available()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
}

QLabel* line(const QString& text, const QFont& font, const QColor& colour, QWidget* parent)
{
    QLabel* label = textLabel(text, font, colour, parent);
    label->setTextFormat(Qt::PlainText); // a file name is never markup
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

PreviewWindow::Kind PreviewWindow::kindOf(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return Kind::other;
    // Asked before the text type, so a file that can be sized as a picture is shown as one even if
    // its type also inherits text/plain.
    if (ImageSource::pixelSize(path).isValid())
        return Kind::image;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    return type.inherits(QStringLiteral("text/plain")) ? Kind::text : Kind::other;
}

// The pointer returned goes stale when the user closes the window, so a caller that keeps it needs
// a guarded one such as QPointer.
PreviewWindow* PreviewWindow::open(const QString& path)
{
    auto* window = new PreviewWindow(path);
    QRect frame(QPoint(), window->sizeHint().boundedTo(available().size()));
    frame.moveCenter(available().center());
    window->setGeometry(frame);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

PreviewWindow::PreviewWindow(const QString& path)
    : QWidget(nullptr, Qt::Window), m_path(path), m_kind(kindOf(path))
{
    setObjectName(QStringLiteral("PreviewWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QFileInfo(path).fileName());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::grey(0.09));
    setPalette(palette);
    setAutoFillBackground(true);
    switch (m_kind) {
    case Kind::image:
        buildImage();
        break;
    case Kind::text:
        buildText();
        break;
    case Kind::other:
        buildOther();
        break;
    }
}

void PreviewWindow::buildImage()
{
    // Fitted to the screen, never enlarged; large pictures are decoded at that size only.
    const QSize pixels = ImageSource::pixelSize(m_path);
    const QSize room = available().size() * 0.85;
    const double scale =
        std::min({double(room.width()) / pixels.width(), double(room.height()) / pixels.height(), 1.0});
    const qreal ratio = devicePixelRatioF();
    // On a free area of 1280 x 800 the room is 1088 x 680. A 4000 x 3000 picture gets min(0.272,
    // 0.2267, 1), so its longest side is 906 pixels, or 1813 at a device pixel ratio of 2.
    const int longest = std::max(1, int(std::max(pixels.width(), pixels.height()) * scale * ratio));
    QImage image = ImageSource::thumbnail(m_path, longest);
    // Marks the extra pixels as sharpness; without it the label would show the picture larger by
    // the same ratio.
    image.setDevicePixelRatio(ratio);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("preview-image"));
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(QPixmap::fromImage(image));
    layout->addWidget(picture);
    m_preferred = image.deviceIndependentSize().toSize();
}

void PreviewWindow::buildText()
{
    QFile file(m_path);
    // Stays empty when the file cannot be opened, and the view then shows nothing.
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.read(kTextLimit);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new QPlainTextEdit(this);
    view->setObjectName(QStringLiteral("preview-text"));
    view->setReadOnly(true);
    view->setFrameShape(QFrame::NoFrame);
    view->setFont(Theme::monospacedDigits(13));
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Base, Theme::grey(0.07));
    palette.setColor(QPalette::Text, Theme::text());
    view->setPalette(palette);
    view->document()->setDocumentMargin(14);
    view->setPlainText(QString::fromUtf8(bytes));
    layout->addWidget(view);
    m_preferred = QSize(760, 540);
}

void PreviewWindow::buildOther()
{
    const QFileInfo info(m_path);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 32, 40, 32);
    layout->setSpacing(8);
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("preview-icon"));
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(QPixmap::fromImage(FileIcons::forPath(m_path, 96)));
    layout->addWidget(icon);
    layout->addWidget(line(info.fileName(), Theme::font(14, QFont::Medium), Theme::text(), this));
    // Anything that is neither a folder nor a regular file, a missing path included, is given as
    // size 0.
    const QString size =
        info.isDir() ? QStringLiteral("Folder") : ByteCount::fileSize(info.isFile() ? info.size() : 0);
    QLabel* detail = line(size, Theme::font(12), Theme::mute(), this);
    detail->setObjectName(QStringLiteral("preview-size"));
    layout->addWidget(detail);
    // m_preferred stays invalid here, so the layout decides the size; this minimum keeps a short
    // name from making a tiny window.
    setMinimumWidth(320);
}

QSize PreviewWindow::sizeHint() const
{
    return m_preferred.isValid() ? m_preferred : QWidget::sizeHint();
}

QString PreviewWindow::text() const
{
    const auto* view = findChild<QPlainTextEdit*>(QStringLiteral("preview-text"));
    return view ? view->toPlainText() : QString();
}

// Repeats of a held key go to the base class, so still holding Space from the press that opened
// the window does not close it at once.
void PreviewWindow::keyPressEvent(QKeyEvent* event)
{
    // Space closes it again, as it opened it; Escape too.
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Escape) && !event->isAutoRepeat()) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
