#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

// Kestrum's own folder (~/.local/share/Kestrum, owner-only) and the JSON stores in it.
// A store file that exists but cannot be read is copied to "<name>.bak" at once, and the
// first save afterwards says so in the log before it writes over the file.
class Storage
{
public:
    // Created (owner-only) on every access if missing; a failure shows in the read or write that follows.
    static QString folder();
    static QString path(const QString& name) { return folder() + QLatin1Char('/') + name; }

    template <typename T>
    static std::optional<T> load(const QString& name)
    {
        std::optional<T> value;
        read(name, [&value](const nlohmann::json& json) { value = json.get<T>(); });
        return value;
    }

    template <typename T>
    static void save(const T& value, const QString& name)
    {
        write(name, [&value] { return nlohmann::json(value); });
    }

    // Writes through a temporary file in the same folder and a rename, so a failure leaves the
    // old file as it was. `permissions` defaults to owner read and write. On failure `error`,
    // when given, receives the system's reason.
    static bool writeAtomically(const QString& path, const QByteArray& bytes,
                                QFileDevice::Permissions permissions = ownerOnly(), QString* error = nullptr);
    static QFileDevice::Permissions ownerOnly() { return QFileDevice::ReadOwner | QFileDevice::WriteOwner; }

    // Keeps an unreadable file aside as "<name>.bak" and remembers it for the next save. For
    // stores that read their file themselves (plain text rather than JSON).
    static void keepUnreadable(const QString& name, const QString& reason);
    // Called before a store writes its own file: logs the kept copy once, and answers false
    // when the unreadable original could not be kept, so that the caller must not overwrite it.
    static bool mayOverwrite(const QString& name);

private:
    static void read(const QString& name, const std::function<void(const nlohmann::json&)>& decode);
    static void write(const QString& name, const std::function<nlohmann::json()>& encode);
};
