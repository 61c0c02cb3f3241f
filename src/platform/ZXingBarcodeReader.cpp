/*
 * Finds the QR codes in an image and returns their texts, in the order the decoder reports them. A
 * null image, or one without a readable text code, gives an empty list.
 */
#include "platform/ZXingBarcodeReader.h"

#include "platform/OnWhite.h"

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

QStringList ZXingBarcodeReader::qrTexts(const QImage& image)
{
    if (image.isNull())
        return {};
    // A code on a transparent ground is dark modules on nothing: it is read on white.
    const QImage gray = OnWhite::flattened(image).convertToFormat(QImage::Format_Grayscale8);
    // The view only points into `gray`, so `gray` must outlive the decoding. Rows are padded to 4
    // bytes: a width of 5 has a stride of 8, which is why bytesPerLine() is passed.
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    const ZXing::Results results = ZXing::ReadBarcodes(
        view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode).setTryHarder(true));
    QStringList texts;
    for (const ZXing::Result& result : results) {
        if (result.isValid() && result.contentType() != ZXing::ContentType::Binary)
            texts.append(QString::fromStdString(result.text()));
    }
    return texts;
}
