/*
 * Holds the current colour and the saved list of picks. A pick travels from the sampler's callback
 * into picked(), which updates both and saves the list, while setCurrent() alone changes only the
 * colour in memory.
 */
#include "home/ColorStore.h"

#include "core/StoredValue.h"
#include "home/ColorFormat.h"

#include <QPointer>
#include <QSettings>

namespace {
const QString kKey = QStringLiteral("color.history");
const QString kDefaultColor = QStringLiteral("#FF9F5A");
constexpr qsizetype kHistoryLength = 14;
} // namespace

// The current colour is initialised from the history, so the header must declare the history
// first.
ColorStore::ColorStore(ColorSampler::Factory makeSampler, QObject* parent)
    : QObject(parent), m_makeSampler(std::move(makeSampler)),
      // Taken as stored: a longer list is trimmed by the next pick, not now.
      m_history(StoredValue::stringList(QSettings(), kKey)),
      m_current(m_history.isEmpty() ? kDefaultColor : m_history.first())
{}

void ColorStore::setCurrent(const QString& hex)
{
    if (hex == m_current)
        return;
    m_current = hex;
    Q_EMIT currentChanged();
}

void ColorStore::pick(std::function<void()> then)
{
    ColorSampler* sampler = m_makeSampler ? m_makeSampler() : nullptr;
    if (!sampler) {
        // Without a sampler the caller still gets its continuation.
        if (then)
            then();
        return;
    }
    sampler->start([store = QPointer<ColorStore>(this), then = std::move(then)](std::optional<QColor> color) {
        if (store)
            store->picked(color);
        if (then)
            then();
    });
}

void ColorStore::picked(const std::optional<QColor>& color)
{
    if (!color)
        return;
    const std::optional<QString> hex = ColorFormats::hexString(*color);
    if (!hex)
        return;
    setCurrent(*hex);
    // A colour picked again moves to the front instead of appearing twice; beyond 14 entries the
    // oldest drops off.
    m_history.removeAll(*hex);
    m_history.prepend(*hex);
    if (m_history.size() > kHistoryLength)
        m_history.resize(kHistoryLength);
    QSettings().setValue(kKey, m_history);
    Q_EMIT historyChanged();
}
