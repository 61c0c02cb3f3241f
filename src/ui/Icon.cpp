/*
 * Turns a symbol name into a tinted square pixmap and paints it centred in a small fixed-size
 * widget. A name is looked up among the shipped symbols, then in the symbol map, and is finally
 * tried as an icon theme name; if that yields no icon, a painting routine from the symbol map may
 * draw the shape. Only the alpha of the shape survives, as the tint replaces its colours. Finished
 * pixmaps go into the application-wide QPixmapCache, so widgets showing the same glyph at the same
 * size, colour and pixel ratio share one rendering. QIcon and QPixmap tie this code to the main
 * thread.
 */
#include "ui/Icon.h"

#include "ui/SymbolMap.h"

#include <QFile>
#include <QIcon>
#include <QPainter>
#include <QPixmapCache>
#include <QStandardPaths>

#include <cmath>

namespace {

// Returns a null icon when no source has the glyph, which is what sends render on to painted().
QIcon glyph(const QString& name)
{
    // Without a desktop theme (a bare X session, the tests) the Adwaita set that scripts/deps
    // installs still answers.
    static const bool themed = [] {
        // Runs once, before the first theme lookup below. The system's icon directories are added
        // behind the paths Qt already has, without duplicates, so Qt's own come first.
        QStringList paths = QIcon::themeSearchPaths();
        const QStringList system =
            QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                      QStandardPaths::LocateDirectory) +
            QStringList{QStringLiteral("/usr/share/icons")};
        for (const QString& path : system) {
            if (!paths.contains(path))
                paths.append(path);
        }
        QIcon::setThemeSearchPaths(paths);
        // hicolor is the fallback theme that other themes inherit from, so it counts here as no
        // theme chosen; any other theme name is left alone.
        if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
            QIcon::setThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    (void)themed;

    const auto& table = Icon::assets();
    const auto it = table.constFind(name);
    if (it == table.constEnd()) {
        const auto symbol = SymbolMap::table().constFind(name);
        // A name in neither table is taken as a freedesktop icon name.
        if (symbol == SymbolMap::table().constEnd())
            return QIcon::fromTheme(name);
        // An empty theme name means the symbol has no themed icon, and the null icon lets its own
        // painting routine take over.
        return symbol->themeName.isEmpty() ? QIcon() : QIcon::fromTheme(symbol->themeName);
    }
    // The theme wins over the shipped file: "house" tries "user-home-symbolic" first and
    // ":/icons/icon-home.svg" after it, while "tray" has no theme name and goes straight to
    // ":/icons/icon-tray.svg".
    const QString own = QStringLiteral(":/icons/%1.svg").arg(it->asset);
    if (!it->themeName.isEmpty()) {
        const QIcon themed = QIcon::fromTheme(it->themeName);
        if (!themed.isNull())
            return themed;
    }
    return QFile::exists(own) ? QIcon(own) : QIcon();
}

// Our own glyph for a mapped symbol the icon theme lacks, in white.
QPixmap painted(const QString& name, int pixels)
{
    const auto symbol = SymbolMap::table().constFind(name);
    if (symbol == SymbolMap::table().constEnd() || !symbol->paint)
        return {};
    QPixmap shape(pixels, pixels);
    shape.fill(Qt::transparent);
    QPainter painter(&shape);
    painter.setRenderHint(QPainter::Antialiasing);
    // White is only a placeholder, since render keeps the alpha and replaces the colour.
    painter.setBrush(Qt::white);
    symbol->paint(painter, QRectF(0, 0, pixels, pixels));
    return shape;
}

} // namespace

Icon::Icon(QString name, double size, QFont::Weight weight, QWidget* parent)
    : QWidget(parent), m_name(std::move(name)), m_size(size), m_weight(weight)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The name and size have no setters, so the size can be fixed once here. The call reaches
    // Icon's own sizeHint, because a subclass's override is not yet active during construction.
    setFixedSize(sizeHint());
}

