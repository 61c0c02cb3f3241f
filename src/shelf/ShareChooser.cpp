/*
 * Runs one share from the question to the answer, in a window that owns itself. open() builds and
 * shows the window first and then asks the service for devices; the reply goes to showDevices(),
 * which fills the list. Selecting a row enables Send through updateSend(). Both send() and
 * cancel() set m_answered and close the window, and closing deletes it.
 */
#include "shelf/ShareChooser.h"

#include "platform/ShareService.h"
#include "ui/Icon.h"
#include "ui/PillButton.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"

#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// One path gives its file name, as "/tmp/a.pdf" gives "a.pdf"; three paths give "3 files".
QString what(const QStringList& paths)
{
    if (paths.size() == 1)
        return QFileInfo(paths.first()).fileName();
    return QStringLiteral("%1 files").arg(paths.size());
}

} // namespace

// The caller gets a pointer it does not own: it dangles once the window has closed, so keep it in
// a QPointer if it is held for long.
ShareChooser* ShareChooser::open(const QStringList& paths, ShareService& service)
{
    auto* chooser = new ShareChooser(paths, service);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The window has not been shown yet, so its size hint stands in for its size when
        // centring. Without a screen the position is left to the platform.
        QRect frame(QPoint(), chooser->sizeHint());
        frame.moveCenter(screen->availableGeometry().center());
        chooser->move(frame.topLeft());
    }
    chooser->show();
    chooser->raise();
    chooser->activateWindow();
    // The user may close the window before the devices arrive. The QPointer is null by then, and
    // the late reply is dropped.
    QPointer<ShareChooser> alive(chooser);
    service.devices([alive](const QList<ShareDevice>& devices) {
        if (alive)
            alive->showDevices(devices);
    });
    return chooser;
}

// No widget parent, so no other widget's destruction takes this window along. The service is held
// in a QPointer because it may be destroyed while the window is open.
ShareChooser::ShareChooser(QStringList paths, ShareService& service)
    : QWidget(nullptr, Qt::Dialog), m_paths(std::move(paths)), m_service(&service)
{
    setObjectName(QStringLiteral("ShareChooser"));
    // Nobody else deletes the chooser. Qt defers this deletion to the event loop, so send() and
    // cancel() can still return normally after close().
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Share"));
    setMinimumWidth(380);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::grey(0.09));
    palette.setColor(QPalette::WindowText, Theme::text());
    setPalette(palette);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(6);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(10);
    auto* glyph = new Icon(QStringLiteral("dot.radiowaves.left.and.right"), 16, QFont::Medium, this);
    QPalette glyphPalette = glyph->palette();
    glyphPalette.setColor(QPalette::WindowText, Theme::text());
    glyph->setPalette(glyphPalette);
    heading->addWidget(glyph);
    heading->addWidget(textLabel(QStringLiteral("Send with KDE Connect"), Theme::font(14, QFont::Medium),
                                 Theme::text(), this));
    heading->addStretch();
    layout->addLayout(heading);
    QLabel* files = textLabel(what(m_paths), Theme::font(12), Theme::mute(), this);
    files->setObjectName(QStringLiteral("share-files"));
    // The label shows only a name or a count; the full paths are here, one to a line.
    files->setToolTip(m_paths.join(QLatin1Char('\n')));
    layout->addWidget(files);
    layout->addSpacing(8);

    m_status = textLabel(QStringLiteral("Looking for devices…"), Theme::font(12), Theme::mute(), this);
    m_status->setObjectName(QStringLiteral("share-status"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("share-devices"));
    m_list->setFont(Theme::font(13));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    // Four colours fill five places: %2, the text colour, serves both plain and selected rows.
    m_list->setStyleSheet(
        QStringLiteral(
            "QListWidget { background: %1; color: %2; border-radius: 9px; padding: 4px; outline: 0; }"
            "QListWidget::item { padding: 7px 8px; border-radius: 7px; }"
            "QListWidget::item:hover { background: %3; }"
            "QListWidget::item:selected { background: %4; color: %2; }")
            .arg(Theme::grey(0.13).name(), Theme::text().name(), Theme::grey(0.17).name(),
                 Theme::grey(0.24).name()));
    m_list->setFixedHeight(150);
    // Hidden until showDevices() has rows to show; until then the status line stands alone.
    m_list->hide();
    layout->addWidget(m_list);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &ShareChooser::updateSend);

    layout->addSpacing(10);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch();
    m_cancel = new PillButton(
        QStringLiteral("Cancel"), false, [this] { cancel(); }, this);
    m_cancel->setObjectName(QStringLiteral("share-cancel"));
    m_send = new PillButton(
        QStringLiteral("Send"), true, [this] { send(); }, this);
    m_send->setObjectName(QStringLiteral("share-send"));
    // The button takes ownership of the effect. updateSend() casts to exactly this type without a
    // check, so the effect must be set before the first call and not be swapped for another kind.
    m_send->setGraphicsEffect(new QGraphicsOpacityEffect(m_send));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_send);
    layout->addLayout(buttons);
    // No selection signal has fired yet, so this call gives Send its initial disabled, dimmed
    // look.
    updateSend();
}

void ShareChooser::showDevices(const QList<ShareDevice>& devices)
{
    m_list->clear();
    for (const ShareDevice& device : devices) {
        // Constructing the item with the list as parent both appends it and gives the list
        // ownership.
        auto* row = new QListWidgetItem(device.name, m_list);
        // The id is what send() passes on, as two devices may share a name; the tooltip lets the
        // user tell such devices apart.
        row->setData(Qt::UserRole, device.id);
        row->setToolTip(device.id);
    }
    m_list->clearSelection();
    m_list->setVisible(!devices.isEmpty());
    m_status->setText(devices.isEmpty()
                          ? QStringLiteral("No paired device is reachable. Pair one in KDE Connect, "
                                           "then try again.")
                          : QStringLiteral("Choose the device to send to."));
    // Called directly because no selection signal comes when nothing was selected before.
    updateSend();
    // Showing or hiding the 150-pixel list and changing the wrapped status text alter the height
    // the layout wants.
    adjustSize();
}

void ShareChooser::updateSend()
{
    const bool picked = !m_list->selectedItems().isEmpty();
    m_send->setEnabled(picked);
    static_cast<QGraphicsOpacityEffect*>(m_send->graphicsEffect())->setOpacity(picked ? 1.0 : 0.35);
}

// Reached from the button, from Return or Enter, and from outside, so it checks for itself that a
// device is picked. Without one the window stays open.
void ShareChooser::send()
{
    const QList<QListWidgetItem*> picked = m_list->selectedItems();
    if (picked.isEmpty() || m_answered)
        return;
    // Set before the service is called, so a second Enter or click cannot send the files twice.
    m_answered = true;
    // Null once the service has been destroyed; the window then just closes.
    if (m_service)
        m_service->send(m_paths, picked.first()->data(Qt::UserRole).toString());
    close();
}

void ShareChooser::cancel()
{
    m_answered = true;
    close();
}

// This is a plain QWidget, without the Escape and default-button handling of QDialog, so those
// keys are mapped here. Key_Enter is the one on the keypad.
void ShareChooser::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        cancel();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        send();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void ShareChooser::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
}
