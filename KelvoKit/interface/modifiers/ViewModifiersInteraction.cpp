// SPDX-License-Identifier: GPL-3.0-or-later
#include "ViewModifiers.h"

#include <memory>
#include <utility>

#include <QLabel>
#include <QVariantAnimation>

#include "interface/modifiers/AnimationCompletionObserverModifier.h"
#include "interface/theme/FitSystemFont.h"
#include "interface/widgets/FormLabelRow.h"
#include "interface/modifiers/MouseInsideModifier.h"
#include "interface/modifiers/OnAppearOnce.h"
#include "interface/modifiers/SizeReader.h"

namespace ViewModifiers
{

QWidget* easyClick(QWidget* view)
{
    view->clearMask();
    view->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    return view;
}

QWidget* cursor(QWidget* view, const QCursor& cursor)
{
    // Qt shows a widget's cursor while the pointer is over it and the one
    // of what lies below once it leaves: nothing to push or pop.
    view->setCursor(cursor);
    return view;
}

QWidget* whenHovered(QWidget* view, std::function<void(bool)> callback)
{
    new MouseInsideModifier(view, std::move(callback));
    return view;
}

QWidget* onAppearOnce(QWidget* view, std::function<void()> action)
{
    new OnAppearOnce(view, std::move(action));
    return view;
}

QVariantAnimation* onAnimationCompleted(QVariantAnimation* animation, std::function<void()> completion)
{
    auto observer
        = std::make_shared<AnimationCompletionObserverModifier<QVariant>>(animation->endValue(), std::move(completion));
    // Each written value is compared with the value the animation runs to.
    // The frame at the end of a forward run is that value, whatever rounding
    // Qt's start + (end - start) * 1 leaves in it (0.7 to 0.1 ends at
    // 0.09999999999999998): it is written as the end value itself.
    QObject::connect(
        animation, &QVariantAnimation::valueChanged, animation, [animation, observer](const QVariant& value) {
            observer->observe(animation->endValue());
            const bool atEnd = animation->direction() == QAbstractAnimation::Forward
                && animation->currentLoopTime() == animation->duration();
            observer->setAnimatableData(atEnd ? animation->endValue() : value);
        });
    return animation;
}

QWidget* readSize(QWidget* view, std::function<void(QSizeF)> onChange)
{
    new SizeReader(view, std::move(onChange));
    return view;
}

FormLabelRow* formLabel(QWidget* view, QWidget* label) { return new FormLabelRow(label, view); }

QLabel* fitSystemFont(QLabel* label, int lineLimit, double containerHeight)
{
    new FitSystemFont(label, lineLimit, containerHeight);
    return label;
}

} // namespace ViewModifiers
