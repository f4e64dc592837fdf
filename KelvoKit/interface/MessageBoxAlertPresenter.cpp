// SPDX-License-Identifier: GPL-3.0-or-later
#include "MessageBoxAlertPresenter.h"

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
QMessageBox* makeBox(const AlertRequest& request, QWidget* parent)
{
    auto* box = new QMessageBox(parent);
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

int MessageBoxAlertPresenter::runModal(const AlertRequest& request)
{
    std::unique_ptr<QMessageBox> box(makeBox(request, nullptr));
    box->exec();
    return responseOf(box.get());
}

void MessageBoxAlertPresenter::beginSheet(
    const AlertRequest& request, QWindow* window, std::function<void(int)> completion)
{
    QMessageBox* box = makeBox(request, widgetFor(window));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(box->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    QObject::connect(box, &QMessageBox::finished, box, [box, completion = std::move(completion)] {
        if (completion)
            completion(responseOf(box));
    });
    box->open();
}

QWindow* MessageBoxAlertPresenter::keyWindow() const { return QGuiApplication::focusWindow(); }
