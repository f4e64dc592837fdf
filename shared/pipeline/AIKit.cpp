// SPDX-License-Identifier: GPL-3.0-or-later
#include "AIKit.h"

#include "catalogue/ModelCompiler.h"

ModelOutcome AIKit::compileModel(const QString& key, const QString& modelsDir)
{
    return ModelCompiler::compileModel(key, modelsDir);
}
