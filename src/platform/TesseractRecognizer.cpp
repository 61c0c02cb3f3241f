/*
 * Reads lines of text from an image with a Tesseract library loaded at run time. library() fills a
 * table of function pointers once, and lines() makes its engine calls through it: it flattens and
 * greys the picture, sets up an engine, recognises under a monitor that polls the cancel flag,
 * then walks the result line by line. An absent library, failed setup, failed recognition and a
 * cancelled run end in an empty list, just as a picture without text does.
 */
#include "platform/TesseractRecognizer.h"

#include "platform/OnWhite.h"

#include <tesseract/capi.h>

#include <dlfcn.h>

#include <algorithm>
#include <memory>

namespace {

// Tesseract is opened on first use, not linked: with its dozens of libraries it would cost every
// launch for the few pictures a user ever reads. Its C interface is the one that dlsym can find.
struct Tesseract
{
// One list drives both the pointer members and their dlsym lookups, so a function added here is
// declared and resolved together.
#define KESTRUM_TESS_FUNCTIONS(F)                                                                            \
    F(TessBaseAPICreate)                                                                                     \
    F(TessBaseAPIDelete)                                                                                     \
    F(TessBaseAPISetVariable)                                                                                \
    F(TessBaseAPIInit2)                                                                                      \
    F(TessBaseAPISetImage)                                                                                   \
    F(TessBaseAPISetSourceResolution)                                                                        \
    F(TessBaseAPIRecognize)                                                                                  \
    F(TessBaseAPIGetIterator)                                                                                \
    F(TessBaseAPIEnd)                                                                                        \
    F(TessResultIteratorDelete)                                                                              \
    F(TessResultIteratorNext)                                                                                \
    F(TessResultIteratorGetUTF8Text)                                                                         \
    F(TessDeleteText)                                                                                        \
    F(TessMonitorCreate)                                                                                     \
    F(TessMonitorDelete)                                                                                     \
    F(TessMonitorSetCancelFunc)                                                                              \
    F(TessMonitorSetCancelThis)
// decltype does not evaluate its operand, so naming the function gives its exact type without
// making the program link to the library.
#define KESTRUM_TESS_POINTER(name) decltype(&::name) name = nullptr;
    KESTRUM_TESS_FUNCTIONS(KESTRUM_TESS_POINTER)
#undef KESTRUM_TESS_POINTER
    bool loaded = false;
};

// Every function, or none. Opened once, from whichever worker asks first.
const Tesseract& library()
{
    // Initialisation of a local static runs once even when several workers arrive together; the
    // others wait. A failure is kept too: a library that could not be opened is not tried again in
    // this run.
    static const Tesseract opened = [] {
        Tesseract functions;
        void* handle = ::dlopen("libtesseract.so.5", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return functions;
        // One symbol that cannot be found turns this false for good, and lines() then returns
        // early rather than call a null pointer.
        bool complete = true;
#define KESTRUM_TESS_RESOLVE(name)                                                                           \
    functions.name = reinterpret_cast<decltype(&::name)>(::dlsym(handle, #name));                            \
    complete = complete && functions.name;
        KESTRUM_TESS_FUNCTIONS(KESTRUM_TESS_RESOLVE)
#undef KESTRUM_TESS_RESOLVE
        functions.loaded = complete;
        return functions; // the library stays open for the rest of the run
    }();
    return opened;
}

// Tesseract calls this during recognition with the pointer given to TessMonitorSetCancelThis;
// returning true asks it to stop.
bool cancelRequested(void* flag, int)
{
    return static_cast<const std::atomic<bool>*>(flag)->load();
}

} // namespace

QStringList TesseractRecognizer::lines(const QImage& image, Level level, const std::atomic<bool>& cancelled)
{
    const Tesseract& tess = library();
    if (image.isNull() || !tess.loaded)
        return {};
    // Transparent parts read as the white paper they stand for.
    QImage gray = OnWhite::flattened(image);
    // A 4000 by 1000 picture becomes 2000 by 500; smaller ones are not enlarged.
    if (level == Level::fast && std::max(gray.width(), gray.height()) > kFastPixels)
        gray = gray.scaled(kFastPixels, kFastPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    gray = gray.convertToFormat(QImage::Format_Grayscale8);

    // One engine per call, so that calls on several workers never share one.
    const std::unique_ptr<TessBaseAPI, void (*)(TessBaseAPI*)> api(tess.TessBaseAPICreate(),
                                                                   tess.TessBaseAPIDelete);
    if (!api)
        return {};
    // Tesseract writes warnings of its own to stderr otherwise.
    tess.TessBaseAPISetVariable(api.get(), "debug_file", "/dev/null");
    if (tess.TessBaseAPIInit2(api.get(), nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0)
        return {};
    tess.TessBaseAPISetVariable(api.get(), "debug_file", "/dev/null");
    if (level == Level::fast)
        tess.TessBaseAPISetVariable(api.get(), "tessedit_do_invert", "0");
    // One byte per pixel, with the row stride passed separately because QImage aligns the rows it
    // allocates to 4 bytes: a width of 101 has a stride of 104.
    tess.TessBaseAPISetImage(api.get(), gray.constBits(), gray.width(), gray.height(), 1,
                             int(gray.bytesPerLine()));
    // Pictures carry no usable resolution; screen text is about this.
    tess.TessBaseAPISetSourceResolution(api.get(), 96);
    const std::unique_ptr<ETEXT_DESC, void (*)(ETEXT_DESC*)> monitor(tess.TessMonitorCreate(),
                                                                     tess.TessMonitorDelete);
    if (!monitor)
        return {};
    tess.TessMonitorSetCancelFunc(monitor.get(), cancelRequested);
    // The C interface takes a plain void pointer, hence the const_cast; cancelRequested only reads
    // the flag. The flag must stay alive until recognition returns.
    tess.TessMonitorSetCancelThis(monitor.get(), const_cast<std::atomic<bool>*>(&cancelled));
    const int failed = tess.TessBaseAPIRecognize(api.get(), monitor.get());
    QStringList found;
    // The flag is read again so that a run cancelled midway yields nothing instead of some of its
    // lines.
    if (failed == 0 && !cancelled.load()) {
        TessResultIterator* it = tess.TessBaseAPIGetIterator(api.get());
        if (it) {
            do {
                // Tesseract allocates the text and it must go back through TessDeleteText; the
                // QString holds its own copy by then. A null text counts as an empty line and is
                // skipped.
                char* text = tess.TessResultIteratorGetUTF8Text(it, tesseract::RIL_TEXTLINE);
                const QString line = text ? QString::fromUtf8(text).trimmed() : QString();
                if (text)
                    tess.TessDeleteText(text);
                if (!line.isEmpty())
                    found.append(line);
            } while (tess.TessResultIteratorNext(it, tesseract::RIL_TEXTLINE));
            // The iterator refers to the engine's results, so it goes before TessBaseAPIEnd clears
            // them.
            tess.TessResultIteratorDelete(it);
        }
    }
    tess.TessBaseAPIEnd(api.get());
    return found;
}
