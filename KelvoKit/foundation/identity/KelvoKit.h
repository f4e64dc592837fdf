// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The library's own namespace type: library-wide operations with no better
// home. It has no instances.
class KelvoKit final
{
public:
    KelvoKit() = delete;

    // Registers the five icon fonts of the library's resource bundle for the
    // process, in this order: "devopicons", "file-icons", "fontawesome",
    // "mfixx", "octicons". Widgets can then use their families "DevOpicons",
    // "file-icons", "FontAwesome", "MFixx" and "octicons". A font this
    // process has registered already is skipped. Call on the main thread once the GUI application
    // object exists. The fonts belong to the bundle: a missing or unreadable
    // one is a packaging fault and ends the program with "Couldn't create
    // font from data".
    static void registerFonts();
    // Registers "fontawesome" alone, in the same way.
    static void registerFontAwesome();
};
