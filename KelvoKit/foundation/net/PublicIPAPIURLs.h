// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "foundation/net/PublicIPEndpoint.h"

// The lists of services that tell the caller's public address, one per
// family. PublicIPAPIURLs::IPv4::allCases() lists the configured IPv4-only
// services; fromRawValue() finds one by its address.
namespace PublicIPAPIURLs
{

using Hybrid = PublicIPEndpoint<PublicIPFamily::hybrid>;
using IPv4 = PublicIPEndpoint<PublicIPFamily::ipv4>;
using IPv6 = PublicIPEndpoint<PublicIPFamily::ipv6>;

} // namespace PublicIPAPIURLs
