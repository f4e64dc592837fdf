// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaType>
#include <QString>

#include "settings/CartoonStyle.h"
#include "settings/EnlargeOption.h"
#include "settings/SketchPenStyle.h"

class SettingsStore;

// Every option of one task, read once when the task starts and handed down
// as a value: the model variant, the blur radius, the result's name parts
// and its format. A setting changed while a task runs reaches the next task,
// never the running one, so one batch never mixes variants or formats.
struct TaskOptions {
    EnlargeOption enlarge = EnlargeOption::enlarge4X;
    SketchPenStyle penStyle = SketchPenStyle::normal;
    bool penDetail = false;
    CartoonStyle cartoonStyle = CartoonStyle::styleA;
    bool reduceDenoise = false;
    // Background blur radius of the background-blur model.
    int blurRadius = 8;
    // "-<w>x<h>" in result names.
    bool nameWithSize = true;
    // "@<f>x" in result names of scaling models.
    bool nameWithScale = true;
    bool webp = false;
    // Wins over webp.
    bool avif = false;

    // The options stored in settings ("sketch_pen_style", "sketch_pen_detail",
    // "cartoon_face_style", "resr_reduce_denoise", "blur_value",
    // "checkbox_file_wh", "checkbox_file_at", "checkbox_webp",
    // "checkbox_avif") with the enlarge option the caller chose.
    static TaskOptions fromSettings(const SettingsStore& settings, EnlargeOption enlarge);

    // The extension of a result made from a source with this extension:
    // "avif" or "webp" when chosen, else the source's own; "png" for a
    // source without one (results of unknown types are written as PNG).
    QString outputExtension(const QString& sourceExtension) const;

    friend bool operator==(const TaskOptions&, const TaskOptions&) = default;
};

Q_DECLARE_METATYPE(TaskOptions)
