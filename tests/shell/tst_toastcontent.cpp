/*
 * Shows toasts through a real model and measures where the card puts its caption, detail lines and
 * thumbnail. The model decides the size for the current toast, the card is resized to it, and the
 * tests compare the rectangles and lines the card reports. Plain toasts get one detail line and
 * wide ones two, and text that does not fit ends in an ellipsis.
 */
#include "ManualClock.h"
#include "TestMain.h"
#include "notch/NotchModel.h"
#include "shell/ToastContent.h"
#include "ui/Theme.h"

#include <QFontMetricsF>
#include <QScreen>

namespace {

// Too long for one plain line and also for two wide ones, so both forms have to cut it.
const QString kSummary = QStringLiteral(
    "Moved the live recomputation into its own file, measured the wings with the fonts that draw them, and "
    "added tests for every rule of the choice, including the paused break.");

QImage picture()
{
    // At 3:2, a height of 18 would make it 27 wide. The thumbnail is expected at 26 x 18, so its
    // box does not follow the picture's proportions exactly.
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    return image;
}

} // namespace

// The toast card's layout, at the size the notch gives a toast (offscreen).
class ToastContentTest : public QObject
{
    Q_OBJECT

    ManualClock clock;
    std::unique_ptr<NotchModel> model;
    std::unique_ptr<ToastContent> card;

    void show(const Toast& toast)
    {
        // The toast goes in first, because the size the model gives depends on it.
        model->showToast(toast, std::nullopt);
        const QSizeF size = model->size(NotchState::toast);
        card->resize(size.toSize());
    }

private Q_SLOTS:
    // A new model and card for each test, so no toast carries over; the test without a toast
    // relies on that.
    void init()
    {
        model = std::make_unique<NotchModel>(NotchGeometry(QGuiApplication::primaryScreen()), clock);
        card = std::make_unique<ToastContent>(*model);
        card->show();
    }

    void plainToast()
    {
        show(Toast(QStringLiteral("Focus done"), QStringLiteral("Time for a break")));
        QCOMPARE(card->caption(), QStringLiteral("Focus done"));
        QCOMPARE(card->detailLines(), QStringList{QStringLiteral("Time for a break")});
        QVERIFY(card->thumbnailRect().isEmpty());
        // Centred under the caption, both at the bottom of the card.
        const QRectF line = card->lineRects().first();
        QCOMPARE(line.center().x(), card->width() / 2.0);
        QCOMPARE(card->captionRect().center().x(), card->width() / 2.0);
        // Measured from the bottom up: in a card 72 high the line would end at 60, with the
        // caption ending 4 above the line's top.
        QCOMPARE(line.bottom(), card->height() - 12.0);
        QCOMPARE(card->captionRect().bottom(), line.top() - 4);
        // QFontInfo reports the font really in use, not just the size asked for.
        QCOMPARE(QFontInfo(ToastContent::detailFont(false)).pixelSize(), 15);
    }

    void thumbnailBeforeTheDetail()
    {
        show(Toast(QStringLiteral("Screenshot"), QStringLiteral("On the Shelf"), picture()));
        const QRectF thumbnail = card->thumbnailRect();
        QCOMPARE(thumbnail.size(), QSizeF(26, 18));
        const QRectF line = card->lineRects().first();
        QCOMPARE(line.left() - thumbnail.right(), 8.0);
        QCOMPARE(thumbnail.center().y(), line.center().y());
        // The pair is centred as a whole.
        QCOMPARE((thumbnail.left() + line.right()) / 2, card->width() / 2.0);
    }

    void wideToastTakesTwoCentredLines()
    {
        show(Toast(QStringLiteral("Claude finished · app"), kSummary, {}, true));
        QCOMPARE(card->width(), 560);
        const QStringList lines = card->detailLines();
        QCOMPARE(lines.size(), 2);
        QVERIFY(kSummary.startsWith(lines[0]));
        QVERIFY(lines[1].endsWith(QChar(0x2026))); // the rest did not fit
        const QFontMetricsF metrics(ToastContent::detailFont(true));
        for (const QRectF& rect : card->lineRects()) {
            QCOMPARE(rect.center().x(), card->width() / 2.0);
            // At least 20 free on either side of a centred line: at most 520 of the 560.
            QVERIFY(rect.width() <= card->width() - 40);
        }
        QCOMPARE(QFontInfo(ToastContent::detailFont(true)).pixelSize(), 14);
        QCOMPARE(card->lineRects()[1].top(), card->lineRects()[0].bottom());
    }

    void plainToastIsCutAtItsEnd()
    {
        show(Toast(QStringLiteral("Downloaded · On the Shelf"), kSummary));
        const QStringList lines = card->detailLines();
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines[0].endsWith(QChar(0x2026)));
        QVERIFY(lines[0].startsWith(QStringLiteral("Moved the live")));
        QVERIFY(card->lineRects()[0].width() <= card->width() - 40);
    }

    void aNewerToastReplacesItInPlace()
    {
        show(Toast(QStringLiteral("One"), QStringLiteral("first")));
        // Goes straight to the model, without show(), so the card must pick up the change by
        // itself at its present size.
        model->showToast(Toast(QStringLiteral("Two"), QStringLiteral("second")), std::nullopt);
        QCOMPARE(card->caption(), QStringLiteral("Two"));
        QCOMPARE(card->detailLines(), QStringList{QStringLiteral("second")});
    }

    void withoutAToastItIsEmpty()
    {
        card->resize(350, 72);
        QCOMPARE(card->caption(), QString());
        // One empty line, not an empty list.
        QCOMPARE(card->detailLines(), QStringList{QString()});
    }
};

KESTRUM_TEST_MAIN(ToastContentTest)
#include "tst_toastcontent.moc"
