// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QJsonObject>
#include <QString>

#include "interface/symbols/FileIconGlyph.h"

class QWidget;

// File names as coloured glyphs of the library's icon fonts, driven by the
// icon theme "file-icons-icon-theme.json" of the library bundle:
// "fileExtensions" maps an extension (as written, case-sensitive, without
// the dot) to a definition key of "iconDefinitions"; a definition names the
// font ("fontId": "fi", "fa", "mf", "devicons" or a family), the glyph
// ("fontCharacter": the character, or a backslash and its hexadecimal code
// point) and "fontColor" (hexadecimal; "#d28445" when empty or absent). The
// definition "_file" stands for every extension the theme does not list.
//
// The shared instance is made once, safely, on first use from any thread;
// after that the theme is read on the main thread, where views are built.
class FileIcons final
{
public:
    static FileIcons& shared();

    // Loads the theme; a missing, unreadable or invalid file leaves an empty
    // theme (every lookup then finds nothing).
    FileIcons();

    const QJsonObject& jsonMap() const { return m_jsonMap; }
    void setJsonMap(QJsonObject jsonMap) { m_jsonMap = std::move(jsonMap); }

    // Does nothing: calling it on shared() loads the theme when the caller
    // chooses.
    void warmup() { }

    // The glyph for the file name's extension at that size; none when the
    // theme has no definition for it. A code point that does not parse, or
    // is no Unicode scalar, gives the "octicons" glyph U+F011 instead.
    std::optional<FileIconGlyph> glyph(const QString& fileName, double fontSize) const;
    // The glyph as a label fontWidth wide, its height its own, the glyph
    // centred; an empty widget when there is none. The caller owns it.
    QWidget* getFileTypeIcon(
        const QString& fileName, double fontSize, double fontWidth, QWidget* parent = nullptr) const;

private:
    QJsonObject m_jsonMap;
};
