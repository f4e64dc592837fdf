// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <QUrl>

class QNetworkReply;
class QNetworkRequest;

// Keeps one network reply within bounds, whatever the server does: the body
// never grows past a size, the whole request never outlasts a deadline, and
// every address a redirect leads to must pass the same rule as the first.
// A breach aborts the reply; its finished signal then follows and
// breach() tells why.
//
// Made on the reply's thread right after the request is sent, as the reply's
// child; it reads the body as it arrives, keeping it (keepsBody) or dropping
// it, so the reply's own buffer stays small.
class ReplyBounds final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReplyBounds)

public:
    // The largest answer read whole into memory: 4 MiB.
    static constexpr qint64 defaultMaxBodySize = 4LL * 1024 * 1024;
    // The longest a request may take from its start to its last byte: 60 s.
    static constexpr std::chrono::milliseconds defaultDeadline { 60000 };

    struct Limits {
        qint64 maxBodySize = defaultMaxBodySize;
        std::chrono::milliseconds deadline = defaultDeadline;
    };
    // True for an address the request may go to; applied to the first
    // address and to every redirect.
    using AddressRule = std::function<bool(const QUrl& url)>;
    enum class Breach {
        none,
        tooLarge, // the body (announced or received) passed maxBodySize
        deadline, // the request outlasted the deadline
        refusedAddress, // a redirect led to an address the rule refuses
    };

    // With a rule, the request must have been sent with the user-verified
    // redirect policy (prepare() sets it).
    ReplyBounds(QNetworkReply* reply, Limits limits, AddressRule rule, bool keepsBody);
    ~ReplyBounds() override;

    // Sets the redirect policy a rule needs; without a rule the request is
    // left as it is.
    static void prepare(QNetworkRequest& request, const AddressRule& rule);

    Breach breach() const { return m_breach; }
    // Why the reply was cut short, for the log and for people; empty without
    // a breach.
    QString breachText() const;
    // The body read so far (kept bodies only); reads what is left first.
    QByteArray takeBody();

private:
    void onMetaData();
    void onReadyRead();
    void onRedirected(const QUrl& url);
    void cut(Breach breach);

    QNetworkReply* const m_reply;
    const Limits m_limits;
    const AddressRule m_rule;
    const bool m_keepsBody;
    QTimer m_deadline;
    QByteArray m_body;
    qint64 m_received = 0;
    Breach m_breach = Breach::none;
    QUrl m_refused;
};
