// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "interface/state/OptionalObservedObject.h"
#include "interface/state/OptionalStateObject.h"
#include "interface/state/OptionalWrapper.h"
#include "support/SandboxTest.h"

namespace
{

// An observable object with one published field.
class Counter final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)

public:
    int count() const { return m_count; }
    void setCount(int count)
    {
        m_count = count;
        emit countChanged();
    }

signals:
    void countChanged();

private:
    int m_count = 0;
};

// A view that counts its renderings.
class CountingView final : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

} // namespace

class OptionalWrapperTest : public SandboxTest
{
};

// The box re-announces its object's changes; after a replacement only the
// new object reaches it; an absent object announces once and ends it.
TEST_F(OptionalWrapperTest, TheBoxFollowsExactlyTheObjectItHolds)
{
    auto a = std::make_shared<Counter>();
    auto b = std::make_shared<Counter>();
    OptionalWrapper<Counter> box(a);
    QSignalSpy announced(&box, &OptionalWrapperBase::objectWillChange);

    a->setCount(1);
    EXPECT_EQ(announced.size(), 1);
    box.setOptionalObject(b);
    EXPECT_EQ(announced.size(), 2);
    EXPECT_EQ(box.optionalObject(), b);
    a->setCount(2);
    EXPECT_EQ(announced.size(), 2);
    b->setCount(3);
    EXPECT_EQ(announced.size(), 3);
    // The same object again still announces, and keeps one subscription.
    box.setOptionalObject(b);
    b->setCount(4);
    EXPECT_EQ(announced.size(), 5);

    box.setOptionalObject(nullptr);
    EXPECT_EQ(announced.size(), 6);
    b->setCount(5);
    EXPECT_EQ(announced.size(), 6);

    // An object that outlives its box announces on without it.
    {
        OptionalWrapper<Counter> shortLived(a);
    }
    a->setCount(6);
    EXPECT_EQ(a.use_count(), 1);
}

// Bindings reach the box's current object: none reads absent and ignores
// writes; writing absent changes nothing.
TEST_F(OptionalWrapperTest, BindingsReachTheCurrentObject)
{
    CountingView view;
    OptionalObservedObject<Counter> observed(&view, nullptr);
    const auto count = observed.projectedValue().member(&Counter::count, &Counter::setCount);
    EXPECT_EQ(count.get(), std::nullopt);
    count.set(7);
    EXPECT_EQ(observed.wrappedValue(), nullptr);

    auto counter = std::make_shared<Counter>();
    observed.setWrappedValue(counter);
    EXPECT_EQ(count.get(), 0);
    count.set(7);
    EXPECT_EQ(counter->count(), 7);
    count.set(std::nullopt);
    EXPECT_EQ(counter->count(), 7);
    EXPECT_EQ(count.get(), 7);
}

// The owning view renders again when the object changes and when it is
// replaced.
TEST_F(OptionalWrapperTest, TheOwningViewRendersOnChanges)
{
    CountingView view;
    auto counter = std::make_shared<Counter>();
    OptionalObservedObject<Counter> observed(&view, counter);
    view.resize(40, 40);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(waitUntil([&view] { return view.paints > 0; }));

    const int before = view.paints;
    counter->setCount(1);
    EXPECT_TRUE(waitUntil([&view, before] { return view.paints > before; }));
    const int replaced = view.paints;
    observed.setWrappedValue(nullptr);
    EXPECT_TRUE(waitUntil([&view, replaced] { return view.paints > replaced; }));
}

// The state object's function runs once, on first use, and its box stays.
TEST_F(OptionalWrapperTest, TheStateObjectMakesItsObjectOnce)
{
    CountingView view;
    int made = 0;
    auto counter = std::make_shared<Counter>();
    OptionalStateObject<Counter> state(&view, [&made, counter] {
        ++made;
        return counter;
    });
    EXPECT_EQ(made, 0);
    EXPECT_EQ(state.wrappedValue(), counter);
    const auto box = state.projectedValue().objectWrapper;
    state.setWrappedValue(nullptr);
    state.setWrappedValue(counter);
    EXPECT_EQ(state.projectedValue().objectWrapper, box);
    EXPECT_EQ(made, 1);
    QSignalSpy announced(box.get(), &OptionalWrapperBase::objectWillChange);
    state.projectedValue().member(&Counter::count, &Counter::setCount).set(3);
    EXPECT_EQ(counter->count(), 3);
    EXPECT_EQ(announced.size(), 1);
}

#include "OptionalWrapperTest.moc"
