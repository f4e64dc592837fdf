// SPDX-License-Identifier: GPL-3.0-or-later
// Every translated string table against the English one, for the library's
// bundle and the program's resources: whatever <language>.lproj folders the
// source tree holds.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "foundation/text/LibraryBundle.h"
#include "settings/MLang.h"
#include "support/SandboxTest.h"

namespace
{

// The placeholders of text, sorted (a translation may reorder them): printf
// style ("%@", "%lld", "%d", "%1$@") and numbered ("%1", "%2").
QStringList placeholders(const QString& text)
{
    // The first alternative takes an optional position and length, so "%1$@" and "%lld" are each
    // one match. "%1" has no "$" or type letter and falls to the second. "%%" counts too, so a
    // translation must keep an escaped percent sign.
    static const QRegularExpression pattern(QStringLiteral(R"(%(?:\d+\$)?(?:ll|l|h)?[@dDiuUxXoOfFeEgGcsSp]|%\d+|%%)"));
    QStringList found;
    for (const QRegularExpressionMatch& match : pattern.globalMatch(text))
        found << match.captured();
    // "%2 von %1" and "%1 of %2" both become "%1", "%2". Repeats are kept, so a placeholder used
    // twice must also appear twice in the translation.
    found.sort();
    return found;
}

// The symbols each line starts with ("•", "⚠", "→"), line by line; opening
// quotes, brackets and Spanish "¿" and "¡" are left out, as languages write
// them differently.
QStringList leadingSymbols(const QString& text)
{
    QStringList symbols;
    for (const QString& line : text.split(u'\n')) {
        QString lead;
        // Collects symbols up to the first other character: "• one" gives "•", as the space ends
        // the run.
        for (const QChar c : line.trimmed()) {
            const QChar::Category category = c.category();
            const bool symbol = category == QChar::Symbol_Math || category == QChar::Symbol_Currency
                || category == QChar::Symbol_Modifier || category == QChar::Symbol_Other
                || category == QChar::Punctuation_Other || category == QChar::Punctuation_Dash;
            // "%" is in the category Punctuation_Other, so without this exception a line that
            // opens with a placeholder would count as starting with a symbol.
            if (!symbol || c == u'%' || c == u'¿' || c == u'¡')
                break;
            lead += c;
        }
        // Lines without a symbol leave no entry, so only the sequence of symbols is compared, not
        // which line each stands on.
        if (!lead.isEmpty())
            symbols << lead;
    }
    return symbols;
}

// The table of one language under root.
std::optional<QJsonObject> readTable(const QString& root, const QString& language, QStringList& problems)
{
    QFile file(root + u'/' + language + QStringLiteral(".lproj/Localizable.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        // A failure is told twice: the empty result makes the caller skip the table, and the added
        // line says why.
        problems << language + QStringLiteral(": no table");
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    // Text that does not parse gives a null document, which is no object either, so this one check
    // covers broken JSON and a top-level array.
    if (!document.isObject()) {
        problems << language + QStringLiteral(": not a JSON object");
        return std::nullopt;
    }
    return document.object();
}

// What is wrong with the tables under root, one line per fault.
QStringList tableProblems(const QString& root)
{
    QStringList problems;
    const auto english = readTable(root, QStringLiteral("en"), problems);
    // Without the English table there is nothing to compare with, so its own fault is the only
    // line returned.
    if (!english)
        return problems;
    // The list includes en.lproj itself. Compared with itself it can only fail the checks for
    // non-text and empty values, which is how those faults in the English table are found.
    const QStringList folders = QDir(root).entryList({ QStringLiteral("*.lproj") }, QDir::Dirs, QDir::Name);
    for (const QString& folder : folders) {
        // ".lproj" has 6 characters: "xx.lproj" gives "xx".
        const QString language = folder.chopped(6);
        const auto table = readTable(root, language, problems);
        if (!table)
            continue;
        for (auto entry = table->begin(); entry != table->end(); ++entry) {
            const QString where = language + QStringLiteral(" ") + entry.key();
            if (!entry.value().isString()) {
                problems << where + QStringLiteral(": not a text");
                continue;
            }
            const QString text = entry.value().toString();
            // No continue here: an empty text still goes through the checks below, so it can also
            // be reported for a lost placeholder.
            if (text.trimmed().isEmpty())
                problems << where + QStringLiteral(": empty");
            if (!english->contains(entry.key())) {
                problems << where + QStringLiteral(": not in the English table");
                continue;
            }
            const QString source = english->value(entry.key()).toString();
            if (placeholders(text) != placeholders(source)) {
                problems << where + QStringLiteral(": placeholders ") + placeholders(text).join(u' ')
                        + QStringLiteral(" instead of ") + placeholders(source).join(u' ');
            }
            if (leadingSymbols(text) != leadingSymbols(source)) {
                problems << where + QStringLiteral(": leading symbols ") + leadingSymbols(text).join(u' ')
                        + QStringLiteral(" instead of ") + leadingSymbols(source).join(u' ');
            }
        }
        // The loop above sees only keys the translation has; this one goes the other way and finds
        // those it lacks.
        for (auto entry = english->begin(); entry != english->end(); ++entry) {
            if (!table->contains(entry.key()))
                problems << language + QStringLiteral(" lacks ") + entry.key();
        }
    }
    return problems;
}

const QString libraryTables = QStringLiteral(LUMVANE_SOURCE_DIR "/KelvoKit/resources/KelvoKit_KelvoKit.bundle");
const QString programTables = QStringLiteral(LUMVANE_SOURCE_DIR "/resources");

} // namespace

class StringTablesTest : public SandboxTest
{
};

TEST_F(StringTablesTest, EveryTableMatchesTheEnglishOne)
{
    for (const QString& root : { libraryTables, programTables }) {
        SCOPED_TRACE(root.toStdString());
        // Two folders are the least that compares anything: with English alone, the check would
        // pass by comparing the table with itself.
        EXPECT_GE(QDir(root).entryList({ QStringLiteral("*.lproj") }, QDir::Dirs).size(), 2);
        const QStringList problems = tableProblems(root);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    }
}

TEST_F(StringTablesTest, CheckFindsEachKindOfFault)
{
    // Each key is there for one check: sysB is reordered in the translation and must pass, while
    // sysG is left out of it and must be reported.
    m_sandbox.writeFile(QStringLiteral("t/en.lproj/Localizable.json"), R"({
        "sysA": "Saved in %@", "sysB": "%1 of %2", "sysC": "• one\n• two", "sysD": "Done", "sysE": "%lld files",
        "sysG": "Gone"})");
    m_sandbox.writeFile(QStringLiteral("t/xx.lproj/Localizable.json"), R"({
        "sysA": "Gespeichert in", "sysB": "%2 von %1", "sysC": "• eins\nzwei", "sysD": " ",
        "sysE": "%d Dateien", "sysF": "extra"})");
    m_sandbox.writeFile(QStringLiteral("t/yy.lproj/Localizable.json"), "{ not json");
    // A language folder without a table file, for the "no table" line.
    m_sandbox.makeDir(QStringLiteral("t/zz.lproj"));
    QStringList problems = tableProblems(m_sandbox.path(QStringLiteral("t")));
    // Sorted to match the expected list, where "lacks" comes before the "sys" keys. The two spaces
    // in the sysA line are right: the translation has no placeholder, and an empty list joins to
    // nothing.
    problems.sort();
    const QStringList expected {
        QStringLiteral("xx lacks sysG"),
        QStringLiteral("xx sysA: placeholders  instead of %@"),
        QStringLiteral("xx sysC: leading symbols • instead of • •"),
        QStringLiteral("xx sysD: empty"),
        QStringLiteral("xx sysE: placeholders %d instead of %lld"),
        QStringLiteral("xx sysF: not in the English table"),
        QStringLiteral("yy: not a JSON object"),
        QStringLiteral("zz: no table"),
    };
    // Joined into one text, so a mismatch prints both lists in full.
    EXPECT_EQ(problems.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

// The build stages every library table beside the programs, and each offered
// language has one.
TEST_F(StringTablesTest, EveryOfferedLanguageHasALibraryTable)
{
    const QStringList staged = libraryBundle().localizations();
    for (const MLang lang : MLangs::allCases) {
        // This entry is skipped, so no table has to be named after it.
        if (lang == MLang::system)
            continue;
        EXPECT_TRUE(staged.contains(MLangs::rawValue(lang))) << MLangs::rawValue(lang).toStdString();
    }
}
