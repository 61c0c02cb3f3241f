/*
 * Reads settings by checking the type of the stored variant first and parsing its text second. A
 * missing key gives an invalid variant, which ends in the fallback, nullopt or an empty list, so
 * callers need no separate check for the key.
 */
#include "core/StoredValue.h"

namespace StoredValue {

bool boolean(const QSettings& settings, const QString& key, bool fallback)
{
    const QVariant value = settings.value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        // The match is exact: "True" or "1" gives the fallback.
        if (text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("false"))
            return false;
    }
    return fallback;
}

std::optional<qint64> integer(const QSettings& settings, const QString& key)
{
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return std::nullopt;
    bool ok = false;
    // Going through text lets a stored number and its text form take the same path: " 42 " gives
    // 42, while "4.5" or a value beyond 64 bits clears ok.
    const qint64 number = value.toString().trimmed().toLongLong(&ok);
    if (value.typeId() == QMetaType::Bool || !ok)
        return std::nullopt;
    return number;
}

std::optional<double> number(const QSettings& settings, const QString& key)
{
    const QVariant value = settings.value(key);
    if (!value.isValid() || value.typeId() == QMetaType::Bool)
        return std::nullopt;
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

QStringList stringList(const QSettings& settings, const QString& key)
{
    const QVariant value = settings.value(key);
    switch (value.typeId()) {
    case QMetaType::QStringList: return value.toStringList();
    case QMetaType::QString: return {value.toString()}; // a one-element list reads back as its element
    case QMetaType::QVariantList: {
        QStringList texts;
        for (const QVariant& item : value.toList()) {
            // One item of another type rejects the whole list, not just that item.
            if (item.typeId() != QMetaType::QString)
                return {};
            texts.append(item.toString());
        }
        return texts;
    }
    default: return {};
    }
}

} // namespace StoredValue
