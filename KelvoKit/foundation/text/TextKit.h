// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <optional>

#include <QString>

// Text and clipboard helpers.
class TextKit final
{
public:
    TextKit() = delete;

    // The pause after each queued clipboard write.
    static constexpr std::chrono::milliseconds clipboardQueuePause { 500 };

    // Queues a clipboard write and returns at once. Queued writes run one at
    // a time on the main thread (never on the caller's, even when that is the
    // main thread), in the order queued, each followed by the pause, so two
    // writes are never closer together than the pause. Any thread.
    static void pasteTextInQueue(const QString& text);
    // Replaces the clipboard's contents with the text alone (an empty text
    // too). Main thread.
    static void pasteText(const QString& text);

    // One of the 241 characters U+1F300 to U+1F3F0, drawn uniformly.
    static QString randomEmoji();

    static bool isNilOrEmpty(const std::optional<QString>& text);
    static bool isNotNilOrEmpty(const std::optional<QString>& text);
};
