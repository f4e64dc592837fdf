// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSizeF>

// How the sizes that several views of one subtree report combine into the
// one a reader sees: the first reported size wins. Main thread.
struct MSizePreferenceKey {
    // The size seen when nothing reports one; the zero size unless set.
    static QSizeF& defaultValue();
    // Keeps value: later reports never replace the first.
    static void reduce(QSizeF& value, const QSizeF& nextValue);
};
