// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QColor>
#include <QString>

#include "foundation/url/Url.h"
#include "pipeline/ImgProcessState.h"

class GlobalViewModel;
class Sandbox;

// Pictures for image rows, and rows brought into a state as a task would.
namespace TaskRows
{

// A picture of one colour, written in the format the name's extension says.
Url writeSolid(const Sandbox& sandbox, const QString& name, int width, int height, const QColor& color);
// A photo-like picture (PhotoImage), the same for the same arguments.
Url writePhoto(const Sandbox& sandbox, const QString& name, int width, int height, unsigned seed = 7);
// Puts the row of that id into the state, with the message and result, as
// the list's change from a task does.
void change(GlobalViewModel& state,
    const QString& id,
    ImgProcessState value,
    const QString& message = {},
    const std::optional<Url>& result = std::nullopt);

} // namespace TaskRows
