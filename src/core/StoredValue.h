#pragma once

#include <QSettings>
#include <QStringList>

#include <optional>

// Typed reads of QSettings values. The Linux backend hands every value back as text, so a
// saved false comes back as "false"; these read it as what was saved and give `fallback`
// for anything that is not a value of the asked type.
namespace StoredValue {

bool boolean(const QSettings& settings, const QString& key, bool fallback);
std::optional<qint64> integer(const QSettings& settings, const QString& key);
std::optional<double> number(const QSettings& settings, const QString& key);
// A missing key, or a value that is not a list of texts, gives an empty list.
QStringList stringList(const QSettings& settings, const QString& key);

} // namespace StoredValue
