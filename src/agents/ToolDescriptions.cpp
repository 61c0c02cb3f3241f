/*
 * Turns a tool call's name and JSON input into the texts shown for it, and decides which requests
 * may be shown in full. describe() gives the short wording and leans on program() for shell
 * commands; fullText() gives the exact text, passing it through visible(), and for edits asks
 * contained() first whether the path lies in the session's folder. The path helpers work on text
 * alone, except for the home directory lookup and linksResolved(); contained() then checks the
 * remaining pieces on disk. Nothing is kept between calls.
 */
#include "agents/ToolDescriptions.h"

#include "agents/PayloadText.h"

#include <QDir>
#include <QFile>
#include <QTextBoundaryFinder>
#include <QUrl>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>

namespace {

using PayloadText::text;
using PayloadText::textOrEmpty;

// Notebook edits carry their path under another key; "file_path" wins when both are strings.
std::optional<QString> filePath(const nlohmann::json& input)
{
    if (auto path = text(input, "file_path"))
        return path;
    return text(input, "notebook_path");
}

// "/a/b/" gives "b", because empty pieces are skipped; "/" and an empty path give an empty string.
QString lastPiece(const QString& path)
{
    const QStringList pieces = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QString() : pieces.last();
}

// Strips spaces and tabs only, unlike QString::trimmed(), which would take line feeds too.
QString trimBlanks(const QString& text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && (text[start] == QLatin1Char(' ') || text[start] == QLatin1Char('\t')))
        ++start;
    while (end > start && (text[end - 1] == QLatin1Char(' ') || text[end - 1] == QLatin1Char('\t')))
        --end;
    return text.mid(start, end - start);
}

// User-perceived characters, so "naïve" counts five whichever way it is composed.
qsizetype characters(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // The finder starts at 0 and returns -1 once past the end, so the count is the number of
    // boundaries after the start: none for an empty text.
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

// The first line of a shell command, which is all a one-line request shows.
QString firstLine(const QString& command)
{
    // Trimming comes first, so a command that opens with blank lines still yields its first real
    // line.
    const QStringList lines = command.trimmed().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.first();
}

QString toolName(const QString& tool)
{
    if (!tool.startsWith(QLatin1String("mcp__")))
        return tool;
    // "mcp__files__read_text" splits into "mcp", "files" and "read_text"; the last one is kept.
    return tool.split(QStringLiteral("__")).last(); // an MCP tool without its server's prefix
}

// Handles "~", "~/x" and "~user/x" as a shell would. A user the system doesn't know leaves the
// path as it was, tilde included.
QString expandTilde(const QString& path)
{
    if (!path.startsWith(QLatin1Char('~')))
        return path;
    const qsizetype slash = path.indexOf(QLatin1Char('/'));
    // For "~dev/x" the slash is at 4, so mid(1, 3) is "dev"; for "~/x" it is mid(1, 0), the empty
    // name that means the current user. Without a slash, -1 takes all the rest.
    const QString user = path.mid(1, slash < 0 ? -1 : slash - 1);
    QString home;
    if (user.isEmpty()) {
        home = QDir::homePath();
    } else if (const passwd* entry = ::getpwnam(user.toLocal8Bit().constData())) {
        home = QFile::decodeName(entry->pw_dir);
    } else {
        return path;
    }
    return slash < 0 ? home : home + path.mid(slash);
}

// Tilde expanded, empty and "." pieces collapsed, ".." resolved in absolute paths, no
// trailing slash.
QString standardized(const QString& path)
{
    const QString expanded = expandTilde(path);
    const bool absolute = expanded.startsWith(QLatin1Char('/'));
    QStringList pieces;
    for (const QString& piece : expanded.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (piece == QLatin1String("."))
            continue;
        // Purely textual: "/a/./b//../c/" becomes "/a/c", and ".." at the root is dropped. In a
        // relative path ".." stays, since what it climbs out of isn't known here.
        if (absolute && piece == QLatin1String("..")) {
            if (!pieces.isEmpty())
                pieces.removeLast();
            continue;
        }
        pieces.append(piece);
    }
    return (absolute ? QStringLiteral("/") : QString()) + pieces.join(QLatin1Char('/'));
}

// Falls back to the path as given when realpath() fails, for instance because the folder doesn't
// exist.
QString linksResolved(const QString& path)
{
    char resolved[PATH_MAX];
    if (::realpath(QFile::encodeName(path).constData(), resolved) == nullptr)
        return path;
    return QFile::decodeName(resolved);
}

} // namespace

