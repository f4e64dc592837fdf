// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QList>
#include <QString>

// The text of Thunar's custom actions file ("uca.xml": an <actions> root of
// <action> elements, each named by its <unique-id>), changed one action at a
// time. Everything but the action put or removed keeps its exact characters,
// so the user's own actions, comments and layout come through untouched, and
// putting an action and removing it again gives back the text there was.
// A value; any thread.
class ThunarActionsFile final
{
public:
    // The text to work on; none when it is no well-formed actions file (not
    // XML, or another root element).
    static std::optional<ThunarActionsFile> parse(const QString& text);
    // The text of a new file holding no action, with a comment naming who
    // made it (marker), so isCreatedEmpty() can tell the file is its own.
    // With a base (another actions file's text, well-formed), the new file
    // is that text with the comment after its XML declaration.
    static ThunarActionsFile created(const QString& marker, const std::optional<QString>& base = std::nullopt);
    // Whether two <action> elements mean the same action: the same child
    // elements with the same text once the markup is read (Thunar writes
    // its own escapes, "&apos;" for one), in any order; a text element
    // that is empty counts as missing.
    static bool sameAction(const QString& first, const QString& second);

    const QString& text() const { return m_text; }

    // The text of the first action with that unique id; none when there is
    // none.
    std::optional<QString> action(const QString& uniqueId) const;
    // Puts the action (one <action> element's text) in place of the first
    // one with the unique id, dropping any later ones with the same id; with
    // none, adds it on a line of its own before </actions> (into an empty
    // root "<actions/>", as its only content: "<actions>...</actions>").
    void put(const QString& uniqueId, const QString& actionText);
    // Removes every action with the unique id, each with the line feed after
    // it; false when there was none. A root put() opened for its action
    // alone closes again as it was written ("<actions/>").
    bool remove(const QString& uniqueId);
    // True when the text is the one created(marker, base) gives: a file
    // this class made that holds no action again.
    bool isCreatedEmpty(const QString& marker, const std::optional<QString>& base = std::nullopt) const;

private:
    // Character offsets of one <action> element, end exclusive.
    struct Span {
        qsizetype start = 0;
        qsizetype end = 0;
        QString uniqueId;
    };
    struct Layout {
        QList<Span> actions;
        // Where </actions> starts, or the self-closing root's whole tag.
        qsizetype rootEndStart = 0;
        qsizetype rootEndEnd = 0;
        // The root's opening tag (the whole tag when it closes itself).
        qsizetype rootStart = 0;
        qsizetype rootStartEnd = 0;
        bool selfClosingRoot = false;
    };

    explicit ThunarActionsFile(QString text, Layout layout);
    static std::optional<Layout> layOut(const QString& text);
    void reparse();

    QString m_text;
    Layout m_layout;
};