// Being listed here also affects layout, as side() enlarges listed names; adding or removing an
// entry changes the widget's size as well as its glyph. An empty second string means that the
// theme is not consulted.
const QHash<QString, Icon::Source>& Icon::assets()
{
    static const QHash<QString, Source> table{
        {QStringLiteral("house"), {QStringLiteral("icon-home"), QStringLiteral("user-home-symbolic")}},
        {QStringLiteral("tray"), {QStringLiteral("icon-tray"), {}}},
        {QStringLiteral("doc.on.clipboard"), {QStringLiteral("icon-clipboard"), QStringLiteral("edit-paste-symbolic")}},
        {QStringLiteral("checkmark.square"), {QStringLiteral("icon-tasks"), QStringLiteral("checkbox-checked-symbolic")}},
        {QStringLiteral("timer"), {QStringLiteral("icon-timer"), {}}},
        {QStringLiteral("terminal"), {QStringLiteral("icon-terminal"), QStringLiteral("utilities-terminal-symbolic")}},
        {QStringLiteral("eyedropper"), {QStringLiteral("icon-eyedropper"), QStringLiteral("color-select-symbolic")}},
        {QStringLiteral("qrcode"), {QStringLiteral("icon-qr"), {}}},
        {QStringLiteral("note.text"), {QStringLiteral("icon-note"), QStringLiteral("accessories-text-editor-symbolic")}},
        {QStringLiteral("cup.and.saucer"), {QStringLiteral("icon-coffee"), {}}},
        {QStringLiteral("cup.and.saucer.fill"), {QStringLiteral("icon-coffee"), {}}},
        {QStringLiteral("pin"), {QStringLiteral("icon-pin"), QStringLiteral("view-pin-symbolic")}},
        {QStringLiteral("pin.fill"), {QStringLiteral("icon-pin-fill"), {}}},
        {QStringLiteral("camera"), {QStringLiteral("icon-camera"), QStringLiteral("camera-photo-symbolic")}},
        {QStringLiteral("gearshape"), {QStringLiteral("icon-settings"), QStringLiteral("emblem-system-symbolic")}},
        {QStringLiteral("xmark"), {QStringLiteral("icon-x"), QStringLiteral("window-close-symbolic")}},
        {QStringLiteral("chevron.right"), {QStringLiteral("icon-chevron-right"), QStringLiteral("go-next-symbolic")}},
        {QStringLiteral("plus"), {QStringLiteral("icon-plus"), QStringLiteral("list-add-symbolic")}},
        {QStringLiteral("link"), {QStringLiteral("icon-link"), QStringLiteral("insert-link-symbolic")}},
        {QStringLiteral("textformat"), {QStringLiteral("icon-text"), QStringLiteral("insert-text-symbolic")}},
        {QStringLiteral("music.note"), {QStringLiteral("icon-music"), QStringLiteral("emblem-music-symbolic")}},
        {QStringLiteral("star"), {QStringLiteral("icon-star"), {}}},
        {QStringLiteral("star.fill"), {QStringLiteral("icon-star-fill"), QStringLiteral("starred-symbolic")}},
        {QStringLiteral("play.fill"), {QStringLiteral("icon-play-fill"), QStringLiteral("media-playback-start-symbolic")}},
        {QStringLiteral("pause.fill"), {QStringLiteral("icon-pause-fill"), QStringLiteral("media-playback-pause-symbolic")}},
        {QStringLiteral("backward.fill"), {QStringLiteral("icon-previous-fill"), QStringLiteral("media-skip-backward-symbolic")}},
        {QStringLiteral("forward.fill"), {QStringLiteral("icon-next-fill"), QStringLiteral("media-skip-forward-symbolic")}},
        {QStringLiteral("dot.radiowaves.left.and.right"), {QStringLiteral("icon-airdrop"), {}}},
        {QStringLiteral("text.viewfinder"), {QStringLiteral("icon-scan-text"), {}}},
        {QStringLiteral("qrcode.viewfinder"), {QStringLiteral("icon-scan-qr"), {}}},
        {QStringLiteral("mic"), {QStringLiteral("icon-mic"), QStringLiteral("audio-input-microphone-symbolic")}},
        {QStringLiteral("mic.slash"), {QStringLiteral("icon-mic-off"), QStringLiteral("microphone-disabled-symbolic")}},
        {QStringLiteral("pause.circle.fill"), {QStringLiteral("icon-pause-circle"), {}}},
        {QStringLiteral("exclamationmark.circle.fill"), {QStringLiteral("icon-alert-circle"), {}}},
        {QStringLiteral("circle"), {QStringLiteral("icon-circle"), {}}},
        {QStringLiteral("checkmark"), {QStringLiteral("icon-check"), QStringLiteral("object-select-symbolic")}},
        {QStringLiteral("magnifyingglass"), {QStringLiteral("icon-search"), QStringLiteral("system-search-symbolic")}},
        {QStringLiteral("photo"), {QStringLiteral("icon-image"), QStringLiteral("image-x-generic-symbolic")}},
    };
    return table;
}

