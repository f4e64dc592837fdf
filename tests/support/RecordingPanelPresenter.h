// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "foundation/system/FilePanelPresenter.h"

// Records every panel and answers at once with the answer set for its kind
// (Cancel unless set).
class RecordingPanelPresenter final : public FilePanelPresenter
{
public:
    OpenPanelResult runOpenPanel(const OpenPanelRequest& request) override;
    void beginSavePanel(
        const SavePanelRequest& request, std::function<void(int, std::optional<Url>)> completion) override;

    const std::vector<OpenPanelRequest>& openRequests() const { return m_openRequests; }
    const std::vector<SavePanelRequest>& saveRequests() const { return m_saveRequests; }

    // The answer is not used up: each later open panel gets it until another is set.
    void setOpenAnswer(OpenPanelResult answer) { m_openAnswer = std::move(answer); }
    // The two values are stored as given, without a check that they agree, so a test that sets a
    // URL together with Cancel has both passed on.
    void setSaveAnswer(int response, std::optional<Url> url)
    {
        m_saveResponse = response;
        m_saveUrl = std::move(url);
    }

private:
    std::vector<OpenPanelRequest> m_openRequests;
    std::vector<SavePanelRequest> m_saveRequests;
    OpenPanelResult m_openAnswer;
    int m_saveResponse = panelResponseCancel;
    // Each completion gets a copy, so the same URL serves repeated save panels.
    std::optional<Url> m_saveUrl;
};
