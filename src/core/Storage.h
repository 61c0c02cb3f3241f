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

    // False when the file could not be written (logged); the old file is then as it was, and
    // the caller keeps its change to write again at the next change or at quit.
    template <typename T>
    static bool save(const T& value, const QString& name)
    {
        const std::optional<QByteArray> bytes = encode(value);
        return bytes && saveBytes(name, *bytes);
    }

    // The bytes save() writes for `value` (compact JSON); none when it cannot be encoded.
    template <typename T>
    static std::optional<QByteArray> encode(const T& value)
    {
        try {
            return QByteArray::fromStdString(nlohmann::json(value).dump());
        } catch (const nlohmann::json::exception&) {
            return std::nullopt;
        }
    }

    // A store's file `name` in the folder, after the ".bak" rule. On failure logs "Kestrum:
    // could not save <name>: <reason>" (once, until a save of that name succeeds again) and
    // answers false. Safe from any thread.
    static bool saveBytes(const QString& name, const QByteArray& bytes);

    // Writes through a temporary file in the same folder and a rename, so a failure leaves the
    // old file as it was: the rename happens only once every byte is written and flushed.
    // `permissions` defaults to owner read and write. On failure `error`, when given, receives
    // the system's reason. `beforeReplace`, when given, runs just before the rename; answering
    // false gives up the write (the temporary file is removed and the old file stays).
    static bool writeAtomically(const QString& path, const QByteArray& bytes,
                                QFileDevice::Permissions permissions = ownerOnly(), QString* error = nullptr,
                                const std::function<bool()>& beforeReplace = {});

    // Writes a new file without replacing anything: the bytes go to a temporary file in the
    // folder of `nameFor(0)`, which then takes the first of `nameFor(0)`, `nameFor(1)`, ... that
    // no directory entry has (a dangling link counts as taken; links are never followed). Stops
    // at an empty name. The path written, or empty: with `error` set when the write failed, with
    // `error` empty when every name offered was taken.
    static QString writeNew(const std::function<QString(int attempt)>& nameFor, const QByteArray& bytes,
                            QFileDevice::Permissions permissions = ownerOnly(), QString* error = nullptr);

    // Names for writeNew in `folder`: "<base>.<ending>", then "<base> 2.<ending>", "<base> 3.<ending>"...
    static std::function<QString(int attempt)> numberedNames(const QString& folder, const QString& base,
                                                             const QString& ending);

    // Copies a file through the same atomic write, so a copy that fails part-way never stands in
    // for the original. With `replace` false an existing `to` is left as it is, and counts as done.
    static bool copy(const QString& from, const QString& to, QFileDevice::Permissions permissions,
                     bool replace = true, QString* error = nullptr);

    static QFileDevice::Permissions ownerOnly() { return QFileDevice::ReadOwner | QFileDevice::WriteOwner; }
    // What a file made for the user to keep gets (captures, files written into the user's own
    // folders): 0666 less the process's umask, as any file manager would create it.
    static QFileDevice::Permissions forUser();
    // The permission bits of a mode as ls shows it (0644), and back.
    static QFileDevice::Permissions fromMode(uint mode);
    static uint toMode(QFileDevice::Permissions permissions);

    // Keeps an unreadable file aside as "<name>.bak" and remembers it for the next save. For
    // stores that read their file themselves (plain text rather than JSON).
    static void keepUnreadable(const QString& name, const QString& reason);
    // Called before a store writes its own file: logs the kept copy once, and answers false
    // when the unreadable original could not be kept, so that the caller must not overwrite it.
    static bool mayOverwrite(const QString& name);

private:
    static void read(const QString& name, const std::function<void(const nlohmann::json&)>& decode);
};
