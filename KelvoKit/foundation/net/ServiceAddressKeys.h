// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include "foundation/system/SettingsKey.h"

// Addresses of the outside services the library opens or asks, in the
// program's settings file. None is built in: while a key is empty the feature
// that needs it does nothing (nothing is opened, nothing is sent). Web
// addresses must be http or https.
namespace ServiceAddressKeys
{

// Declares the settings that hold service addresses, each with its name in the settings, an empty
// default and a text saying what the value is for. Being inline, each key is one object across the
// program, so code can pass its address around, as PublicIPEndpoints::configured() does. Single
// addresses are text keys, while the public address services are lists, one per family. Some
// values are bases that get a suffix starting with a slash, so those are written without one at
// their end.
inline const SettingsKey<QString> appStorePageBase { QStringLiteral("app_store_page_base"),
    QString(),
    "scheme and host of the application store's product pages; \"/app/id\" and the store identifier follow it" };
inline const SettingsKey<QString> appStoreLookupEndpoint { QStringLiteral("app_store_lookup_endpoint"),
    QString(),
    "base address of the store's lookup service; \"/lookup?bundleId=\" and the bundle identifier follow it" };
inline const SettingsKey<QString> appStoreDeveloperPage { QStringLiteral("app_store_developer_page"),
    QString(),
    "the maker's developer page in the application store, listing the maker's applications" };
// Since the slug follows without a separator, a slash or query prefix needed before it has to be
// part of this value.
inline const SettingsKey<QString> webshopProductPageBase { QStringLiteral("webshop_product_page_base"),
    QString(),
    "product-page address of the direct-sale web shop; the product's slug follows it as is" };
inline const SettingsKey<QString> fallbackWebPage { QStringLiteral("fallback_web_page"),
    QString(),
    "general web page opened for an application that has no page of its own" };
inline const SettingsKey<QString> issueTrackerPage {
    QStringLiteral("issue_tracker_page"), QString(), "this application's issue tracker"
};
inline const SettingsKey<QString> communityChatInvite {
    QStringLiteral("community_chat_invite"), QString(), "this application's community-chat invite"
};
// Holds a bare mail address, so the http or https rule for web addresses does not apply to it.
inline const SettingsKey<QString> supportMailAddress { QStringLiteral("support_mail_address"),
    QString(),
    "the maker's support mail address (name@host), opened as a new mail" };
inline const SettingsKey<QString> makerSocialProfilePage { QStringLiteral("maker_social_profile_page"),
    QString(),
    "the maker's profile page on the social network, opened by the promotion panel's header link" };
// The starting choice in PublicIPEndpoints::configured(), which drops repeats and entries that are
// not http or https addresses. The answer may be of either address type, depending on the
// connection used.
inline const SettingsKey<QStringList> publicIPHybridEndpoints { QStringLiteral("public_ip_hybrid_endpoints"),
    QStringList(),
    "services reachable over IPv4 and IPv6 that answer a GET with the caller's public address as text" };
inline const SettingsKey<QStringList> publicIPv4Endpoints { QStringLiteral("public_ip_ipv4_endpoints"),
    QStringList(),
    "IPv4-only services that answer a GET with the caller's public IPv4 address as text" };
// Kept apart from the hybrid list so that a caller can ask for the IPv6 address even when the
// machine would otherwise connect over IPv4.
inline const SettingsKey<QStringList> publicIPv6Endpoints { QStringLiteral("public_ip_ipv6_endpoints"),
    QStringList(),
    "IPv6-only services that answer a GET with the caller's public IPv6 address as text" };

} // namespace ServiceAddressKeys
