// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QUrl;

// Which addresses model archives may be fetched from: model files are run,
// so they travel only where nobody on the way can change them.
namespace SecureAddress
{

// True for an https address with a host, and for a plain http address whose
// host is this machine (localhost, 127.0.0.0/8, ::1: tests, and a pack served
// from this machine). Anything else, plain http to another host included,
// is refused.
bool isAccepted(const QUrl& url);

} // namespace SecureAddress