int Icon::side(const QString& name, double size)
{
    // At size 16, "pin" gives 20.8 and so a side of 21, while an unlisted name stays at 16.
    if (assets().contains(name))
        return int(std::round(size * 1.3));
    return int(std::round(size));
}

QPixmap Icon::render(const QString& name, int side, const QColor& tint, qreal devicePixelRatio)
{
    if (side <= 0)
        return {};
    // The key has to name everything that changes the pixels. The tint is part of it, alpha
    // included, because the stored pixmap is already coloured.
    const QString key = QStringLiteral("kestrum-icon:%1:%2:%3:%4")
                            .arg(name)
                            .arg(side)
                            .arg(tint.rgba(), 0, 16)
                            .arg(devicePixelRatio);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;

    // Rounded up so that a fractional ratio does not lose an edge: 21 points at 1.25 make 26.25,
    // hence 27 pixels.
    const int pixels = int(std::ceil(side * devicePixelRatio));
    const QIcon icon = glyph(name);
    // Stretch the glyph over the whole square, whatever sizes the icon offers.
    QPixmap shape = icon.isNull() ? QPixmap() : icon.pixmap(QSize(pixels, pixels));
    if (!shape.isNull())
        shape = shape.scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    else
        shape = painted(name, pixels);
    // Failures are not cached, so a name that nothing draws is looked up again on each call.
    if (shape.isNull())
        return {};
    QPixmap tinted(pixels, pixels);
    tinted.fill(Qt::transparent);
    QPainter painter(&tinted);
    painter.drawPixmap(0, 0, shape);
    // SourceIn keeps the tint only as far as the shape beneath is opaque: a pixel at half alpha
    // ends up as the tint at half alpha, which preserves smooth edges. The shape must therefore be
    // drawn first.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(tinted.rect(), tint);
    painter.end();
    // Set only after painting, so the drawing above works in plain pixels; with the ratio set
    // earlier, the painter would scale its coordinates by it.
    tinted.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, tinted);
    return tinted;
}

QSize Icon::sizeHint() const
{
    const int s = side(m_name, m_size);
    return {s, s};
}

void Icon::paintEvent(QPaintEvent*)
{
    const int s = side(m_name, m_size);
    // Colour and pixel ratio are read at each paint, so a palette change or a move to another
    // screen simply selects another cached pixmap.
    const QPixmap pixmap = render(m_name, s, palette().color(foregroundRole()), devicePixelRatioF());
    if (pixmap.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The offset is 0 at the fixed size and centres the glyph if the widget is given another one.
    painter.drawPixmap(QPointF((width() - s) / 2.0, (height() - s) / 2.0), pixmap);
}
