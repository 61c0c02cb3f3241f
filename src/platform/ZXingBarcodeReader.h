#pragma once

#include "platform/BarcodeReader.h"

// ZXing-cpp, trying hard, QR codes only.
class ZXingBarcodeReader : public BarcodeReader
{
public:
    QStringList qrTexts(const QImage& image) override;
};
