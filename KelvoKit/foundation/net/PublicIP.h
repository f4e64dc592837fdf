// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

#include <QString>

// Asks a web service for the machine's public IP address.
namespace PublicIP
{

// Gets either the address or a CustomError.
using Completion = std::function<void(std::optional<QString> address, std::exception_ptr error)>;

inline constexpr std::chrono::milliseconds defaultTimeout { 60000 };

// GETs url (an http or https address, for example one of PublicIPAPIURLs)
// and returns at once. The completion is called exactly once, on the main
// thread: with the answer without its spaces, tabs, carriage returns and line
// feeds when that is an IPv4 or IPv6 address; otherwise with CustomError:
// error for a text that is no http(s) address ("URL is not validate"), a
// transport failure, the time-out or a non-2xx status; undecodeable for a
// body that is not UTF-8 or not an address; noData for an empty one. Any
// thread.
void getPublicIP(const QString& url, Completion completion, std::chrono::milliseconds timeout = defaultTimeout);

} // namespace PublicIP
