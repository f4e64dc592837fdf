// SPDX-License-Identifier: GPL-3.0-or-later
#include "SampleFileRotationDelegate.h"

#include "foundation/system/DiagnosticPrint.h"

namespace
{

// Prints the log sink's rotation notices as quoted strings, with both notifications building their
// text and passing it through this one helper.
void printQuoted(const QString& text)
{
    QString escaped = text;
    // Backslashes must be doubled first, or those added before quotes would be doubled as well.
    // The text a"b becomes a\"b.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    DiagnosticPrint::line(QLatin1Char('"') + escaped + QLatin1Char('"'));
}

} // namespace

void SampleFileRotationDelegate::didArchiveFileURL(const Url& source, const Url& archive) const
{
    printQuoted(QStringLiteral("didArchiveFileURL: ") + source.absoluteString() + QStringLiteral(", toFileURL: ")
        + archive.absoluteString());
}

void SampleFileRotationDelegate::didRemoveArchivedFileURL(const Url& archive) const
{
    printQuoted(QStringLiteral("didRemoveArchivedFileURL: ") + archive.absoluteString());
}
