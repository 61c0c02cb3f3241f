/*
 * Decodes and encodes HEIC images through a table of libheif function pointers that is filled on
 * first use. Reading parses the file into a context and takes the primary image's handle, which
 * either answers for the size or is decoded to interleaved RGB or RGBA and copied into a QImage.
 * Encoding runs the other way, from a QImage through a libheif image and an HEVC encoder into a
 * byte array. The loaded flag has to be checked before any pointer in the table is called; without
 * the library, callers get false or an empty result.
 */
#include "ui/HeifImage.h"

#include "ui/ImageSource.h"

#include <QFile>

#include <libheif/heif.h>

#include <dlfcn.h>

#include <cstring>
#include <memory>

namespace {

// libheif is opened on first use, not linked: with its codecs it is the largest library
// Kestrum would load, and loading it at start would cost every launch several milliseconds
// for the few HEIC files a user ever drops.
struct Heif
{
// This one list drives both the pointer declarations below and the lookups in heif(), so a further
// libheif function is added here once. An installed library that lacks the added function then
// counts as not loaded, which turns off reading and writing alike.
#define KESTRUM_HEIF_FUNCTIONS(F)                                                                                      \
    F(heif_check_filetype)                                                                                             \
    F(heif_context_alloc)                                                                                              \
    F(heif_context_free)                                                                                               \
    F(heif_context_read_from_file)                                                                                     \
    F(heif_context_get_primary_image_handle)                                                                           \
    F(heif_image_handle_release)                                                                                       \
    F(heif_image_handle_get_width)                                                                                     \
    F(heif_image_handle_get_height)                                                                                    \
    F(heif_image_handle_has_alpha_channel)                                                                             \
    F(heif_decode_image)                                                                                               \
    F(heif_image_release)                                                                                              \
    F(heif_image_get_plane_readonly)                                                                                   \
    F(heif_image_get_width)                                                                                            \
    F(heif_image_get_height)                                                                                           \
    F(heif_decoding_options_alloc)                                                                                     \
    F(heif_decoding_options_free)                                                                                      \
    F(heif_context_get_encoder_for_format)                                                                             \
    F(heif_encoder_release)                                                                                            \
    F(heif_encoder_set_lossy_quality)                                                                                  \
    F(heif_image_create)                                                                                               \
    F(heif_image_add_plane)                                                                                            \
    F(heif_image_get_plane)                                                                                            \
    F(heif_context_encode_image)                                                                                       \
    F(heif_context_write)
// decltype takes the type from libheif's header without using the function, so nothing has to be
// linked.
#define KESTRUM_HEIF_POINTER(name) decltype(&::name) name = nullptr;
    KESTRUM_HEIF_FUNCTIONS(KESTRUM_HEIF_POINTER)
#undef KESTRUM_HEIF_POINTER
    bool loaded = false;
};

// Every function, or none: a library without one of them is not used at all.
const Heif& heif()
{
    // The static is initialised once, and threads that arrive meanwhile wait for it. A failed load
    // is kept too: loaded stays false and the library is not tried again in this run.
    static const Heif library = [] {
        Heif functions;
        // RTLD_NOW resolves the library's undefined symbols here, so an unresolvable one fails
        // this call rather than a later decode. RTLD_LOCAL keeps its symbols out of the lookups of
        // libraries loaded afterwards.
        void* handle = ::dlopen("libheif.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return functions;
        bool complete = true;
// The name doubles as the string that dlsym looks up. One missing function leaves complete false
// for good, though the remaining names are still looked up.
#define KESTRUM_HEIF_RESOLVE(name)                                                                                     \
    functions.name = reinterpret_cast<decltype(&::name)>(::dlsym(handle, #name));                                      \
    complete = complete && functions.name;
        KESTRUM_HEIF_FUNCTIONS(KESTRUM_HEIF_RESOLVE)
#undef KESTRUM_HEIF_RESOLVE
        functions.loaded = complete;
        return functions; // the library stays open for the rest of the run
    }();
    return library;
}

// The deleters call through the table, whose pointers are null without the library. That holds
// because unique_ptr skips its deleter for a null pointer, and a non-null one can only have come
// from a loaded libheif.
struct ContextDeleter
{
    void operator()(heif_context* context) const { heif().heif_context_free(context); }
};
struct HandleDeleter
{
    void operator()(heif_image_handle* handle) const { heif().heif_image_handle_release(handle); }
};
struct ImageDeleter
{
    void operator()(heif_image* image) const { heif().heif_image_release(image); }
};
struct OptionsDeleter
{
    void operator()(heif_decoding_options* options) const { heif().heif_decoding_options_free(options); }
};
struct EncoderDeleter
{
    void operator()(heif_encoder* encoder) const { heif().heif_encoder_release(encoder); }
};

using Context = std::unique_ptr<heif_context, ContextDeleter>;
using Handle = std::unique_ptr<heif_image_handle, HandleDeleter>;
using Image = std::unique_ptr<heif_image, ImageDeleter>;

// Members are destroyed in reverse order, so the handle is released before the context it came
// from. Keep the context declared first.
struct Primary
{
    Context context;
    Handle handle;
};

// On success both pointers are set and on every failure both are null, so callers need to test
// only the handle.
Primary openPrimary(const QString& path)
{
    if (!heif().loaded)
        return {};
    Primary primary{Context(heif().heif_context_alloc()), nullptr};
    if (!primary.context)
        return {};
    // libheif takes a C string, so the path is converted to the file system's encoding. The byte
    // array is a named local because its data must outlive the call.
    const QByteArray file = QFile::encodeName(path);
    if (heif().heif_context_read_from_file(primary.context.get(), file.constData(), nullptr).code != heif_error_Ok)
        return {};
    heif_image_handle* handle = nullptr;
    if (heif().heif_context_get_primary_image_handle(primary.context.get(), &handle).code != heif_error_Ok)
        return {};
    primary.handle.reset(handle);
    return primary;
}

} // namespace

namespace HeifImage {

bool recognises(const QString& path)
{
    if (!heif().loaded)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The "ftyp" box and its brands are at the start; 32 bytes are enough to tell.
    const QByteArray head = file.read(32);
    // Only a definite yes counts; a HEIF brand that libheif cannot decode, or an undecided answer,
    // gives false. The size passed is what was actually read, which is below 32 for a very short
    // file.
    return heif().heif_check_filetype(reinterpret_cast<const uint8_t*>(head.constData()), int(head.size()))
           == heif_filetype_yes_supported;
}

// No pixels are decoded: the handle knows its size once openPrimary has parsed the file.
QSize pixelSize(const QString& path)
{
    const Primary primary = openPrimary(path);
    if (!primary.handle)
        return {};
    return QSize(heif().heif_image_handle_get_width(primary.handle.get()),
                 heif().heif_image_handle_get_height(primary.handle.get()));
}

QImage read(const QString& path, int maxPixelSize, bool upright)
{
    const Primary primary = openPrimary(path);
    if (!primary.handle)
        return {};
    const bool alpha = heif().heif_image_handle_has_alpha_channel(primary.handle.get());
    const std::unique_ptr<heif_decoding_options, OptionsDeleter> options(heif().heif_decoding_options_alloc());
    if (!options)
        return {};
    // The allocated options already hold libheif's defaults, so only this one field is set.
    options->ignore_transformations = upright ? 0 : 1;
    heif_image* decoded = nullptr;
    const heif_error error = heif().heif_decode_image(primary.handle.get(), &decoded, heif_colorspace_RGB,
                                               alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                                               options.get());
    if (error.code != heif_error_Ok)
        return {};
    // Ownership is taken only after the error check; from here each return releases the decoded
    // image.
    const Image image(decoded);
    // The stride is the distance in bytes between row starts and can exceed width times 3 or 4, so
    // it is handed to QImage with the plane.
    int stride = 0;
    const uint8_t* plane = heif().heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    if (!plane)
        return {};
    const int width = heif().heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif().heif_image_get_height(image.get(), heif_channel_interleaved);
    // Wraps libheif's buffer; the result is a copy (or a scaled copy) made before it is released.
    const QImage view(plane, width, height, stride, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    // A limit of 0 means full size and must be caught here, since bounded would take it literally
    // and shrink the image to 1 by 1.
    const QSize target = maxPixelSize > 0 ? ImageSource::bounded(view.size(), maxPixelSize) : view.size();
    // An equal size needs an explicit copy: scaled() to the same size returns an image that still
    // shares the buffer libheif is about to free.
    if (target == view.size())
        return view.copy();
    return view.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace HeifImage

namespace {

// Called by heif_context_write with the address of encode's byte array as userdata. It appends, so
// output delivered in several pieces ends up in order.
heif_error appendTo(heif_context*, const void* data, size_t size, void* userdata)
{
    static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data), qsizetype(size));
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

} // namespace

namespace HeifImage {

QByteArray encode(const QImage& image, int quality)
{
    if (image.isNull() || !heif().loaded)
        return {};
    const bool alpha = image.hasAlphaChannel();
    // These formats store bytes as R, G, B and, with alpha, A, which is the layout of the
    // interleaved chroma chosen below; the two choices must change together.
    const QImage pixels = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    const Context context(heif().heif_context_alloc());
    if (!context)
        return {};
    heif_encoder* made = nullptr;
    if (heif().heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &made).code != heif_error_Ok)
        return {};
    const std::unique_ptr<heif_encoder, EncoderDeleter> encoder(made);
    heif().heif_encoder_set_lossy_quality(encoder.get(), quality);
    heif_image* created = nullptr;
    if (heif().heif_image_create(pixels.width(), pixels.height(), heif_colorspace_RGB,
                                 alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &created)
            .code != heif_error_Ok)
        return {};
    const Image target(created);
    if (heif().heif_image_add_plane(target.get(), heif_channel_interleaved, pixels.width(), pixels.height(), 8).code !=
        heif_error_Ok)
        return {};
    int stride = 0;
    uint8_t* plane = heif().heif_image_get_plane(target.get(), heif_channel_interleaved, &stride);
    if (!plane)
        return {};
    // Only the pixel bytes of a row are copied, because both sides may pad their rows differently.
    // An RGB image 5 pixels wide has 15 bytes per row, while QImage aligns its scan lines to 16,
    // so a single copy of the whole block would shear the picture.
    const qsizetype row = qsizetype(pixels.width()) * (alpha ? 4 : 3);
    for (int y = 0; y < pixels.height(); ++y)
        std::memcpy(plane + qsizetype(y) * stride, pixels.constScanLine(y), size_t(row));
    if (heif().heif_context_encode_image(context.get(), target.get(), encoder.get(), nullptr, nullptr).code !=
        heif_error_Ok)
        return {};
    // Filled only through the writer's callback; if writing fails partway, the partial bytes are
    // dropped and an empty array is returned.
    QByteArray bytes;
    heif_writer writer{1, appendTo};
    if (heif().heif_context_write(context.get(), &writer, &bytes).code != heif_error_Ok)
        return {};
    return bytes;
}

} // namespace HeifImage
