/*
 * Edits the agents' JSON settings files so that their hook events run one shared shell script, and
 * writes that script with the token and proof files it reads. rewrite() is the main path: it
 * writes the script, parses the settings, lets rewritten() build the new tree, makes a one-time
 * backup, and replaces the file only if it still matches what was read. Our commands are
 * recognised by marker text alone, which refreshing, removal and the installed checks rest on;
 * Antigravity's root key is instead replaced or erased whole. The JSON type is the ordered one, so
 * the user's keys keep their order.
 */
#include "agents/AgentHooks.h"

#include "agents/ClaudeHooks.h"
#include "core/Storage.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <functional>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using ojson = nlohmann::ordered_json;

const QString kBackupSuffix = QStringLiteral(".before-kestrum");
// Rewrites started over because the file changed meanwhile, before giving up.
constexpr int kRewriteAttempts = 4;

struct FileRead
{
    // Also true when the file is there but could not be read; without that, parsed() would have no
    // way to tell it from a missing file, which counts as an empty object.
    bool exists = false;
    QByteArray bytes;
    QString error; // set when the file exists but could not be read
    // Which file was read, and as what: a save by another program changes one of these.
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified = {};

    bool sameAs(const FileRead& other) const
    {
        // Identity and time count as well as content, so a file replaced by an identical copy is
        // still seen as changed. The bytes come last because they cost the most to compare.
        return exists == other.exists && error == other.error && device == other.device &&
               inode == other.inode && size == other.size && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec && bytes == other.bytes;
    }
};

// Reads a whole file, telling a missing file apart from one that is there but unreadable.
FileRead readFile(const QString& path)
{
    // O_NONBLOCK keeps the open from hanging on a named pipe that nobody writes to; the
    // regular-file check below then turns it away. O_CLOEXEC keeps the descriptor out of child
    // processes.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // ENOTDIR means that a parent in the path is a plain file, so nothing can exist there and
        // it counts as missing. Any other failure, such as EACCES, is reported as an existing file
        // with an error.
        if (errno == ENOENT || errno == ENOTDIR)
            return {};
        return {true, {}, qt_error_string(errno)};
    }
    FileRead result{true, {}, {}};
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        result.error = qt_error_string(errno);
    } else if (S_ISDIR(info.st_mode)) {
        result.error = qt_error_string(EISDIR);
    } else if (!S_ISREG(info.st_mode)) {
        result.error = QStringLiteral("not a regular file");
    } else {
        // Taken from the open descriptor before the first read, so it describes the very file
        // being read, and a write during the loop can show up as another size or time in the next
        // reading.
        result.device = info.st_dev;
        result.inode = info.st_ino;
        result.size = info.st_size;
        result.modified = info.st_mtim;
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                result.bytes.append(buffer, n);
            } else if (n == 0) {
                break;
            } else if (errno != EINTR) {
                // An interrupted read is simply tried again. After any other failure the bytes
                // read so far stay in the result, so callers must look at `error` before they use
                // them.
                result.error = qt_error_string(errno);
                break;
            }
        }
    }
    ::close(fd);
    return result;
}

