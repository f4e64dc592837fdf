// SPDX-License-Identifier: GPL-3.0-or-later
#include "DocumentPicker.h"

#include <utility>

#include "foundation/system/FilePanelPresenter.h"

// Turns a change of one flag into a modal file panel and a callback. setIsPresented stores the
// flag, emits the signal and calls onPresentedChanged, which waits in the panel, clears the flag
// through setIsPresented and then reports the result. That nested call finds the flag false and
// opens nothing.
DocumentPicker::DocumentPicker(QStringList documentTypes,
    std::function<void()> onCancel,
    std::function<void(const QList<Url>&)> onDocumentsPicked,
    QWidget* parent)
    : QWidget(parent)
    , m_documentTypes(std::move(documentTypes))
    , m_onCancel(std::move(onCancel))
    , m_onDocumentsPicked(std::move(onDocumentsPicked))
{
    setFixedSize(0, 0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DocumentPicker::setIsPresented(bool presented)
{
    if (m_isPresented == presented)
        return;
    m_isPresented = presented;
    // A slot that clears the flag here keeps the panel from opening, because onPresentedChanged
    // reads the flag again.
    emit isPresentedChanged(presented);
    onPresentedChanged();
}

void DocumentPicker::onPresentedChanged()
{
    if (!m_isPresented)
        return;
    OpenPanelRequest request;
    request.canChooseFiles = true;
    request.canChooseDirectories = true;
    request.allowedContentTypes = m_documentTypes;
    request.resolvesAliases = true;
    const OpenPanelResult result = Panels::presenter()->runOpenPanel(request);
    // The flag is down before either callback runs.
    setIsPresented(false);
    if (result.response == panelResponseOK) {
        if (m_onDocumentsPicked)
            m_onDocumentsPicked(result.urls);
    } else if (m_onCancel) {
        m_onCancel();
    }
}
