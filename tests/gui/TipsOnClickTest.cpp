// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "foundation/text/MText.h"
#include "interface/widgets/TextView.h"
#include "interface/modifiers/TipsOnClickModifier.h"
#include "interface/modifiers/TipsPopover.h"
#include "support/SandboxTest.h"

namespace
{

// A click as the window system delivers it, so an open popup sees it first.
void clickThroughWindow(QWidget* target)
{
    QWidget* window = target->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, target->mapTo(window, target->rect().center()));
}

// A window with the tipped view and another widget beside it.
struct TipWindow {
    QWidget window;
    QPushButton* anchor = new QPushButton(QStringLiteral("Details"));
    QPushButton* other = new QPushButton(QStringLiteral("Other"));

    TipWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(anchor);
        // Far enough below that the popover does not cover it.
        layout->addStretch(1);
        layout->addWidget(other);
        window.resize(300, 300);
    }
    TipsOnClickModifier* tip() const { return anchor->findChild<TipsOnClickModifier*>(); }
    void show()
    {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

} // namespace

class TipsOnClickTest : public SandboxTest
{
};

// The hover hint; a click opens, a second click on the view closes, a click
// outside closes, and the view opens it again afterwards. Clicks come as the
// window system delivers them.
TEST_F(TipsOnClickTest, ClicksOpenAndClose)
{
    TipWindow w;
    ViewExt::tooltipOnClick(w.anchor, QStringLiteral("The details."), 180, 4, false);
    w.show();
    TipsOnClickModifier* tip = w.tip();
    ASSERT_TRUE(tip);
    EXPECT_EQ(w.anchor->toolTip(), MText::sysClickToViewDetails());
    EXPECT_FALSE(tip->isShow());

    clickThroughWindow(w.anchor);
    ASSERT_TRUE(tip->isShow());
    ASSERT_TRUE(tip->popover());
    EXPECT_TRUE(tip->popover()->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), tip->popover());
    // Below the view.
    EXPECT_GE(tip->popover()->y(), w.anchor->mapToGlobal(QPoint(0, w.anchor->height())).y());

    clickThroughWindow(w.anchor);
    EXPECT_FALSE(tip->isShow());
    EXPECT_FALSE(tip->popover());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    clickThroughWindow(w.anchor);
    ASSERT_TRUE(tip->isShow());
    ASSERT_FALSE(tip->popover()->geometry().contains(w.other->mapToGlobal(w.other->rect().center())));
    clickThroughWindow(w.other);
    EXPECT_FALSE(tip->isShow());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    clickThroughWindow(w.anchor);
    EXPECT_TRUE(tip->isShow());
    tip->setShow(false);
}

// The text tip: a column exactly maxWidth wide from the leading edge, every
// line shown; the copy button only when asked for, centred below the text.
TEST_F(TipsOnClickTest, TextTipLayout)
{
    for (const bool copy : { false, true }) {
        SCOPED_TRACE(copy);
        TipWindow w;
        ViewExt::tooltipOnClick(
            w.anchor, copy ? QStringLiteral("One") : QStringLiteral("word ").repeated(60), 180, 4, copy);
        w.show();
        QTest::mouseClick(w.anchor, Qt::LeftButton);
        TipsPopover* popover = w.tip()->popover();
        ASSERT_TRUE(popover);
        auto* text = popover->findChild<TextView*>(QStringLiteral("tipText"));
        ASSERT_TRUE(text);
        EXPECT_EQ(text->width(), 180);
        EXPECT_EQ(text->x(), 10);
        EXPECT_FALSE(text->isTruncated());
        EXPECT_EQ(text->height(), text->heightForWidth(180));
        auto* button = popover->findChild<QPushButton*>(QStringLiteral("tipCopyButton"));
        EXPECT_EQ(button != nullptr, copy);
        if (button) {
            EXPECT_EQ(button->text(), MText::sysCopy());
            const QPoint buttonCentre = button->mapTo(popover, button->rect().center());
            const QPoint textCentre = text->mapTo(popover, text->rect().center());
            EXPECT_NEAR(buttonCentre.x(), textCentre.x(), 1);
            EXPECT_GT(button->y(), text->geometry().bottom());
        }
        w.tip()->setShow(false);
    }
}

// Copy puts exactly the tip's text on the clipboard, on a later turn, and
// leaves the popover open; Return presses the button.
TEST_F(TipsOnClickTest, CopyPutsTheTextOnTheClipboard)
{
    auto before = std::make_unique<QMimeData>();
    before->setText(QStringLiteral("before"));
    m_clipboard->fill(std::move(before));
    TipWindow w;
    ViewExt::tooltipOnClick(w.anchor, QStringLiteral("Copied text"), 200, 0, true);
    w.show();
    QTest::mouseClick(w.anchor, Qt::LeftButton);
    TipsPopover* popover = w.tip()->popover();
    ASSERT_TRUE(popover);
    auto* button = popover->findChild<QPushButton*>(QStringLiteral("tipCopyButton"));
    ASSERT_TRUE(button);

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(m_clipboard->writes().empty());
    ASSERT_TRUE(waitUntil([this] { return m_clipboard->writes().size() == 1; }));
    EXPECT_EQ(m_clipboard->current()->text(), QStringLiteral("Copied text"));
    EXPECT_EQ(m_clipboard->current()->formats(), QStringList { QStringLiteral("text/plain") });
    EXPECT_TRUE(w.tip()->isShow());

    QTest::keyClick(popover, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return m_clipboard->writes().size() == 2; }));
    EXPECT_TRUE(w.tip()->isShow());
    w.tip()->setShow(false);
}

// Content of any kind, which can close its own popover through the binding.
TEST_F(TipsOnClickTest, ContentClosesItsOwnPopover)
{
    TipWindow w;
    int built = 0;
    ViewExt::tooltipOnClick(w.anchor, [&built](TipsOnClickModifier& isShow) {
        ++built;
        auto* close = new QPushButton(QStringLiteral("Close"));
        close->setObjectName(QStringLiteral("closeTip"));
        QObject::connect(close, &QPushButton::clicked, close, [&isShow] { isShow.setShow(false); });
        return close;
    });
    w.show();
    QTest::mouseClick(w.anchor, Qt::LeftButton);
    ASSERT_TRUE(w.tip()->popover());
    QTest::mouseClick(w.tip()->popover()->findChild<QPushButton*>(QStringLiteral("closeTip")), Qt::LeftButton);
    EXPECT_FALSE(w.tip()->isShow());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // Built anew for each opening.
    QTest::mouseClick(w.anchor, Qt::LeftButton);
    EXPECT_EQ(built, 2);
    w.tip()->setShow(false);
}
