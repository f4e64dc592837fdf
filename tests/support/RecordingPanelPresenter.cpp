// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/RecordingPanelPresenter.h"

// Each request is stored before its answer is given, and both kinds answer before the call
// returns.
OpenPanelResult RecordingPanelPresenter::runOpenPanel(const OpenPanelRequest& request)
{
    m_openRequests.push_back(request);
    return m_openAnswer;
}

void RecordingPanelPresenter::beginSavePanel(
    const SavePanelRequest& request, std::function<void(int, std::optional<Url>)> completion)
{
    m_saveRequests.push_back(request);
    // A completion that looks at saveRequests() already finds its own request there.
    if (completion)
        completion(m_saveResponse, m_saveUrl);
}
