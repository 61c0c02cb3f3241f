/*
 * Finds what an agent said or asked last by walking its transcript backwards. tail() reads the end
 * of the file, lastEntries() splits it into lines and hands the parsed objects to a visitor,
 * newest first, and the two readers are such visitors: they stop at the user's prompt, where the
 * turn began. What they find leaves as a question, word for word, or as a reply cut down by
 * firstLine(). Unreadable files and unparsable lines count as nothing said and raise no error.
 */
#include "agents/Transcripts.h"

#include "agents/PayloadText.h"

#include <QFile>
#include <QList>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using nlohmann::json;

namespace {

// The last `tailBytes` of the file. The path comes from a hook payload: only a regular file of
// the current user is read, and it is opened without blocking, so a named pipe or a device
// someone put there can neither stall the reader nor feed it.
QByteArray tail(const QString& path)
{
    if (path.isEmpty())
        return {};
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {};
    QByteArray bytes;
    struct stat info;
    // The checks use the open descriptor, not the path, so they apply to the very file that is
    // read even if the path is replaced in between.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()) {
        // With tailBytes at 400000, a file of 1000000 bytes is read from offset 600000 and a
        // shorter one from its start.
        off_t size = ::lseek(fd, 0, SEEK_END);
        if (size < 0)
            size = 0;
        (void)::lseek(fd, size > Transcripts::tailBytes ? size - Transcripts::tailBytes : 0, SEEK_SET);
        bytes.resize(Transcripts::tailBytes);
        qsizetype filled = 0;
        // read() may deliver less than asked, so it is repeated until the buffer is full or the
        // file ends. An interrupted call is simply tried again.
        while (filled < bytes.size()) {
            const ssize_t count = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0) {
                filled = 0; // a failed read gives nothing
                break;
            }
            if (count == 0)
                break;
            filled += count;
        }
        // Drops the unfilled rest of the buffer; after a failed read that is all of it.
        bytes.truncate(filled);
    }
    ::close(fd);
    return bytes;
}

bool isArrayOfObjects(const json& value)
{
    if (!value.is_array())
        return false;
    for (const json& element : value) {
        if (!element.is_object())
            return false;
    }
    return true;
}

// A tool whose name ends with "wrap_up" ending the turn with a question for the user.
std::optional<QString> wrapUpQuestion(const json& block)
{
    if (PayloadText::text(block, "type") != QLatin1String("tool_use"))
        return std::nullopt;
    const std::optional<QString> name = PayloadText::text(block, "name");
    // Only the ending is compared, so a prefixed name such as "mcp__notes__wrap_up" matches too.
    if (!name || !name->endsWith(QLatin1String("wrap_up")))
        return std::nullopt;
    const json* input = PayloadText::object(block, "input");
    const std::optional<QString> ask = input ? PayloadText::text(*input, "ask") : std::nullopt;
    if (!ask || ask->isEmpty())
        return std::nullopt;
    return ask;
}