namespace ToolDescriptions {

ToolDescription describe(const QString& tool, const nlohmann::json& input)
{
    // Worked out up front for the file tools below; it is empty when the input has no path.
    const QString file = lastPiece(filePath(input).value_or(QString()));
    if (tool == QLatin1String("apply_patch"))
        return {QStringLiteral("Editing"), QStringLiteral("files"), QStringLiteral("Apply a patch")};
    if (tool == QLatin1String("Bash")) {
        // Both the program and the request come from the first line alone; fullText() is the one
        // that keeps the later lines.
        const QString line = firstLine(textOrEmpty(input, "command"));
        return {QStringLiteral("Running"), program(line), line};
    }
    if (tool == QLatin1String("Edit") || tool == QLatin1String("MultiEdit") ||
        tool == QLatin1String("Write") || tool == QLatin1String("NotebookEdit"))
        return {QStringLiteral("Editing"), file, QStringLiteral("Edit ") + file};
    if (tool == QLatin1String("Read"))
        return {QStringLiteral("Reading"), file, QStringLiteral("Read ") + file};
    if (tool == QLatin1String("Grep") || tool == QLatin1String("Glob"))
        return {QStringLiteral("Searching"), QString(),
                QStringLiteral("Search for ") + textOrEmpty(input, "pattern")};
    if (tool == QLatin1String("WebFetch")) {
        const QString url = textOrEmpty(input, "url");
        // Strict parsing leaves the host empty for a malformed address, while the request still
        // shows the address as it was received.
        const QUrl parsed(url, QUrl::StrictMode);
        return {QStringLiteral("Browsing"), parsed.isValid() ? parsed.host() : QString(),
                QStringLiteral("Open ") + url};
    }
    if (tool == QLatin1String("WebSearch"))
        return {QStringLiteral("Searching"), QStringLiteral("the web"),
                QStringLiteral("Search the web for ") + textOrEmpty(input, "query")};
    if (tool == QLatin1String("Task") || tool == QLatin1String("Agent")) {
        const std::optional<QString> description = text(input, "description");
        return {QStringLiteral("Running"), QStringLiteral("an agent"),
                description ? QStringLiteral("Agent: ") + *description : QStringLiteral("Start an agent")};
    }
    if (tool == QLatin1String("TodoWrite"))
        return {QStringLiteral("Planning"), QString(), QStringLiteral("Update the plan")};
    // Tools without wording of their own end up here, MCP tools among them.
    const QString name = toolName(tool);
    return {QStringLiteral("Using"), name, QStringLiteral("Use ") + name};
}

// Picks the first piece between "&&" and ";" that isn't a change of directory. "cd web && CI=1 npm
// test --watch" gives the piece "CI=1 npm test --watch", loses the assignment and ends as "npm
// test".
QString program(const QString& command)
{
    QStringList pieces;
    for (const QString& part : command.split(QStringLiteral("&&"))) {
        for (const QString& piece : part.split(QLatin1Char(';')))
            pieces.append(trimBlanks(piece));
    }
    // split() returns at least one piece, so first() has something to return even for an empty
    // command. It also stands when every piece is empty or a "cd": "cd /tmp" gives "cd".
    QString main = pieces.first();
    for (const QString& piece : pieces) {
        if (!piece.isEmpty() && !piece.startsWith(QLatin1String("cd ")) && piece != QLatin1String("cd")) {
            main = piece;
            break;
        }
    }
    QStringList words = main.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    while (!words.isEmpty() && words.first().contains(QLatin1Char('=')) &&
           !words.first().startsWith(QLatin1Char('-')))
        words.removeFirst(); // NAME=value before the program
    if (words.isEmpty())
        return QString();
    const QString last = lastPiece(words.first());
    // A word made of slashes only has no last piece, so the word itself is shown.
    const QString name = last.isEmpty() ? words.first() : last;
    if (words.size() > 1) {
        const QString& second = words[1];
        // The second word counts as a sub-command only if it looks like one: no option, path or
        // file name, and at most 12 characters. "/usr/bin/python3 run.py" therefore gives just
        // "python3", while "git status" stays whole.
        if (!second.startsWith(QLatin1Char('-')) && !second.contains(QLatin1Char('/')) &&
            !second.contains(QLatin1Char('.')) && characters(second) <= 12)
            return name + QLatin1Char(' ') + second;
    }
    return name;
}

std::optional<QString> fullText(const QString& tool, const nlohmann::json& input, const QString& cwd)
{
    if (tool == QLatin1String("Bash") || tool == QLatin1String("apply_patch")) {
        const QString command = textOrEmpty(input, "command").trimmed();
        if (command.isEmpty())
            return std::nullopt;
        return visible(command);
    }
    if (tool == QLatin1String("Edit") || tool == QLatin1String("MultiEdit") ||
        tool == QLatin1String("Write") || tool == QLatin1String("NotebookEdit")) {
        const std::optional<QString> path = filePath(input);
        // Tested on the path as it came, because contained() would fold ".." away as text, and
        // behind a symbolic link the file system may climb to another place than the text
        // suggests.
        if (!path || path->split(QLatin1Char('/')).contains(QStringLiteral("..")) || cwd.isEmpty())
            return std::nullopt;
        const std::optional<QString> relative = contained(*path, cwd);
        if (!relative)
            return std::nullopt;
        return QStringLiteral("Edit ") + visible(*relative);
    }
    if (tool == QLatin1String("WebFetch")) {
        const std::optional<QString> url = text(input, "url");
        if (!url)
            return std::nullopt;
        return QStringLiteral("Open ") + visible(*url);
    }
    return std::nullopt;
}

QString visible(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const char32_t scalar : text.toUcs4()) {
        if (scalar == U'\n' || (scalar >= 0x20 && scalar <= 0x7E))
            out.append(QChar(char16_t(scalar)));
        else
            out += QStringLiteral("\\u{") +
                   QString::number(uint(scalar), 16).toUpper().rightJustified(4, QLatin1Char('0')) +
                   QLatin1Char('}');
    }
    return out;
}

