// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include <QString>

// The name and shape of one model input or output. A dimension of -1 is free:
// the model takes any size there.
struct TensorSpec {
    QString name;
    std::vector<int> shape;

    friend bool operator==(const TensorSpec& a, const TensorSpec& b) = default;
};
