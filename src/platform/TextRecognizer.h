#pragma once

#include <QImage>
#include <QStringList>

#include <atomic>

// Reading the text in a picture. Each call stands alone (an engine of its own), so calls may
// run on several worker threads at once; none runs on the main thread.
class TextRecognizer
{
public:
    enum class Level
    {
        accurate, // the whole picture at full resolution
        fast,     // cheaper, for when the careful pass takes too long
    };

    virtual ~TextRecognizer() = default;

    // The lines of text in reading order, without their line breaks; none when nothing was
    // found or the engine failed. Gives up soon after `cancelled` turns true.
    virtual QStringList lines(const QImage& image, Level level, const std::atomic<bool>& cancelled) = 0;
};
