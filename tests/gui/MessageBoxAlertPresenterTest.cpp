// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "interface/dialogs/MessageBoxAlertPresenter.h"
#include "support/SandboxTest.h"

class MessageBoxAlertPresenterTest : public SandboxTest
{
};

TEST_F(MessageBoxAlertPresenterTest, SheetAnswersWithTheButtonPressed)
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    MessageBoxAlertPresenter presenter;
    std::optional<int> response;
    presenter.beginSheet({ AlertStyle::informational,
                             QString(),
                             QStringLiteral("Delete?"),
                             { QStringLiteral("OK"), QStringLiteral("Cancel") } },
        window.windowHandle(),
        [&response](int r) { response = r; });

    QMessageBox* box = window.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->informativeText(), QStringLiteral("Delete?"));
    const QList<QAbstractButton*> buttons = box->buttons();
    ASSERT_EQ(buttons.size(), 2);
    QAbstractButton* cancel = nullptr;
    for (QAbstractButton* b : buttons) {
        if (b->text() == QLatin1String("Cancel"))
            cancel = b;
    }
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    ASSERT_TRUE(waitUntil([&response] { return response.has_value(); }));
    EXPECT_EQ(*response, alertSecondButtonReturn);
}

namespace
{

enum class Dismissal {
    escapeKey,
    closeButton,
};

// Dismisses the box as a user would: Escape, or the window's close button
// (a close event). False when the box is still open afterwards.
bool dismiss(QMessageBox* box, Dismissal how)
{
    if (how == Dismissal::escapeKey) {
        QTest::keyClick(box, Qt::Key_Escape);
    } else {
        box->close();
    }
    return !box->isVisible();
}

struct DismissCase {
    const char* name;
    QStringList buttons;
    Dismissal how;
    int expected;
};

const DismissCase dismissCases[] = {
    { "OK/Cancel, Escape",
        { QStringLiteral("OK"), QStringLiteral("Cancel") },
        Dismissal::escapeKey,
        alertSecondButtonReturn },
    { "OK/Cancel, close button",
        { QStringLiteral("OK"), QStringLiteral("Cancel") },
        Dismissal::closeButton,
        alertSecondButtonReturn },
    { "three buttons, Escape",
        { QStringLiteral("Upgrade"), QStringLiteral("Remind Me"), QStringLiteral("Later") },
        Dismissal::escapeKey,
        alertThirdButtonReturn },
    { "OK alone, close button", { QStringLiteral("OK") }, Dismissal::closeButton, alertFirstButtonReturn },
};

} // namespace

// The last button of a confirmation is its way out: Escape and the window's
// close button dismiss the alert and answer as that button.
TEST_F(MessageBoxAlertPresenterTest, EscapeAndCloseAnswerAsTheLastButton)
{
    for (const DismissCase& c : dismissCases) {
        SCOPED_TRACE(c.name);
        const AlertRequest request { AlertStyle::warning, QStringLiteral("Upgrade?"), QString(), c.buttons };
        MessageBoxAlertPresenter presenter;

        // Modal: dismissed from the box's own event loop; a box that stays
        // open is ended with its first button so the test never hangs.
        bool dismissedModal = false;
        QTimer::singleShot(0, [&dismissedModal, how = c.how] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            dismissedModal = dismiss(box, how);
            if (!dismissedModal)
                box->buttons().constFirst()->click();
        });
        const int modalResponse = presenter.runModal(request);
        EXPECT_TRUE(dismissedModal);
        EXPECT_EQ(modalResponse, c.expected);

        // Sheet on a window.
        QWidget window;
        window.resize(300, 200);
        window.show();
        std::optional<int> sheetResponse;
        presenter.beginSheet(request, window.windowHandle(), [&sheetResponse](int r) { sheetResponse = r; });
        auto* box = window.findChild<QMessageBox*>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(dismiss(box, c.how));
        ASSERT_TRUE(waitUntil([&sheetResponse] { return sheetResponse.has_value(); }, 1000));
        EXPECT_EQ(*sheetResponse, c.expected);
    }
}

// A modal alert belongs to the window that asked, the active one, and floats
// above the program's stay-on-top windows; when that window goes while the
// alert waits, the alert goes too and answers as dismissed.
TEST_F(MessageBoxAlertPresenterTest, ModalAlertBelongsToTheActiveWindow)
{
    auto* window = new QWidget;
    window->resize(300, 200);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    MessageBoxAlertPresenter presenter;
    bool belongs = false;
    bool floats = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        belongs = box->parentWidget() == window;
        floats = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        // A box of no window is ended with its last button.
        if (!belongs)
            box->buttons().constLast()->click();
        delete window;
    });
    const int response = presenter.runModal({ AlertStyle::warning,
        QStringLiteral("Delete?"),
        QString(),
        { QStringLiteral("OK"), QStringLiteral("Cancel") } });
    EXPECT_TRUE(belongs);
    EXPECT_TRUE(floats);
    EXPECT_EQ(response, alertSecondButtonReturn);
}
