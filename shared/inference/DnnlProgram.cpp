// SPDX-License-Identifier: GPL-3.0-or-later
#include "DnnlProgram.h"

#include "inference/DnnlLowering.h"

// The DnnlLowering is a temporary that lives only for this call.
DnnlProgram DnnlProgram::lower(const OnnxGraphData& graph) { return DnnlLowering(graph).run(); }
