// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <utility>

#include <QMetaType>
#include <QString>

#include "foundation/url/Url.h"
#include "pipeline/ImgProcessState.h"

class ImgTaskVM;

// A change of one row, made where the work happens and applied to the list
// on the main thread: the state, then the message, the result, the file the
// next step reads and the size warning where given; what is not given stays
// as it is.
struct ImgTaskUpdate {
    ImgTaskUpdate() = default;
    // A change of the state alone.
    ImgTaskUpdate(QString rowId, ImgProcessState rowState)
        : id(std::move(rowId))
        , state(rowState)
    {
    }

    QString id;
    ImgProcessState state = ImgProcessState::inited;
    std::optional<QString> errorMsg;
    std::optional<Url> resultURL;
    std::optional<Url> actionURL;
    std::optional<bool> dimWarn;

    void applyTo(ImgTaskVM& row) const;
};

Q_DECLARE_METATYPE(ImgTaskUpdate)
