/*
 * Pins the order of the capture modes, their labels and the way back from their raw values; labels
 * are compared by position, so both lists change together.
 */
#include "TestMain.h"
#include "core/CaptureMode.h"

class CaptureModeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rawValuesAndLabels()
    {
        QCOMPARE(CaptureModes::all(), (QList<CaptureMode>{CaptureMode::area, CaptureMode::window, CaptureMode::screen}));
        const QStringList labels{QStringLiteral("Area"), QStringLiteral("Window"), QStringLiteral("Full screen")};
        for (int i = 0; i < CaptureModes::all().size(); ++i) {
            const CaptureMode mode = CaptureModes::all()[i];
            QCOMPARE(CaptureModes::fromRaw(CaptureModes::rawValue(mode)), mode);
            QCOMPARE(CaptureModes::label(mode), labels[i]);
        }
        // A label is not a raw value: unknown or empty text gives no mode, not a default one.
        QCOMPARE(CaptureModes::fromRaw(QStringLiteral("Area")), std::nullopt);
        QCOMPARE(CaptureModes::fromRaw(QString()), std::nullopt);
    }
};

KESTRUM_TEST_MAIN(CaptureModeTest)
#include "tst_capturemode.moc"
