// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <utility>

#include <QList>
#include <QString>
#include <QVariantMap>

// Keys of a PDF renderer's document information and of a page's
// information: the names the PDF file format gives those entries.
namespace PdfInfoKeys
{

// Document information: text values.
inline constexpr QLatin1String title { "Title" };
inline constexpr QLatin1String author { "Author" };
inline constexpr QLatin1String subject { "Subject" };
inline constexpr QLatin1String keywords { "Keywords" };
inline constexpr QLatin1String creator { "Creator" };

// Page information: the page's media box, a QRectF in points.
inline constexpr QLatin1String mediaBox { "MediaBox" };

// The document information entries a PDF written here carries (the five
// text entries above, values as text), in the order of the map. Every other
// entry, encryption and passwords among them, cannot be written: each prints
// one diagnostic line naming its key and is left out.
QList<std::pair<QString, QString>> documentEntries(const QVariantMap& documentInfo);

} // namespace PdfInfoKeys
