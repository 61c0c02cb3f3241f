#pragma once

#include "platform/TextRecognizer.h"

// Tesseract with its English data, one engine per call. Accurate is its LSTM engine on the
// picture as it is; fast skips the search for light text on a dark ground and reads a picture
// larger than kFastPixels on its longer side at that size.
class TesseractRecognizer : public TextRecognizer
{
public:
    static constexpr int kFastPixels = 2000;

    QStringList lines(const QImage& image, Level level, const std::atomic<bool>& cancelled) override;
};
