// SPDX-License-Identifier: GPL-3.0-or-later
#include "EmptyPdfDocument.h"

#include <QList>

namespace EmptyPdfDocument
{

namespace
{

    // A PDF text string: UTF-16BE with its byte-order mark, in hex, so that no
    // character needs escaping.
    QByteArray textString(const QString& text)
    {
        // The leading bytes FE FF are the byte-order mark, and each UTF-16 unit follows high byte
        // first: "A" becomes <FEFF0041>. A character outside the basic plane takes two units, as
        // UTF-16 requires.
        QByteArray bytes("\xfe\xff");
        for (const QChar c : text) {
            bytes += char(c.unicode() >> 8);
            bytes += char(c.unicode() & 0xff);
        }
        return '<' + bytes.toHex().toUpper() + '>';
    }

} // namespace

QByteArray data(const QList<std::pair<QString, QString>>& documentEntries)
{
    QByteArray info("<<");
    // Only the value is encoded. The key goes in as it stands, so it must already be a valid PDF
    // name without spaces or delimiters.
    for (const auto& [key, value] : documentEntries)
        info += " /" + key.toLatin1() + ' ' + textString(value);
    info += " >>";
    // Position fixes the object number: index 0 is object 1. The catalog's "2 0 R" and the
    // trailer's /Root and /Info depend on this order.
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [ ] /Count 0 >>",
        info,
    };

    QByteArray pdf("%PDF-1.5\n%\xe2\xe3\xcf\xd3\n");
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so it points at the object's first byte.
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // A cross-reference entry must be exactly 20 bytes, hence the zero padding to ten digits and
    // the space before the newline.
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R /Info 3 0 R >>\n";
    pdf += "startxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace EmptyPdfDocument
