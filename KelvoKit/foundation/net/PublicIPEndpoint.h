// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

// Which addresses a public address service answers with.
enum class PublicIPFamily {
    hybrid, // the address of the connection used, over IPv4 or IPv6
    ipv4,
    ipv6,
};

namespace PublicIPEndpoints
{

// The configured endpoint addresses of a family, in their order: trimmed,
// without empty entries, repeats or texts that are no http(s) address.
QStringList configured(PublicIPFamily family);

} // namespace PublicIPEndpoints

// One service of a family's list: an http(s) address that answers a plain
// GET with the caller's public address as text. The lists are settings
// (ServiceAddressKeys); none is built in.
template <PublicIPFamily Family> class PublicIPEndpoint final
{
public:
    // The family's endpoints in their configured order.
    static QList<PublicIPEndpoint> allCases()
    {
        QList<PublicIPEndpoint> cases;
        const QStringList addresses = PublicIPEndpoints::configured(Family);
        for (const QString& address : addresses)
            cases.append(PublicIPEndpoint(address));
        return cases;
    }

    // The endpoint whose address is raw exactly (letter case included);
    // none otherwise.
    static std::optional<PublicIPEndpoint> fromRawValue(const QString& raw)
    {
        if (!PublicIPEndpoints::configured(Family).contains(raw))
            return std::nullopt;
        return PublicIPEndpoint(raw);
    }

    QString rawValue() const { return m_rawValue; }

    friend bool operator==(const PublicIPEndpoint& a, const PublicIPEndpoint& b) = default;
    friend size_t qHash(const PublicIPEndpoint& endpoint, size_t seed = 0) noexcept
    {
        return qHash(endpoint.m_rawValue, seed);
    }

private:
    explicit PublicIPEndpoint(QString rawValue)
        : m_rawValue(std::move(rawValue))
    {
    }

    QString m_rawValue;
};
