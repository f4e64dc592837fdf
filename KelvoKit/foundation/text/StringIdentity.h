// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace StringExt
{

// An integer identity of the text, computed from its characters alone, so
// the same text has the same id in every run and on every machine. Different
// texts may share an id.
qint64 id(const QString& text);

} // namespace StringExt
