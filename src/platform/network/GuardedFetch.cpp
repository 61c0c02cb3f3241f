/*
 * Downloads one URL over connections pinned to addresses that the policy has accepted. fetch()
 * drives the hops: for each URL it checks the scheme, has address() pick an allowed address, and
 * has get() make one request to exactly that address. A redirect comes back as an answer and goes
 * through the same checks again. Both helpers block in wait(), which runs a local event loop on
 * the calling thread, and one deadline is shared by all lookups and requests. Refusal, failure,
 * timeout and cancellation look alike to the caller: no value.
 */
#include "GuardedFetch.h"

#include <QEventLoop>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTimer>

namespace {

bool inAny(const QHostAddress& address, std::initializer_list<const char*> subnets)
{
    for (const char* subnet : subnets) {
        if (address.isInSubnet(QHostAddress::parseSubnet(QLatin1String(subnet))))
            return true;
    }
    return false;
}

} // namespace

bool GuardedFetch::isPublic(const QHostAddress& given)
{
    QHostAddress address = given;
    bool mapped = false;
    const quint32 v4 = given.toIPv4Address(&mapped); // also ::ffff:a.b.c.d
    if (mapped)
        address = QHostAddress(v4);
    if (address.isNull() || !address.isGlobal() || address.isBroadcast())
        return false;
    // isGlobal() counts the private ranges as global.
    return !inAny(address, {"0.0.0.0/8", "10.0.0.0/8", "100.64.0.0/10", "172.16.0.0/12", "192.168.0.0/16",
                            "fc00::/7", "fec0::/10"});
}

// `done` is a reference because the caller's handlers set it while the loop runs here. If it is
// set just as the deadline passes, the result still counts as done.
bool GuardedFetch::wait(const bool& done, const QDeadlineTimer& deadline) const
{
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done || deadline.hasExpired() || (m_cancelled && m_cancelled->load()))
            loop.quit();
    });
    // Neither the cancel flag nor `done` wakes the loop by itself, so all three conditions are
    // polled every 10 ms.
    tick.start(10);
    // Checked before the loop is entered, so work that is already done, or a deadline already
    // past, does not wait for a tick.
    while (!done && !deadline.hasExpired() && !(m_cancelled && m_cancelled->load()))
        loop.exec();
    return done;
}

std::optional<QHostAddress> GuardedFetch::address(const QString& host, const QDeadlineTimer& deadline) const
{
    QList<QHostAddress> candidates;
    // A literal address needs no lookup but still has to pass the policy below.
    if (QHostAddress literal; literal.setAddress(host)) {
        candidates.append(literal);
    } else {
        bool done = false;
        // Ties the callback to this scope: once `context` is destroyed the callback can't run and
        // write to locals that are gone.
        QObject context;
        const int id = QHostInfo::lookupHost(host, &context, [&](const QHostInfo& info) {
            candidates = info.addresses();
            done = true;
        });
        if (!wait(done, deadline)) {
            QHostInfo::abortHostLookup(id);
            return std::nullopt;
        }
    }
    // The first allowed address is the only one tried. A failed lookup leaves the list empty and
    // ends in no address.
    for (const QHostAddress& candidate : candidates) {
        if (m_policy.allows(candidate))
            return candidate;
    }
    return std::nullopt;
}

std::optional<GuardedFetch::Answer> GuardedFetch::get(const QUrl& url, const QHostAddress& address,
                                                      const QDeadlineTimer& deadline) const
{
    // Connect to the checked address; the name still goes in the Host header and, for https,
    // into the certificate check and the server name.
    QUrl pinned = url;
    // Credentials written into the URL are not sent along.
    pinned.setUserInfo({});
    pinned.setHost(address.toString());
    QNetworkRequest request(pinned);
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() != -1)
        host += ':' + QByteArray::number(url.port());
    request.setRawHeader("Host", host);
    request.setPeerVerifyName(url.host());
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false); // HTTP/2 names the host from the URL
    // Qt must not follow redirects itself, or the next host would be contacted without passing
    // through address().
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);

    QNetworkAccessManager manager;
    // A proxy would make the connection in our place, and the pinned address would no longer
    // decide where it goes.
    manager.setProxy(QNetworkProxy::NoProxy);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    Answer answer;
    bool done = false;
    bool tooLarge = false;
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&] {
        // Reads at most one byte past the limit, enough to tell a full body from one too large.
        // With maxBytes 100 and 60 bytes held, up to 41 more are read; a size of 101 aborts.
        answer.body += reply->read(m_policy.maxBytes + 1 - answer.body.size());
        if (answer.body.size() > m_policy.maxBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, reply.get(), [&] { done = true; });
    if (!wait(done, deadline)) {
        reply->abort();
        return std::nullopt;
    }
    if (tooLarge)
        return std::nullopt;
    // Picks up what was still buffered when the reply finished, under the same limit.
    answer.body += reply->read(m_policy.maxBytes + 1 - answer.body.size());
    if (answer.body.size() > m_policy.maxBytes)
        return std::nullopt;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A redirect is passed on even if Qt reports an error for it, since fetch() needs its status
    // and location.
    if (reply->error() != QNetworkReply::NoError && !(answer.status >= 300 && answer.status < 400))
        return std::nullopt;
    answer.location = QUrl::fromEncoded(reply->rawHeader("Location"));
    return answer;
}

std::optional<QByteArray> GuardedFetch::fetch(const QUrl& start) const
{
    // Started once, outside the loop, so further redirects do not buy more time.
    const QDeadlineTimer deadline(m_policy.deadline);
    QUrl url = start;
    // The first request is not a redirect: maxRedirects 3 allows hops 0 to 3, four requests in
    // all.
    for (int hop = 0; hop <= m_policy.maxRedirects; ++hop) {
        if (!url.isValid() || url.host().isEmpty() || !m_policy.schemes.contains(url.scheme().toLower()))
            return std::nullopt;
        const auto checked = address(url.host(), deadline);
        if (!checked)
            return std::nullopt;
        const auto answer = get(url, *checked, deadline);
        if (!answer)
            return std::nullopt;
        if (answer->status == 200)
            return answer->body;
        if (answer->status < 300 || answer->status >= 400 || answer->location.isEmpty())
            return std::nullopt;
        url = url.resolved(answer->location);
    }
    return std::nullopt;
}
