// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReplyBounds.h"

#include <algorithm>
#include <utility>

#include <QNetworkReply>
#include <QNetworkRequest>

namespace
{

// The reply's own buffer between two reads; the server waits while it is full.
constexpr qint64 readBufferSize = 64LL * 1024;

// Uses the largest unit that divides the size without a remainder, so the limit is never rounded:
// 4194304 gives "4 MiB", 65536 gives "64 KiB" and 1536 stays "1536 bytes".
QString sizeText(qint64 bytes)
{
    constexpr qint64 kib = 1024;
    constexpr qint64 mib = kib * kib;
    if (bytes >= mib && bytes % mib == 0)
        return QStringLiteral("%1 MiB").arg(bytes / mib);
    if (bytes >= kib && bytes % kib == 0)
        return QStringLiteral("%1 KiB").arg(bytes / kib);
    return QStringLiteral("%1 bytes").arg(bytes);
}

// Seconds are used only when nothing is lost: 60000 gives "60 s", 1500 gives "1500 ms".
QString durationText(std::chrono::milliseconds duration)
{
    if (duration.count() % 1000 == 0)
        return QStringLiteral("%1 s").arg(duration.count() / 1000);
    return QStringLiteral("%1 ms").arg(duration.count());
}

} // namespace

ReplyBounds::ReplyBounds(QNetworkReply* reply, Limits limits, AddressRule rule, bool keepsBody)
    : QObject(reply)
    , m_reply(reply)
    , m_limits(limits)
    , m_rule(std::move(rule))
    , m_keepsBody(keepsBody)
{
    m_reply->setReadBufferSize(readBufferSize);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &ReplyBounds::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &ReplyBounds::onReadyRead);
    if (m_rule)
        connect(m_reply, &QNetworkReply::redirected, this, &ReplyBounds::onRedirected);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] { cut(Breach::deadline); });
    // Started once and not restarted by arriving data, so it limits the whole request and a slow
    // trickle of bytes cannot extend it.
    m_deadline.start(m_limits.deadline);
}

ReplyBounds::~ReplyBounds() = default;

void ReplyBounds::prepare(QNetworkRequest& request, const AddressRule& rule)
{
    // Under this policy the network manager emits redirected and waits for redirectAllowed, which
    // onRedirected() sends once the rule has accepted the address.
    if (rule)
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
}

QString ReplyBounds::breachText() const
{
    switch (m_breach) {
    case Breach::none:
        break;
    case Breach::tooLarge:
        return QStringLiteral("The answer is larger than %1 and was refused.").arg(sizeText(m_limits.maxBodySize));
    case Breach::deadline:
        return QStringLiteral("The request took longer than %1 and was stopped.").arg(durationText(m_limits.deadline));
    case Breach::refusedAddress:
        return QStringLiteral("The request was redirected to %1, which is not an accepted address.")
            .arg(m_refused.toDisplayString());
    }
    return {};
}

QByteArray ReplyBounds::takeBody()
{
    // Fetches bytes that readyRead has not delivered yet. After a breach this does nothing and the
    // result is empty, because cut() has cleared the body.
    onReadyRead();
    return std::exchange(m_body, {});
}

void ReplyBounds::onMetaData()
{
    // An announced length lets a too large answer be refused before its body is read. Without that
    // header only the count in onReadyRead() applies.
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > m_limits.maxBodySize)
        cut(Breach::tooLarge);
}

void ReplyBounds::onReadyRead()
{
    if (m_breach != Breach::none)
        return;
    // At most one byte past the limit is read: enough to know it was passed.
    const qint64 room = m_limits.maxBodySize - m_received + 1;
    // With a limit of 10 and 8 bytes received, room is 3: two more bytes end at 10 and pass, a
    // third makes 11 and is a breach.
    const QByteArray data = m_reply->read(std::min(m_reply->bytesAvailable(), room));
    m_received += data.size();
    if (m_received > m_limits.maxBodySize) {
        cut(Breach::tooLarge);
        return;
    }
    // A dropped body is read all the same, so the reply holds none of it.
    if (m_keepsBody)
        m_body += data;
}

void ReplyBounds::onRedirected(const QUrl& url)
{
    if (m_breach != Breach::none)
        return;
    if (!m_rule(url)) {
        // Stored before cut(), because aborting leads to the finished signal, whose handler may
        // ask breachText() for this address.
        m_refused = url;
        cut(Breach::refusedAddress);
        return;
    }
    // The reply stays paused at the redirect until this signal is emitted.
    emit m_reply->redirectAllowed();
}

void ReplyBounds::cut(Breach breach)
{
    // The first breach wins, and a reply that has already finished is not marked by a late timer.
    if (m_breach != Breach::none || m_reply->isFinished())
        return;
    // Set before abort(), so that handlers of the finished signal see the reason and nested calls
    // return early.
    m_breach = breach;
    m_deadline.stop();
    m_body.clear();
    m_reply->abort();
}
