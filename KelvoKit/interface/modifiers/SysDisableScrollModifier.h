// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QWidget;

// Stops the user from scrolling any scroll area inside the content (the
// content itself included, when it is one) that exists when it is applied:
// their scroll bars go and wheel turns and scrolling keys (page up and down,
// home, end, arrows on the area itself) are dropped. Positions set by code
// still apply. The modifier lives as a child of the content. Main thread.
class SysDisableScrollModifier final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SysDisableScrollModifier)

public:
    // Applies the modifier and returns the content.
    static QWidget* apply(QWidget* content);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit SysDisableScrollModifier(QWidget* content);
};

namespace ViewExt
{

QWidget* sysDisableScroll(QWidget* view);

} // namespace ViewExt