bool existsOrIsLink(const QString& path)
{
    struct stat info;
    // lstat does not follow links, so a link whose target is gone still counts as something that
    // occupies the path.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

std::optional<mode_t> modeOf(const QString& path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    // Drops the file type and keeps the permission bits, including set-id and sticky. stat follows
    // links, so the mode is that of the link's target.
    return info.st_mode & 07777;
}

// The file a write must replace: the settings file itself, or the end of its chain of links,
// so that a linked settings file (dotfiles kept elsewhere) stays a link.
QString writeTarget(const QString& path)
{
    QString current = path;
    // The limit on hops ends the walk when links point at each other in a circle.
    for (int hops = 0; hops < 40 && QFileInfo(current).isSymLink(); ++hops)
        current = QFileInfo(current).symLinkTarget();
    return current;
}

std::optional<HookError> makeFolders(const QString& folder)
{
    std::error_code error;
    // Creates missing parents too, and an existing folder is no error. This overload reports
    // failure through `error`.
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
    if (error)
        return HookError::fileSystem(QStringLiteral("create the folder"), folder,
                                     QString::fromLocal8Bit(error.message().c_str()));
    return std::nullopt;
}

std::optional<HookError> setMode(const QString& path, mode_t mode)
{
    const auto current = modeOf(path);
    // When the mode could not be read, the optional is empty and equals nothing, so chmod is tried
    // and supplies the reason for the failure.
    if (current == mode)
        return std::nullopt;
    if (::chmod(QFile::encodeName(path).constData(), mode) != 0)
        return HookError::fileSystem(QStringLiteral("set the permissions of"), path, qt_error_string(errno));
    return std::nullopt;
}

// An owner-only folder, also when it existed with wider permissions.
std::optional<HookError> makePrivateFolder(const QString& folder)
{
    const QByteArray name = QFile::encodeName(folder);
    // Created with 0700 at once, so the folder is never open to others in between. Only when a
    // parent is missing are the folders above it made, with ordinary permissions, and the call
    // repeated.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        if (errno != ENOENT)
            return HookError::fileSystem(QStringLiteral("create the folder"), folder, qt_error_string(errno));
        if (auto failed = makeFolders(QFileInfo(folder).absolutePath()))
            return failed;
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
            return HookError::fileSystem(QStringLiteral("create the folder"), folder, qt_error_string(errno));
    }
    struct stat info;
    // EEXIST also comes back when a plain file has the name, so this makes sure it is a folder; a
    // link to a folder passes.
    if (::stat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return HookError::fileSystem(QStringLiteral("create the folder"), folder, qt_error_string(ENOTDIR));
    return setMode(folder, 0700);
}

// Writes `bytes` unless the file already holds them, and leaves the file with `mode`. A new
// text is written to an owner-only temporary file and renamed into place.
std::optional<HookError> writeIfChanged(const QString& path, const QByteArray& bytes, mode_t mode)
{
    const FileRead existing = readFile(path);
    // A file that cannot be read counts as different and is replaced. The mode is set afterwards
    // in either case, so matching text with wrong permissions is corrected too.
    if (!existing.exists || !existing.error.isEmpty() || existing.bytes != bytes) {
        QString reason;
        if (!Storage::writeAtomically(path, bytes, Storage::fromMode(mode), &reason))
            return HookError::fileSystem(QStringLiteral("write"), path, reason);
    }
    return setMode(path, mode);
}

// A settings file as read: an empty object when there is none or it is empty.
std::optional<ojson> parsed(const QString& path, const FileRead& file, HookError* error)
{
    if (!file.error.isEmpty()) {
        if (error)
            *error = HookError::cannotRead(path, file.error);
        return std::nullopt;
    }
    // Only zero bytes count as empty: a file that holds just a newline goes to the parser and is
    // refused.
    if (file.bytes.isEmpty())
        return ojson::object();
    // The last argument turns exceptions off, so bad JSON comes back as a discarded value.
    // Comments are not accepted either, so a settings file that has them is reported and left
    // alone.
    ojson root =
        ojson::parse(file.bytes.constData(), file.bytes.constData() + file.bytes.size(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        if (error)
            *error = HookError::unreadable(path);
        return std::nullopt;
    }
    return root;
}

std::function<void()>& beforeReplaceHook()
{
    // Empty unless setBeforeReplace() filled it, so rewrite() tests it before the call.
    static std::function<void()> hook;
    return hook;
}

bool isOurs(const ojson& hook)
{
    const auto command = hook.find("command");
    if (command == hook.end() || !command->is_string())
        return false;
    // A search within the text, not a comparison with the current command, so entries in an older
    // form are still found and can be refreshed or removed.
    const QString text = QString::fromStdString(command->get<std::string>());
    const QStringList& markers = AgentHooks::markers();
    return std::any_of(markers.begin(), markers.end(),
                       [&text](const QString& marker) { return text.contains(marker); });
}

bool isArrayOfObjects(const ojson& value)
{
    return value.is_array() &&
           std::all_of(value.begin(), value.end(), [](const ojson& e) { return e.is_object(); });
}

// The value under `key` when it is an array of objects, else an empty array.
ojson objectsUnder(const ojson& object, const std::string& key)
{
    const auto it = object.find(key);
    return it != object.end() && isArrayOfObjects(*it) ? *it : ojson::array();
}

ojson hookObject(Agent agent, const QString& event, int timeout)
{
    return ojson{
        {"type", "command"}, {"command", Agents::command(agent, event).toStdString()}, {"timeout", timeout}};
}

bool takesMatcher(const QString& event)
{
    // The events that concern a tool; only their groups carry a matcher, and "*" covers every
    // tool.
    return event == QLatin1String("PreToolUse") || event == QLatin1String("PostToolUse") ||
           event == QLatin1String("PermissionRequest");
}

// Claude Code's and Codex's group for one event.
ojson ourGroup(Agent agent, const QString& event)
{
    ojson group = ojson::object();
    if (takesMatcher(event))
        group["matcher"] = "*";
    // A permission request waits for the user, so it gets 75, just above the 70 seconds the script
    // allows curl; other events get 3 against curl's 1. The hook's limit must stay the larger, or
    // the agent would cut the script off before curl gives up.
    group["hooks"] =
        ojson::array({hookObject(agent, event, event == QLatin1String("PermissionRequest") ? 75 : 3)});
    return group;
}

// Antigravity's own root key, written whole.
ojson antigravityEntries()
{
    ojson entries = ojson::object();
    for (const QString& event : AgentHooks::hookEvents(Agent::antigravity)) {
        const ojson hook = hookObject(Agent::antigravity, event, 3);
        // The two tool events wrap the hook in a group with a matcher, while the others list it
        // directly. candidates() makes the same distinction when it reads them back, so the two
        // must change together.
        entries[event.toStdString()] =
            event == QLatin1String("PreToolUse") || event == QLatin1String("PostToolUse")
                ? ojson::array({ojson{{"matcher", "*"}, {"hooks", ojson::array({hook})}}})
                : ojson::array({hook});
    }
    return entries;
}

// The groups with our hook objects taken out; groups left without hooks are dropped.
ojson withoutOurGroups(const ojson& groups)
{
    ojson kept = ojson::array();
    for (const ojson& group : groups) {
        ojson hooks = ojson::array();
        for (const ojson& hook : objectsUnder(group, "hooks")) {
            // Works on single hooks, not whole groups: a group with our hook and one of the user's
            // keeps its matcher and the user's hook, while a group with ours alone disappears.
            if (!isOurs(hook))
                hooks.push_back(hook);
        }
        if (hooks.empty())
            continue;
        ojson cleaned = group;
        cleaned["hooks"] = std::move(hooks);
        kept.push_back(std::move(cleaned));
    }
    return kept;
}

// The hook objects to search for our command under one event.
ojson candidates(Agent agent, const QString& event, const ojson& entries)
{
    // Mirrors the shapes that rewritten() writes. Cursor's entries are the hook objects
    // themselves, so they are returned as they are; grouped entries are flattened into one list.
    const bool grouped = agent == Agent::claude || agent == Agent::codex ||
                         (agent == Agent::antigravity &&
                          (event == QLatin1String("PreToolUse") || event == QLatin1String("PostToolUse")));
    if (!grouped)
        return entries;
    ojson hooks = ojson::array();
    for (const ojson& group : entries) {
        for (const ojson& hook : objectsUnder(group, "hooks"))
            hooks.push_back(hook);
    }
    return hooks;
}

} // namespace

namespace AgentHooks {

const QStringList& markers()
{
    static const QStringList strings{QStringLiteral(".kestrum/kestrum-hook"),
                                     QStringLiteral("127.0.0.1:%1/claude").arg(listenerPort)};
    return strings;
}

QString scriptFolder()
{
    return Agents::home() + QStringLiteral("/.kestrum");
}

QString scriptPath()
{
    return scriptFolder() + QStringLiteral("/kestrum-hook");
}

QString tokenHeaderPath()
{
    return scriptFolder() + QStringLiteral("/token.header");
}

QString proofPath()
{
    return scriptFolder() + QStringLiteral("/proof");
}

QString proof()
{
    // The language runs this initialiser once even when several threads arrive together. Trimming
    // removes the newline that writeScript() adds. A fresh value exists only in memory until
    // writeScript() stores it, so the script cannot match replies before then.
    static const QString value = [] {
        const FileRead file = readFile(proofPath());
        const QString stored = QString::fromLatin1(file.bytes).trimmed();
        return file.error.isEmpty() && ClaudeHooks::isWellFormed(stored) ? stored : ClaudeHooks::generate();
    }();
    return value;
}

QString backupPath(Agent agent)
{
    return Agents::settingsPath(agent) + kBackupSuffix;
}

std::optional<ojson> load(Agent agent, HookError* error)
{
    const QString path = Agents::settingsPath(agent);
    return parsed(path, readFile(path), error);
}

ojson rewritten(Agent agent, ojson root, bool adding)
{
    if (agent == Agent::antigravity) {
        if (adding)
            root["kestrum"] = antigravityEntries();
        else
            root.erase("kestrum");
        return root;
    }
    // Copied out of the root, changed event by event, and put back at the end, so hook events that
    // are not ours to register stay as they are.
    const auto found = root.find("hooks");
    ojson hooks = found != root.end() && found->is_object() ? *found : ojson::object();
    for (const QString& event : hookEvents(agent)) {
        const std::string key = event.toStdString();
        ojson entries = objectsUnder(hooks, key);
        if (agent == Agent::cursor) {
            ojson kept = ojson::array();
            for (const ojson& entry : entries) {
                if (!isOurs(entry))
                    kept.push_back(entry);
            }
            if (adding)
                kept.push_back(
                    ojson{{"command", Agents::command(agent, event).toStdString()}, {"timeout", 3}});
            entries = std::move(kept);
        } else {
            // Ours are always taken out first and then added once at the end, so adding twice
            // gives the same result as adding once, and removing is the same pass without the last
            // step.
            entries = withoutOurGroups(entries);
            if (adding)
                entries.push_back(ourGroup(agent, event));
        }
        // An event left without entries loses its key, and `hooks` goes too once it is empty, so
        // removal leaves no empty shells behind.
        if (entries.empty())
            hooks.erase(key);
        else
            hooks[key] = std::move(entries);
    }
    if (hooks.empty())
        root.erase("hooks");
    else
        root["hooks"] = std::move(hooks);
    // A version the user already has is kept, and removal leaves the key in place.
    if (agent == Agent::cursor && adding && !root.contains("version"))
        root["version"] = 1;
    return root;
}

std::optional<HookError> rewrite(Agent agent, bool adding, quint16 port)
{
    // Before the settings are touched, so that no entry is added for a script that could not be
    // written.
    if (adding) {
        if (auto failed = writeScript(port))
            return failed;
    }
    const QString path = Agents::settingsPath(agent);
    // The agent or the user's editor may save the file while it is rewritten: the new text goes
    // in only over exactly what was read, else the rewrite starts again from what is there now.
    for (int attempt = 0; attempt < kRewriteAttempts; ++attempt) {
        // Read anew on each attempt; everything below, from the parsed tree to the final check, is
        // based on this one reading.
        const FileRead before = readFile(path);
        HookError error;
        const auto root = parsed(path, before, &error);
        if (!root)
            return error;
        if (!adding && !before.exists)
            return std::nullopt; // nothing to take out, and no reason to create a file
        const ojson updated = rewritten(agent, *root, adding);

        // Reading goes through the link, but the replacement must land on its target: a rename
        // onto the link itself would put a plain file in its place.
        const QString target = writeTarget(path);
        if (auto failed = makeFolders(QFileInfo(target).absolutePath()))
            return failed;

        QString reason;
        if (before.exists && !existsOrIsLink(backupPath(agent))) {
            // Made once, of the file as Kestrum found it; an existing backup is never replaced.
            const QString backup = backupPath(agent);
            // The copy holds the same content as the settings file, so it gets the same
            // permissions, or owner-only when they cannot be read.
            const mode_t mode = modeOf(path).value_or(0600);
            // Offers a single name, for n == 0, so the copy can end up under no other. An empty
            // result stops the rewrite only when it comes with a reason.
            if (Storage::writeNew([&backup](int n) { return n == 0 ? backup : QString(); }, before.bytes,
                                  Storage::fromMode(mode), &reason)
                    .isEmpty() &&
                !reason.isEmpty())
                return HookError::fileSystem(QStringLiteral("back up"), path, reason);
        }

        QByteArray bytes;
        try {
            // Laid out afresh with two-space indentation. dump() throws on a string that is not
            // valid UTF-8, and at this point the settings file is still untouched.
            bytes = QByteArray::fromStdString(updated.dump(2)) + '\n';
        } catch (const nlohmann::json::exception& e) {
            return HookError::fileSystem(QStringLiteral("write"), path, QString::fromUtf8(e.what()));
        }
        // Tells two failures of the write apart: refused because the file had changed, which
        // starts another attempt, or a real error, which ends the rewrite.
        bool changed = false;
        const auto unchanged = [&] {
            if (beforeReplaceHook())
                beforeReplaceHook()();
            changed = !readFile(path).sameAs(before);
            return !changed;
        };
        // The replacement is a new file, so the old one's mode is carried over explicitly; a file
        // that did not exist gets the default for user files.
        const auto permissions = Storage::fromMode(modeOf(target).value_or(Storage::toMode(Storage::forUser())));
        if (Storage::writeAtomically(target, bytes, permissions, &reason, unchanged))
            return std::nullopt;
        if (!changed)
            return HookError::fileSystem(QStringLiteral("write"), path, reason);
    }
    return HookError::fileSystem(QStringLiteral("write"), path,
                                 QStringLiteral("it kept changing while Kestrum was updating it"));
}

void setBeforeReplace(std::function<void()> hook)
{
    beforeReplaceHook() = std::move(hook);
}

QString scriptText(quint16 port)
{
    // For a permission call, curl puts a space and the proof header after the body, and the script
    // cuts at the last space. With `{"a": 1} xyz` the part compared is `xyz` and the part printed
    // is `{"a": 1}`, so spaces in the body do not matter. An empty proof never matches. The final
    // `exit 0` reports success to the agent even when curl failed.
    const QStringList lines{
        QStringLiteral("#!/bin/sh"),
        QStringLiteral("# Kestrum: sends coding-agent events to the Kestrum notch app on this Mac."),
        QStringLiteral("# Usage: kestrum-hook <agent> [permission | event '<json reply>' [<event name>]]"),
        QStringLiteral("# If Kestrum isn't running, curl fails at once and the agent carries on."),
        QStringLiteral("AGENT=\"$1\"; MODE=\"$2\"; REPLY=\"$3\"; EVENT=\"$4\""),
        // The token travels in a header file, so that it never shows in a process listing.
        QStringLiteral("TOKEN_HEADER=\"$HOME/.kestrum/token.header\""),
        QStringLiteral("URL=\"http://127.0.0.1:%1/claude\"").arg(port),
        // The process that ran the hook: Kestrum finds the terminal or editor that hosts it.
        QStringLiteral("APP=\"$PPID\""),
        QStringLiteral("if [ \"$MODE\" = \"permission\" ]; then"),
        QStringLiteral(
            "  # Waits for Kestrum's decision; printing nothing leaves the agent's own prompt in charge."),
        // Whatever else may listen on the port when Kestrum does not cannot know the proof.
        QStringLiteral("  # Only a reply that carries Kestrum's proof is Kestrum's."),
        QStringLiteral("  PROOF=''; { read -r PROOF < \"$HOME/.kestrum/proof\"; } 2>/dev/null"),
        QStringLiteral("  OUT=$(curl -s -m 70 --noproxy '*' -H 'Expect:' -H \"@$TOKEN_HEADER\" "
                       "-w ' %header{x-kestrum-proof}' --data-binary @- "
                       "\"$URL/permission?agent=$AGENT&app=$APP\" 2>/dev/null)"),
        QStringLiteral("  [ -n \"$PROOF\" ] && [ \"${OUT##* }\" = \"$PROOF\" ] && printf '%s' \"${OUT% *}\""),
        QStringLiteral("else"),
        QStringLiteral("  curl -s -m 1 --noproxy '*' -H 'Expect:' -H \"@$TOKEN_HEADER\" --data-binary @- "
                       "\"$URL?agent=$AGENT&app=$APP&event=$EVENT\" >/dev/null 2>&1 || true"),
        QStringLiteral("  [ -n \"$REPLY\" ] && printf '%s\\n' \"$REPLY\""),
        QStringLiteral("fi"),
        QStringLiteral("exit 0"),
    };
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

std::optional<HookError> writeScript(quint16 port)
{
    // First, because the other three files live in this folder.
    if (auto failed = makePrivateFolder(scriptFolder()))
        return failed;
    // The header first: a script that refers to it never runs without it.
    const QByteArray header = "X-Kestrum-Token: " + ClaudeHooks::token().toLatin1() + '\n';
    if (auto failed = writeIfChanged(tokenHeaderPath(), header, 0600))
        return failed;
    // proof() gives the same value for the life of the process, so later calls find the file
    // unchanged and leave it alone.
    if (auto failed = writeIfChanged(proofPath(), proof().toLatin1() + '\n', 0600))
        return failed;
    // Executable because the agents run it; the header and the proof are only read.
    return writeIfChanged(scriptPath(), scriptText(port).toUtf8(), 0700);
}

QMap<QString, QString> installedCommands(Agent agent)
{
    QMap<QString, QString> commands;
    const auto root = load(agent);
    if (!root)
        return commands;
    // Antigravity keeps its events under our own root key, the others under `hooks`.
    const auto area = root->find(agent == Agent::antigravity ? "kestrum" : "hooks");
    if (area == root->end() || !area->is_object())
        return commands;
    for (const QString& event : hookEvents(agent)) {
        for (const ojson& hook : candidates(agent, event, objectsUnder(*area, event.toStdString()))) {
            if (isOurs(hook)) {
                // isOurs() has already made sure that `command` is there and is a string, so at()
                // and get() cannot throw.
                commands.insert(event, QString::fromStdString(hook.at("command").get<std::string>()));
                break;
            }
        }
    }
    return commands;
}

bool isInstalled(Agent agent)
{
    const QMap<QString, QString> commands = installedCommands(agent);
    const QStringList& events = hookEvents(agent);
    return std::all_of(events.begin(), events.end(), [&](const QString& event) {
        // An event without our command yields an empty string, which differs from the expected
        // one. A single missing or outdated event is therefore enough to make the agent count as
        // not installed.
        return commands.value(event) == Agents::command(agent, event);
    });
}

bool isStale(Agent agent)
{
    // With none of our commands in the file, or a file that cannot be loaded, this is false, so
    // the refresh at start-up never adds hooks to an agent the user has not connected.
    return !installedCommands(agent).isEmpty() && !isInstalled(agent);
}

} // namespace AgentHooks
