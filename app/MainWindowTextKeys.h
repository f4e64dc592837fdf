// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The texts of the main program's window, X(member) where the member name is
// the lookup key.
#define LUMVANE_MAIN_WINDOW_TEXT_KEYS(X)   \
    X(textOutputFolder)                    \
    X(textOpenOutputFolderInFinde)         \
    X(textOpenOutputFolder)                \
    X(textSelectOutputFolderThenS)         \
    X(textStartProcessImages)              \
    X(textStopTask)                        \
    X(textSelectImages)                    \
    X(textAddImages)                       \
    X(textPasteDone)                       \
    X(textEmbedLumvaneWithMacosFinderTips) \
    X(textAddDemoImages)                   \
    X(textAskForOutputFolderAtStart)
