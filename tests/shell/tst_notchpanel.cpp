#include "DesktopInput.h"
#include "ManualClock.h"
#include "TestMain.h"
#include "core/Prefs.h"
#include "notch/NotchModel.h"
#include "notch/TabPrefs.h"
#include "platform/X11Connection.h"
#include "platform/X11PointerMonitor.h"
#include "shell/NotchPanel.h"
#include "shell/NotchWindowController.h"

#include <QScreen>
#include <QWindow>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>

using namespace std::chrono_literals;

namespace {

void pointerTo(int x, int y)
{
    QVERIFY(DesktopInput::pointerTo({x, y}));
}

void click()
{
    QVERIFY(DesktopInput::click());
}

// The window's frame as the X server has it, in root coordinates.
QRect serverGeometry(const QWidget& widget)
{
    xcb_connection_t* c = X11Connection::get();
    const xcb_window_t id = xcb_window_t(widget.winId());
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
    xcb_translate_coordinates_reply_t* origin =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, X11Connection::root(), 0, 0), nullptr);
    const QRect rect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    std::free(geometry);
    std::free(origin);
    return rect;
}

int inputRectangles(const QWidget& widget)
{
    xcb_connection_t* c = X11Connection::get();
    xcb_shape_get_rectangles_reply_t* reply = xcb_shape_get_rectangles_reply(
        c, xcb_shape_get_rectangles(c, xcb_window_t(widget.winId()), XCB_SHAPE_SK_INPUT), nullptr);
    const int count = reply ? reply->rectangles_len : -1;
    std::free(reply);
    return count;
}

QList<uint32_t> atoms(const QWidget& widget, const QByteArray& property)
{
    xcb_connection_t* c = X11Connection::get();
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(widget.winId()), X11Connection::atom(property), XCB_ATOM_ATOM, 0, 64),
        nullptr);
    QList<uint32_t> list;
    if (reply) {
        const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
            list.append(values[i]);
        std::free(reply);
    }
    return list;
}

QImage screenshot(const QString& name)
{
    return DesktopInput::screenshot(name);
}

// The box around everything that is not the white desktop.
QRect drawnBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & 0xFFFFFF) != 0xFFFFFF)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

bool black(const QImage& image, int x, int y)
{
    return (image.pixel(x, y) & 0xFFFFFF) == 0;
}

bool white(const QImage& image, int x, int y)
{
    return (image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
}

// Another application's drag: a window of its own that owns the drag selection and lists
// the types it offers, as drag sources do.
class DragSource
{
public:
    explicit DragSource(const QList<QByteArray>& types)
    {
        xcb_connection_t* c = X11Connection::get();
        m_window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, X11Connection::root(), -10, -10, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        QList<uint32_t> atoms;
        for (const QByteArray& type : types)
            atoms.append(X11Connection::atom(type));
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_window, X11Connection::atom("XdndTypeList"), XCB_ATOM_ATOM,
                            32, uint32_t(atoms.size()), atoms.constData());
        xcb_set_selection_owner(c, m_window, X11Connection::atom("XdndSelection"), XCB_CURRENT_TIME);
        xcb_flush(c);
    }
    ~DragSource()
    {
        xcb_destroy_window(X11Connection::get(), m_window);
        xcb_flush(X11Connection::get());
    }

private:
    uint32_t m_window = 0;
};

void button(bool down)
{
    QVERIFY(DesktopInput::button(down));
}

// A plain window that counts the clicks it gets.
class Below : public QWidget
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

} // namespace

// The notch in a real window on a private X server (1920 x 1080, white desktop, no window
// manager and no compositor), with the real pointer moved by xdotool.
class NotchPanelTest : public QObject
{
    Q_OBJECT

    ManualClock clock;
    X11PointerMonitor pointer;
    Prefs prefs;
    TabPrefs tabs;
    std::unique_ptr<NotchWindowController> controller;

    NotchModel& model() { return controller->model(); }
    NotchPanel& panel() { return controller->panel(); }

    void settle()
    {
        clock.advance(2s);
        QCoreApplication::processEvents();
        QTest::qWait(50); // let the X server draw what was sent
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(X11Connection::get());
        pointerTo(960, 700);
        controller = std::make_unique<NotchWindowController>(NotchStores{.prefs = &tabs}, prefs, pointer, clock);
        panel().show();
        controller->startMouseTracking();
        QVERIFY(QTest::qWaitForWindowExposed(&panel()));
        QVERIFY(pointer.usesRawEvents());
    }