std::optional<QString> contained(const QString& path, const QString& folder)
{
    const QString file = standardized(path);
    const QString plain = standardized(folder);
    // The folder is tried in both spellings, since the agent may name the file through the real
    // path or through a link leading to the folder.
    const QString resolved = linksResolved(plain);
    QString base;
    // The added slash keeps a sibling out: "/work/app2/x" doesn't lie in "/work/app". The folder
    // itself doesn't count as inside either.
    if (file.startsWith(resolved + QLatin1Char('/')))
        base = resolved;
    else if (file.startsWith(plain + QLatin1Char('/')))
        base = plain;
    else
        return std::nullopt;
    const QString relative = file.mid(base.size() + 1);
    QString walked = base;
    // Checks one level at a time from the folder down. lstat() doesn't follow a link in the last
    // piece, and the pieces before it have already been checked.
    for (const QString& piece : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        walked += QLatin1Char('/') + piece;
        struct stat info;
        // Below a piece that doesn't exist there can be nothing more to check, so the path is
        // accepted. Any other error, such as a folder that may not be searched, refuses it.
        if (::lstat(QFile::encodeName(walked).constData(), &info) != 0)
            return errno == ENOENT ? std::optional<QString>(relative) : std::nullopt;
        if (S_ISLNK(info.st_mode))
            return std::nullopt; // a link could lead anywhere
    }
    return relative;
}

} // namespace ToolDescriptions
