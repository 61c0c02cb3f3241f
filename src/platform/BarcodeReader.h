#pragma once

#include <QImage>
#include <QStringList>

// Finding QR codes in a picture. Safe to call from any thread.
class BarcodeReader
{
public:
    virtual ~BarcodeReader() = default;

    // The text payloads of the QR codes found, in the order the reader found them; codes whose
    // payload has no text form (raw bytes) are left out.
    virtual QStringList qrTexts(const QImage& image) = 0;
};
