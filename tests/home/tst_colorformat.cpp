/*
 * Checks how a colour text is turned into HEX, RGB and HSL notation, and how a QColor becomes a
 * HEX string. The texts are parsed leniently: the first character is dropped unread, the rest is
 * taken as a signed hexadecimal number, and its low 24 bits are the colour. Text that does not
 * parse gives black and no error, so many rows pin down exactly what still counts as a number.
 */
#include "TestMain.h"
#include "home/ColorFormat.h"

class ColorFormatTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rawValues()
    {
        // The order matters as well as the content, because the loop below pairs each name with a
        // format by position.
        QCOMPARE(ColorFormats::all(),
                 (QList<ColorFormat>{ColorFormat::hex, ColorFormat::rgb, ColorFormat::hsl}));
        const QStringList raws{QStringLiteral("HEX"), QStringLiteral("RGB"), QStringLiteral("HSL")};
        for (int i = 0; i < raws.size(); ++i) {
            QCOMPARE(ColorFormats::rawValue(ColorFormats::all()[i]), raws[i]);
            QCOMPARE(ColorFormats::fromRaw(raws[i]), ColorFormats::all()[i]);
        }
        // Names must match exactly: neither other capitals nor a trailing space is forgiven.
        QCOMPARE(ColorFormats::fromRaw(QStringLiteral("hex")), std::nullopt);
        QCOMPARE(ColorFormats::fromRaw(QStringLiteral("HEX ")), std::nullopt);
    }

    void notations_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("rgb");
        QTest::addColumn<QString>("hsl");
        QTest::newRow("default colour") << "#FF9F5A"
                                        << "rgb(255, 159, 90)"
                                        << "hsl(25, 100%, 68%)";
        QTest::newRow("grey") << "#808080"
                              << "rgb(128, 128, 128)"
                              << "hsl(0, 0%, 50%)";
        // The hue is about 359.76 and is rounded to 360. It is not wrapped round to 0.
        QTest::newRow("hue rounds up to 360") << "#FF0001"
                                              << "rgb(255, 0, 1)"
                                              << "hsl(360, 100%, 50%)";
        QTest::newRow("green") << "#00FF00"
                               << "rgb(0, 255, 0)"
                               << "hsl(120, 100%, 50%)";
        // Blue is the largest part here, so the hue is 60 * (4 + (171 - 205) / 68) = 210.
        QTest::newRow("blue sector, light") << "#ABCDEF"
                                            << "rgb(171, 205, 239)"
                                            << "hsl(210, 68%, 80%)";
        QTest::newRow("lower case") << "#ff9f5a"
                                    << "rgb(255, 159, 90)"
                                    << "hsl(25, 100%, 68%)";
        // Short text is not padded on the right: 0x12 is 18 and lands in the lowest part, blue.
        // The lightness of 3.5% rounds up to 4%.
        QTest::newRow("short text") << "#12"
                                    << "rgb(0, 0, 18)"
                                    << "hsl(240, 100%, 4%)";
        // Of 0x1ABCDEF only the low 24 bits count, which leaves ABCDEF.
        QTest::newRow("longer text") << "#1ABCDEF"
                                     << "rgb(171, 205, 239)"
                                     << "hsl(210, 68%, 80%)";
        QTest::newRow("any first character") << "xFF9F5A"
                                             << "rgb(255, 159, 90)"
                                             << "hsl(25, 100%, 68%)";
        // The letter and its combining accent are two code units but one visible character, and
        // both are dropped together.
        QTest::newRow("first character with an accent")
            << QStringLiteral("e\u0301FF9F5A") << "rgb(255, 159, 90)"
            << "hsl(25, 100%, 68%)";
        QTest::newRow("plus sign") << "#+FF"
                                   << "rgb(0, 0, 255)"
                                   << "hsl(240, 100%, 50%)";
        // In two's complement -1 has all its bits set, so the low 24 bits give white.
        QTest::newRow("minus sign") << "#-1"
                                    << "rgb(255, 255, 255)"
                                    << "hsl(0, 0%, 100%)";
        // The largest signed 64-bit number also has its low 24 bits set.
        QTest::newRow("largest number") << "#7FFFFFFFFFFFFFFF"
                                        << "rgb(255, 255, 255)"
                                        << "hsl(0, 0%, 100%)";
        // Here the low 24 bits are all zero, so the result is black.
        QTest::newRow("smallest number") << "#-8000000000000000"
                                         << "rgb(0, 0, 0)"
                                         << "hsl(0, 0%, 0%)";
        QTest::newRow("too large") << "#8000000000000000"
                                   << "rgb(0, 0, 0)"
                                   << "hsl(0, 0%, 0%)";
        QTest::newRow("not hexadecimal") << "#GGGGGG"
                                         << "rgb(0, 0, 0)"
                                         << "hsl(0, 0%, 0%)";
        // The prefix is not accepted. If it were, the result would be the blue of 0xFF, as in the
        // plus sign row.
        QTest::newRow("a 0x prefix") << "#0xFF"
                                     << "rgb(0, 0, 0)"
                                     << "hsl(0, 0%, 0%)";
        // Leading spaces are not skipped either, or this too would be blue.
        QTest::newRow("a space") << "# FF"
                                 << "rgb(0, 0, 0)"
                                 << "hsl(0, 0%, 0%)";
        QTest::newRow("a sign alone") << "#-"
                                      << "rgb(0, 0, 0)"
                                      << "hsl(0, 0%, 0%)";
        QTest::newRow("only the first character") << "#"
                                                  << "rgb(0, 0, 0)"
                                                  << "hsl(0, 0%, 0%)";
        // There is not even a first character to drop, and this must still give black.
        QTest::newRow("empty") << ""
                               << "rgb(0, 0, 0)"
                               << "hsl(0, 0%, 0%)";
    }

    void notations()
    {
        QFETCH(QString, input);
        QFETCH(QString, rgb);
        QFETCH(QString, hsl);
        // HEX hands the text back untouched, even in lower case or when it is no colour at all.
        QCOMPARE(ColorFormats::text(ColorFormat::hex, input), input);
        QCOMPARE(ColorFormats::text(ColorFormat::rgb, input), rgb);
        QCOMPARE(ColorFormats::text(ColorFormat::hsl, input), hsl);
    }

    void hexStrings_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("hex");
        QTest::newRow("8-bit colour") << QColor(255, 159, 90) << "#FF9F5A";
        // 0.5 * 255 is 127.5, which becomes 128, or 80 in hexadecimal.
        QTest::newRow("a half rounds up") << QColor::fromRgbF(0.5f, 0.5f, 0.5f) << "#808080";
        QTest::newRow("alpha left out") << QColor(18, 52, 86, 0) << "#123456";
        QTest::newRow("from another model") << QColor::fromHsvF(0, 1, 1) << "#FF0000";
        // Parts outside 0 to 1 are cut to the range first: 1.2 becomes FF and -0.1 becomes 00. The
        // last is 63.75, rounded to 64, or 40 in hexadecimal.
        QTest::newRow("beyond sRGB") << QColor::fromRgbF(1.2f, -0.1f, 0.25f) << "#FF0040";
        QTest::newRow("white") << QColor(Qt::white) << "#FFFFFF";
        // The empty text stands for "no result" and is turned into nullopt in hexString's check
        // below.
        QTest::newRow("invalid") << QColor() << "";
    }

    void hexStrings()
    {
        QFETCH(QColor, color);
        QFETCH(QString, hex);
        QCOMPARE(ColorFormats::hexString(color), hex.isEmpty() ? std::nullopt : std::optional<QString>(hex));
    }
};

KESTRUM_TEST_MAIN(ColorFormatTest)
#include "tst_colorformat.moc"
