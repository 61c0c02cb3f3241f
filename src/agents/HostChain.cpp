/*
 * Expands a single process id into a space-separated ancestry and reads such a list back; capture
 * uses pids to recognise its input.
 */
#include "agents/HostChain.h"

#include "platform/ProcessInfo.h"

#include <QRegularExpression>

namespace {
constexpr int kMaxDepth = 64; // far deeper than any terminal's process tree
}

namespace HostChain {

QList<qint64> pids(const QString& app)
{
    // At most ten digits per id, which a qint64 holds without overflow.
    static const QRegularExpression form(QStringLiteral("^[1-9][0-9]{0,9}( [1-9][0-9]{0,9})*$"));
    if (!form.match(app).hasMatch())
        return {};
    QList<qint64> chain;
    for (const QString& part : app.split(QLatin1Char(' ')))
        chain.append(part.toLongLong());
    return chain;
}

QString capture(const QString& app)
{
    // A chain already captured has several ids and passes through unchanged.
    const QList<qint64> given = pids(app);
    if (given.size() != 1)
        return app;
    QStringList chain{QString::number(given.first())};
    std::optional<qint64> next = ProcessInfo::parent(given.first());
    // Stops before process 1; the cap also ends the walk should parent ids form a loop.
    while (next && *next > 1 && chain.size() < kMaxDepth) {
        chain.append(QString::number(*next));
        next = ProcessInfo::parent(*next);
    }
    return chain.join(QLatin1Char(' '));
}

} // namespace HostChain
