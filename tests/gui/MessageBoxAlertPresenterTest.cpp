// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include "interface/MessageBoxAlertPresenter.h"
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