    void cleanupTestCase() { controller.reset(); }

    void panelSitsAtTheTopCentre()
    {
        // 780 wide, its top edge on the screen's top, centred; tall enough for the open notch.
        QTRY_COMPARE(serverGeometry(panel()), QRect(570, 0, 780, 32 + 250 + 40));
        QVERIFY(atoms(panel(), "_NET_WM_WINDOW_TYPE").contains(X11Connection::atom("_NET_WM_WINDOW_TYPE_DOCK")));
        const QList<uint32_t> states = atoms(panel(), "_NET_WM_STATE");
        QVERIFY(states.contains(X11Connection::atom("_NET_WM_STATE_SKIP_TASKBAR")));
        QVERIFY(states.contains(X11Connection::atom("_NET_WM_STATE_SKIP_PAGER")));
        QVERIFY(states.contains(X11Connection::atom("_NET_WM_STATE_ABOVE")));
        // Away from the notch the panel takes no input at all.
        QCOMPARE(inputRectangles(panel()), 0);
        QVERIFY(!panel().compositing());
    }

    void sizesOfEachState_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("idle: the drawn notch") << "idle" << QSizeF(190, 24);
        QTest::newRow("live: two 88-point wings") << "live" << QSizeF(366, 24);
        QTest::newRow("live: permission prompt") << "ask" << QSizeF(440, 84);
        QTest::newRow("toast") << "toast" << QSizeF(340, 72);
        QTest::newRow("wide toast") << "wide" << QSizeF(560, 94);
        QTest::newRow("open") << "open" << QSizeF(720, 282);
    }

    void sizesOfEachState()
    {
        QFETCH(QString, state);
        QFETCH(QSizeF, size);
        NotchModel& m = model();
        if (state == QLatin1String("live") || state == QLatin1String("ask")) {
            m.setLive(state == QLatin1String("ask") ? LiveKind::claudeAsk : LiveKind::music);
            QCOMPARE(m.size(NotchState::live), size);
            m.setLive(std::nullopt);
        } else if (state == QLatin1String("toast") || state == QLatin1String("wide")) {
            m.showToast(Toast(QStringLiteral("t"), QStringLiteral("d"), {}, state == QLatin1String("wide")), {});
            QCOMPARE(m.size(NotchState::toast), size);
            m.forceClose();
        } else {
            QCOMPARE(m.size(state == QLatin1String("open") ? NotchState::open : NotchState::idle), size);
        }
        QCOMPARE(m.state(), NotchState::idle);
        settle();
    }

    void idleNotchIsTheOutlineAlone()
    {
        settle();
        const QImage shot = screenshot(QStringLiteral("notch-idle.png"));
        // The drawn notch and its two ears, at the top centre, and nothing else on screen.
        QCOMPARE(drawnBounds(shot), QRect(855, 0, 210, 24));
        QVERIFY(black(shot, 960, 12));
        QVERIFY(black(shot, 866, 15));
        // Rounded bottom corners, and the body set in from the ears.
        QVERIFY(white(shot, 865, 23));
        QVERIFY(white(shot, 1054, 23));
        QVERIFY(white(shot, 858, 20));
    }

    void hoverOpensAndLeavingClosesAfterTheDelay()
    {
        pointerTo(960, 5);
        QTRY_COMPARE(model().state(), NotchState::open);
        QVERIFY(controller->hovering());
        QCOMPARE(inputRectangles(panel()), 1); // the panel takes clicks while the pointer is on it

        settle();
        // The empty panes of this test keep the open notch at its smallest height.
        QCOMPARE(model().openHeight(), 120.0);
        const int bottom = 32 + 120;
        const QImage shot = screenshot(QStringLiteral("notch-open.png"));
        QCOMPARE(drawnBounds(shot), QRect(590, 0, 740, bottom));
        QVERIFY(black(shot, 960, 100));
        QVERIFY(black(shot, 601, bottom - 32)); // inside, above the 28-point corner
        QVERIFY(white(shot, 600, bottom - 1));
        QVERIFY(white(shot, 1319, bottom - 1));

        pointerTo(960, 700);
        QTRY_VERIFY(!controller->hovering());
        QCOMPARE(inputRectangles(panel()), 0);
        QVERIFY(controller->closePending());
        clock.advance(279ms);
        QCOMPARE(model().state(), NotchState::open);
        clock.advance(1ms);
        QCOMPARE(model().state(), NotchState::idle);
        settle();
        QCOMPARE(drawnBounds(screenshot(QStringLiteral("notch-closed.png"))), QRect(855, 0, 210, 24));
    }

    void keyboardGoesToThePanelOnlyWhenAsked()
    {
        pointerTo(960, 5);
        QTRY_COMPARE(model().state(), NotchState::open);
        QVERIFY(!panel().isActiveWindow()); // opening alone does not take the keyboard
        pointerTo(960, 700);
        QTRY_VERIFY(!controller->hovering());
        clock.advance(280ms);
        QCOMPARE(model().state(), NotchState::idle);

        model().openFromKeyboard(NotchTab::note, NotchModel::KeyFocus::note);
        QTRY_VERIFY(panel().isActiveWindow());
        model().forceClose();
        QTRY_VERIFY(!panel().isActiveWindow());
        // Handing the keyboard over and back leaves the panel a panel.
        QVERIFY(atoms(panel(), "_NET_WM_WINDOW_TYPE").contains(X11Connection::atom("_NET_WM_WINDOW_TYPE_DOCK")));
        QVERIFY(atoms(panel(), "_NET_WM_STATE").contains(X11Connection::atom("_NET_WM_STATE_SKIP_TASKBAR")));
    }

    void draggedFilesOpenTheShelf_data()
    {
        QTest::addColumn<QList<QByteArray>>("types");
        QTest::addColumn<bool>("opens");
        QTest::newRow("files") << QList<QByteArray>{"text/uri-list", "text/plain", "UTF8_STRING", "STRING"} << true;
        QTest::newRow("text") << QList<QByteArray>{"text/plain", "UTF8_STRING", "STRING", "TEXT"} << false;
    }

    void draggedFilesOpenTheShelf()
    {
        QFETCH(QList<QByteArray>, types);
        QFETCH(bool, opens);
        clock.advance(1s); // well clear of any earlier drag out
        pointerTo(960, 700);
        button(true);
        const quint64 before = pointer.dragChangeCount();
        DragSource source(types);
        QTRY_COMPARE(pointer.dragChangeCount(), before + 1);
        QCOMPARE(pointer.dragCarriesFiles(), opens);

        // Into the drop zone, far wider than the closed notch.
        pointerTo(700, 100);
        if (opens) {
            QTRY_COMPARE(model().state(), NotchState::open);
            QCOMPARE(model().tab(), NotchTab::shelf);
            QVERIFY(model().dropTargeted());
        } else {
            QTRY_VERIFY(pointer.position() == QPointF(700, 100));
            QCoreApplication::processEvents();
            QCOMPARE(model().state(), NotchState::idle);
        }
        button(false);
        QTRY_VERIFY(!pointer.leftButtonPressed());
        QVERIFY(!model().dropTargeted());
        model().forceClose();
        pointerTo(960, 700);
        QTRY_VERIFY(!controller->hovering());
        model().setTab(NotchTab::home);
        settle();
    }

    void clicksAwayFromTheNotchReachTheWindowBelow()
    {
        // After the keyboard was handed over the panel takes clicks until the pointer has
        // been over the notch and left it again.
        pointerTo(960, 5);
        QTRY_VERIFY(controller->hovering());
        pointerTo(960, 700);
        QTRY_VERIFY(panel().ignoresMouse());
        clock.advance(280ms);
        settle();

        Below below;
        below.setWindowFlag(Qt::FramelessWindowHint);
        below.setGeometry(600, 120, 200, 60); // under the panel, well away from the notch
        below.show();
        QVERIFY(QTest::qWaitForWindowExposed(&below));
        panel().raise();
        QCoreApplication::processEvents();
        QVERIFY(serverGeometry(panel()).contains(QRect(600, 120, 200, 60)));

        pointerTo(700, 150);
        QTest::qWait(50);
        click();
        QTRY_COMPARE(below.presses, 1);
        QCOMPARE(model().state(), NotchState::idle);
    }
};

KESTRUM_TEST_MAIN_X11(NotchPanelTest)
#include "tst_notchpanel.moc"
