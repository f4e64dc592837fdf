// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <utility>

#include <QByteArray>
#include <QList>
#include <QString>

// A PDF document without pages, for drawing that began none: cairo always
// writes at least one page.
namespace EmptyPdfDocument
{

// The document, with those document information entries (key, text).
QByteArray data(const QList<std::pair<QString, QString>>& documentEntries);

} // namespace EmptyPdfDocument
