// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "foundation/text/SpelledNumber.h"

// The spelling of positive whole numbers in each language, for
// SpelledNumber::spell, which adds zero and the sign.
namespace SpelledNumberLanguages
{

using Agreement = SpelledNumber::Agreement;

QString german(quint64 n, Agreement agreement);
QString dutch(quint64 n, Agreement agreement);
QString swedish(quint64 n, Agreement agreement);
QString norwegian(quint64 n, Agreement agreement);
QString finnish(quint64 n);
QString turkish(quint64 n);
QString indonesian(quint64 n);

QString french(quint64 n, Agreement agreement);
QString spanish(quint64 n, Agreement agreement);
QString italian(quint64 n, Agreement agreement);
QString portuguese(quint64 n, Agreement agreement);

QString polish(quint64 n, Agreement agreement);
QString ukrainian(quint64 n, Agreement agreement);

QString japanese(quint64 n);
QString chinese(quint64 n, bool traditional, Agreement agreement);
QString korean(quint64 n, Agreement agreement);
QString thai(quint64 n);
QString vietnamese(quint64 n);

} // namespace SpelledNumberLanguages
