// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "foundation/system/AlertPresenter.h"

// Shows the library's alerts as message boxes: modal ones application-wide,
// sheets as window-modal boxes on their window.
class MessageBoxAlertPresenter final : public AlertPresenter
{
public:
    int runModal(const AlertRequest& request) override;
    void beginSheet(const AlertRequest& request, QWindow* window, std::function<void(int)> completion) override;
    QWindow* keyWindow() const override;
};
