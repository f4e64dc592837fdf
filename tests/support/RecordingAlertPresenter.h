// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <mutex>
#include <vector>

#include "foundation/system/AlertPresenter.h"

// Records every alert and answers at once with a chosen response.
class RecordingAlertPresenter final : public AlertPresenter
{
public:
    struct Shown {
        AlertRequest request;
        bool sheet = false;
        QWindow* window = nullptr;
    };

    int runModal(const AlertRequest& request) override;
    void beginSheet(const AlertRequest& request, QWindow* window, std::function<void(int)> completion) override;
    QWindow* keyWindow() const override { return m_keyWindow; }

    std::vector<Shown> shown() const;
    // The response the next alerts get (the first button unless set).
    void setResponse(int response) { m_response = response; }
    void setKeyWindow(QWindow* window) { m_keyWindow = window; }

private:
    mutable std::mutex m_mutex;
    std::vector<Shown> m_shown;
    int m_response = alertFirstButtonReturn;
    QWindow* m_keyWindow = nullptr;
};
