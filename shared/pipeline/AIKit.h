// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "catalogue/ModelOutcome.h"

// The model runner. Static operations only; it keeps no state between calls.
class AIKit final
{
public:
    AIKit() = delete;

    // Compiles "<key>.mlmodel" in modelsDir into the folder "<key>.mlmodelc"
    // beside it and removes the source (ModelCompiler::compileModel: logs,
    // error report and outcome). Callers pass the shared models folder.
    static ModelOutcome compileModel(const QString& key, const QString& modelsDir);
};
