// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// How a model install or compilation ended: success, or the message the
// model's record should show.
struct ModelOutcome {
    bool succeeded = true;
    QString message;

    static ModelOutcome success() { return {}; }
    static ModelOutcome failure(const QString& message) { return { false, message }; }
};
