// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopEntry.h"

#include <algorithm>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "foundation/system/XdgDirs.h"

namespace
{

// The escapes of string values: \s \n \t \r \\; other backslashes stay.
QString unescapeValue(const QString& raw)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        // A backslash at the very end has nothing to escape and is kept; the size check also keeps
        // the at(++i) below in range.
        if (c != QLatin1Char('\\') || i + 1 == raw.size()) {
            out += c;
            continue;
        }
        const QChar next = raw.at(++i);
        switch (next.unicode()) {
        case 's':
            out += QLatin1Char(' ');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case '\\':
            out += QLatin1Char('\\');
            break;
        default:
            // Both characters stay, so a sequence such as \" or \$ in Exec reaches tokenize()
            // intact and is resolved there.
            out += c;
            out += next;
            break;
        }
    }
    return out;
}

// Empty parts are skipped because lists usually end in a semicolon: "GNOME;KDE;" gives two names,
// not three.
QStringList splitList(const QString& value) { return value.split(QLatin1Char(';'), Qt::SkipEmptyParts); }

// One argument of Exec before its field codes are expanded. quoted is set when any part of it
// stood in quotes; command() then does not treat it as a standalone %F, %U or %i.
struct Token {
    QString text;
    bool quoted = false;
};

// Splits Exec into arguments: blanks separate them; inside double quotes a
// backslash escapes ", `, $ and itself. None on an unterminated quote.
std::optional<QList<Token>> tokenize(const QString& exec)
{
    QList<Token> tokens;
    Token current;
    bool inToken = false;
    bool inQuotes = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                inQuotes = false;
            } else if (c == QLatin1Char('\\') && i + 1 < exec.size()
                && QStringLiteral("\"`$\\").contains(exec.at(i + 1))) {
                // The backslash is dropped and the next character taken literally, so an escaped
                // quote does not end the quoted part.
                current.text += exec.at(++i);
            } else {
                current.text += c;
            }
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            // Only the first blank of a run ends a token. The exchange also clears the text and
            // the quoted flag for the next one.
            if (inToken)
                tokens.append(std::exchange(current, Token()));
            inToken = false;
        } else if (c == QLatin1Char('"')) {
            // A quote continues a token already begun: a"b c"d becomes the single argument ab cd.
            inQuotes = true;
            inToken = true;
            current.quoted = true;
        } else {
            current.text += c;
            inToken = true;
        }
    }
    if (inQuotes)
        return std::nullopt;
    // The last token has no blank after it to end it.
    if (inToken)
        tokens.append(current);
    return tokens;
}

} // namespace

std::optional<DesktopEntry> DesktopEntry::load(const QString& filePath)
{
    return load(filePath, QStringLiteral("Desktop Entry"));
}

std::optional<DesktopEntry> DesktopEntry::load(const QString& filePath, const QString& group)
{
    const QString header = QLatin1Char('[') + group + QLatin1Char(']');
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    DesktopEntry entry;
    entry.m_filePath = QFileInfo(filePath).absoluteFilePath();
    bool inMainGroup = false;
    bool sawMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // The whole line must match, and any other group header ends the reading of keys until
            // the wanted one comes again.
            inMainGroup = line == header;
            sawMainGroup = sawMainGroup || inMainGroup;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // No equals sign gives -1 and an empty key gives 0; both kinds of line are skipped.
        if (!inMainGroup || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        // The first value of a repeated key wins.
        if (!entry.m_values.contains(key))
            entry.m_values.insert(key, line.mid(eq + 1).trimmed());
    }
    // Tells a missing group from one that is present but empty, which still yields an entry.
    if (!sawMainGroup)
        return std::nullopt;
    return entry;
}

std::optional<DesktopEntry> DesktopEntry::find(const QString& id)
{
    // A slash would make the id a path leading out of the folder being searched.
    if (id.isEmpty() || id.contains(QLatin1Char('/')))
        return std::nullopt;
    const QStringList folders = applicationFolders();
    for (const QString& folder : folders) {
        const QString path = folder + QLatin1Char('/') + id + QStringLiteral(".desktop");
        if (!QFileInfo(path).isFile())
            continue;
        auto entry = load(path);
        // The search ends here instead of going on to later folders, so a Hidden entry in the
        // user's folder masks a system-wide one of the same id.
        if (!entry || entry->isHidden())
            return std::nullopt;
        return entry;
    }
    return std::nullopt;
}

