// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "foundation/url/Url.h"

// Answers the log file's rotation notifications by printing them, each as a
// quoted string ("..." with backslashes and quotes escaped), through the
// diagnostic print. Stateless; callable from any thread.
class SampleFileRotationDelegate final
{
public:
    // Prints "didArchiveFileURL: <source>, toFileURL: <archive>".
    void didArchiveFileURL(const Url& source, const Url& archive) const;
    // Prints "didRemoveArchivedFileURL: <archive>".
    void didRemoveArchivedFileURL(const Url& archive) const;
};
