// SPDX-License-Identifier: GPL-3.0-or-later
#include "MViewModel.h"

#include <QCoreApplication>

MViewModel& MViewModel::shared()
{
    // Never destroyed: views may still read it while the program ends.
    static MViewModel* const instance = [] {
        auto* model = new MViewModel();
        if (QCoreApplication* app = QCoreApplication::instance())
            model->moveToThread(app->thread());
        return model;
    }();
    return *instance;
}

void MViewModel::setIsTextFieldFocused(bool focused)
{
    if (m_isTextFieldFocused == focused)
        return;
    m_isTextFieldFocused = focused;
    emit isTextFieldFocusedChanged(focused);
}
