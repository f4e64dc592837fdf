// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/TaskOptions.h"

#include "foundation/system/SettingsStore.h"
#include "settings/Keys.h"

// Copies the stored settings into one value at the start of a task, so that later steps, such as
// choosing the result's extension, depend on that copy and not on the store.
TaskOptions TaskOptions::fromSettings(const SettingsStore& settings, EnlargeOption enlarge)
{
    TaskOptions options;
    // Comes from the caller; the stored last enlarge size is not consulted here.
    options.enlarge = enlarge;
    options.penStyle = settings.get(Keys::sketchPenStyle);
    options.penDetail = settings.get(Keys::sketchPenDetail);
    options.cartoonStyle = settings.get(Keys::cartoonFaceStyle);
    options.reduceDenoise = settings.get(Keys::resrReduceDenoise);
    options.blurRadius = settings.get(Keys::blurValue);
    options.nameWithSize = settings.get(Keys::checkboxFileWh);
    options.nameWithScale = settings.get(Keys::checkboxFileAt);
    options.webp = settings.get(Keys::checkboxWebp);
    options.avif = settings.get(Keys::checkboxAvif);
    return options;
}

QString TaskOptions::outputExtension(const QString& sourceExtension) const
{
    // Tested before webp, so with both set the result is "avif"; with neither, "jpg" stays "jpg".
    if (avif)
        return QStringLiteral("avif");
    if (webp)
        return QStringLiteral("webp");
    if (sourceExtension.isEmpty())
        return QStringLiteral("png");
    return sourceExtension;
}