QStringList DesktopEntry::applicationFolders()
{
    // The user's folder comes first, and find() takes the first match, so the order decides which
    // entry wins.
    QStringList folders { XdgDirs::dataHome() + QStringLiteral("/applications") };
    folders.append(XdgDirs::dataDirsApplicationFolders());
    return folders;
}

QStringList DesktopEntry::currentDesktops()
{
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

// The map holds raw text, and escapes are resolved at each read. A missing key gives an empty raw
// string and so an empty result.
QString DesktopEntry::value(const QString& key) const { return unescapeValue(m_values.value(key)); }

bool DesktopEntry::isHidden() const { return value(QStringLiteral("Hidden")) == QLatin1String("true"); }

bool DesktopEntry::isShownIn(const QStringList& desktops) const
{
    const QStringList only = splitList(value(QStringLiteral("OnlyShowIn")));
    const QStringList never = splitList(value(QStringLiteral("NotShowIn")));
    const auto named = [&desktops](const QStringList& list) {
        return std::any_of(desktops.begin(), desktops.end(), [&list](const QString& d) { return list.contains(d); });
    };
    // An empty OnlyShowIn sets no limit. With desktops ubuntu and GNOME, "OnlyShowIn=GNOME;"
    // passes since one match is enough; with no desktops known, a filled OnlyShowIn hides the
    // entry.
    if (!only.isEmpty() && !named(only))
        return false;
    return !named(never);
}

std::optional<QStringList> DesktopEntry::command(const QStringList& arguments) const
{
    // Two layers of escapes apply in turn: value() resolves the string escapes first, then
    // tokenize() those inside quotes. A quoted \\$ in the file becomes \$ and then a plain $.
    const auto tokens = tokenize(value(QStringLiteral("Exec")));
    if (!tokens || tokens->isEmpty())
        return std::nullopt;
    QStringList out;
    bool usedArguments = false;
    for (const Token& token : *tokens) {
        const QString& t = token.text;
        // Only a token that is exactly this code can turn into several arguments, or into none
        // when the list is empty.
        if (!token.quoted && (t == QLatin1String("%F") || t == QLatin1String("%U"))) {
            out += arguments;
            usedArguments = true;
            continue;
        }
        // Gives two separate arguments, or none at all without an icon, so that --icon is not left
        // without its value.
        if (!token.quoted && t == QLatin1String("%i")) {
            if (!icon().isEmpty())
                out << QStringLiteral("--icon") << icon();
            continue;
        }
        QString expanded;
        // Stays true while the token has shown no literal character. A token %f without arguments
        // then disappears instead of passing an empty argument to the program.
        bool onlyCodes = true;
        for (qsizetype i = 0; i < t.size(); ++i) {
            // A percent sign at the end has no code after it and is kept as text.
            if (t.at(i) != QLatin1Char('%') || i + 1 == t.size()) {
                expanded += t.at(i);
                onlyCodes = false;
                continue;
            }
            // Steps over the code letter, so each pair is read once: 50%% becomes 50%. Inserted
            // text is not scanned again, and a percent sign in a file name stays as it is.
            const QChar code = t.at(++i);
            if (code == QLatin1Char('%')) {
                expanded += QLatin1Char('%');
                onlyCodes = false;
            } else if (code == QLatin1Char('f') || code == QLatin1Char('u')) {
                if (!arguments.isEmpty())
                    expanded += arguments.first();
                usedArguments = true;
            } else if (code == QLatin1Char('c')) {
                expanded += name();
            } else if (code == QLatin1Char('k')) {
                expanded += m_filePath;
            }
        }
        if (!expanded.isEmpty() || !onlyCodes)
            out.append(expanded);
    }
    // With "viewer --new" and the argument a.txt, the result is viewer --new a.txt.
    if (!usedArguments)
        out += arguments;
    // The first element is the program to start, so it must exist and not be empty.
    if (out.isEmpty() || out.first().isEmpty())
        return std::nullopt;
    return out;
}