// `characters` is a set, not a prefix: each end loses characters for as long as they occur in it,
// in whatever order.
QString trimmedOf(const QString& text, const QString& characters)
{
    qsizetype start = 0, end = text.size();
    while (start < end && characters.contains(text[start]))
        ++start;
    while (end > start && characters.contains(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

} // namespace

namespace Transcripts {

void lastEntries(const QString& path, const std::function<bool(const json& entry)>& visit)
{
    const QByteArray bytes = tail(path);
    if (bytes.isEmpty())
        return;
    // Invalid UTF-8 (the cut at the start of the tail, say) becomes U+FFFD.
    const QByteArray text = QString::fromUtf8(bytes).toUtf8();
    const QList<QByteArray> lines = text.split('\n');
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        if (line->isEmpty())
            continue;
        // Parsing without exceptions gives a discarded value for a broken line, such as the first
        // one when the tail cuts into it. That value is not an object, so the walk goes on to the
        // next older line.
        const json entry = json::parse(line->cbegin(), line->cend(), nullptr, false);
        if (entry.is_object() && !visit(entry))
            return;
    }
}

// The order matters: "## **Fixed** [main.cpp](src/main.cpp)" first loses the asterisk pairs, then
// the link shrinks to its label, and only then are marks and spaces stripped from both ends,
// leaving "Fixed main.cpp".
QString firstLine(const QString& text)
{
    static const QString blanks = QStringLiteral(" \t");
    static const QString marks = QStringLiteral("#>-* ");
    static const QRegularExpression link(QStringLiteral("\\[([^\\]]+)\\]\\([^)]*\\)"));
    QString line;
    for (const QString& piece : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        line = trimmedOf(piece, blanks);
        if (!line.isEmpty())
            break;
    }
    line.remove(QStringLiteral("**"));
    line.remove(QLatin1Char('`'));
    line.replace(link, QStringLiteral("\\1"));
    return PayloadText::leftCharacters(trimmedOf(line, marks), 160);
}

// A question wins over a reply wherever in the turn it stands, so the walk goes on after a reply
// has been found and ends only at a question, at the user's prompt or at the end of the tail.
std::optional<TranscriptEnding> lastWords(const QString& path)
{
    std::optional<QString> question;
    std::optional<QString> reply;
    lastEntries(path, [&](const json& entry) {
        const json* message = PayloadText::object(entry, "message");
        if (!message)
            return true;
        const auto content = message->find("content");
        // Null unless the content is an array made up of objects, so the loops below can treat
        // each block as one.
        const json* blocks = content != message->end() && isArrayOfObjects(*content) ? &*content : nullptr;
        // Transcripts differ in where they name the speaker; "role" is read only when "type" is
        // absent.
        const auto kindKey = entry.contains("type") ? "type" : "role";
        const std::optional<QString> kind = PayloadText::text(entry, kindKey);
        if (kind == QLatin1String("user")) {
            // Plain string content from the user is a prompt, so the turn starts here as well.
            if (content != message->end() && content->is_string())
                return false;
            if (blocks) {
                for (const json& block : *blocks) {
                    if (PayloadText::text(block, "type") == QLatin1String("text"))
                        return false; // the user's last real prompt: the turn starts here
                }
            }
            return true; // tool results
        }
        if (kind != QLatin1String("assistant") || !blocks)
            return true;
        // Blocks are walked from last to first too, so the first text met is the newest.
        for (auto block = blocks->crbegin(); block != blocks->crend(); ++block) {
            if ((question = wrapUpQuestion(*block)))
                return false;
            // Once a reply is held, older texts are passed over, but their blocks have still been
            // tested for a question just above.
            if (reply || PayloadText::text(*block, "type") != QLatin1String("text"))
                continue;
            const std::optional<QString> said = PayloadText::text(*block, "text");
            if (said && !said->trimmed().isEmpty())
                reply = firstLine(*said);
        }
        return true;
    });
    if (question)
        return TranscriptEnding{TranscriptEnding::Kind::question, *question};
    if (reply)
        return TranscriptEnding{TranscriptEnding::Kind::reply, *reply};
    return std::nullopt;
}

std::optional<TranscriptEnding> antigravityLastWords(const QString& path)
{
    std::optional<TranscriptEnding> ending;
    lastEntries(path, [&](const json& entry) {
        const std::optional<QString> type = PayloadText::text(entry, "type");
        if (type == QLatin1String("USER_INPUT"))
            return false;
        if (type != QLatin1String("PLANNER_RESPONSE"))
            return true;
        const std::optional<QString> content = PayloadText::text(entry, "content");
        // A response without any text is skipped in favour of an older one from the same turn.
        if (!content || content->trimmed().isEmpty())
            return true;
        ending = TranscriptEnding{TranscriptEnding::Kind::reply, firstLine(*content)};
        return false;
    });
    return ending;
}

} // namespace Transcripts
