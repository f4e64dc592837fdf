// SPDX-License-Identifier: GPL-3.0-or-later
#include "MessageBoxAlertPresenter.h"

#include <algorithm>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>
#include <QWindow>

namespace
{

QMessageBox::Icon iconFor(AlertStyle style)
{
    switch (style) {
    case AlertStyle::warning:
        return QMessageBox::Warning;
    case AlertStyle::critical:
        return QMessageBox::Critical;
    case AlertStyle::informational:
        break;
    }
    return QMessageBox::Information;
}

QWidget* widgetFor(QWindow* window)
{
    if (!window)
        return nullptr;
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWidget* widget : widgets) {
        if (widget->windowHandle() == window)
            return widget;
    }
    return nullptr;
}

// Builds the box; the buttons keep their order (one role for all, so the
// style does not regroup them), the first is the default and the last is the
// escape button: Escape and the window's close button answer as the last
// button, the Cancel or Later of a confirmation.
QMessageBox* makeBox(const AlertRequest& request, QWidget* parent, Qt::WindowModality modality)
{
    auto* box = new QMessageBox(parent);
    // The modality first: setting it makes the box's window flags anew.
    box->setWindowModality(modality);
    box->setWindowFlag(Qt::WindowStaysOnTopHint, request.floating);
    box->setIcon(iconFor(request.style));
    box->setText(request.messageText);
    box->setInformativeText(request.informativeText);
    for (qsizetype i = 0; i < request.buttons.size(); ++i) {
        QPushButton* button = box->addButton(request.buttons.at(i), QMessageBox::AcceptRole);
        button->setProperty("alertResponse", alertFirstButtonReturn + static_cast<int>(i));
        if (i == 0)
            box->setDefaultButton(button);
        if (i == request.buttons.size() - 1)
            box->setEscapeButton(button);
    }
    return box;
}

// A box closed by its window's close button reports no clicked button while
// it emits finished: it answers as its escape button.
int responseOf(const QMessageBox* box)
{
    const QAbstractButton* answered = box->clickedButton() ? box->clickedButton() : box->escapeButton();
    return answered ? answered->property("alertResponse").toInt() : alertFirstButtonReturn;
}

} // namespace

MessageBoxAlertPresenter::MessageBoxAlertPresenter()
{
    // A window that was just hidden and shown again (a change of its level)
    // may not be active yet when it asks.
    m_focusTracking = QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [this](QWindow* window) {
        if (window)
            m_lastActive = window;
    });
    m_lastActive = QGuiApplication::focusWindow();
}

MessageBoxAlertPresenter::~MessageBoxAlertPresenter() { QObject::disconnect(m_focusTracking); }

QWidget* MessageBoxAlertPresenter::askingWindow() const
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    if (m_lastActive && m_lastActive->isVisible())
        return widgetFor(m_lastActive);
    return nullptr;
}

int MessageBoxAlertPresenter::runModal(const AlertRequest& request)
{
    // Its window may go while the box waits (the program quits): the box
    // goes with it.
    const QPointer<QMessageBox> box(makeBox(request, askingWindow(), Qt::ApplicationModal));
    box->exec();
    // Gone unanswered: as dismissed, the last button.
    if (!box)
        return alertFirstButtonReturn + static_cast<int>(std::max<qsizetype>(request.buttons.size() - 1, 0));
    const int response = responseOf(box);
    delete box;
    return response;
}

void MessageBoxAlertPresenter::beginSheet(
    const AlertRequest& request, QWindow* window, std::function<void(int)> completion)
{
    QWidget* owner = widgetFor(window);
    QMessageBox* box = makeBox(request, owner ? owner : askingWindow(), owner ? Qt::WindowModal : Qt::ApplicationModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, box, [box, completion = std::move(completion)] {
        if (completion)
            completion(responseOf(box));
    });
    box->open();
}

QWindow* MessageBoxAlertPresenter::keyWindow() const { return QGuiApplication::focusWindow(); }
