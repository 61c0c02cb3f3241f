#include "TestMain.h"
#include "settings/SettingsWindow.h"

class SettingsWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void contentHeight_data()
    {
        QTest::addColumn<int>("visible"); // -1: no screen
        QTest::addColumn<int>("height");
        QTest::newRow("tall screen") << 900 << 640;
        QTest::newRow("640 visible") << 640 << 580;
        QTest::newRow("500 visible") << 500 << 440;
        QTest::newRow("below the minimum") << 400 << 340;
        QTest::newRow("no screen") << -1 << 640;
    }
    void contentHeight()
    {
        QFETCH(int, visible);
        QFETCH(int, height);
        QCOMPARE(SettingsWindow::contentHeight(visible < 0 ? std::nullopt : std::optional(visible)), height);
    }
};

KESTRUM_TEST_MAIN(SettingsWindowTest)
#include "tst_settingswindow.moc"
