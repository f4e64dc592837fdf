// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QString>

#include "settings/MLang.h"
#include "foundation/identity/KelvoKeys.h"
#include "foundation/system/SettingsKey.h"
#include "settings/CartoonStyle.h"
#include "settings/EnlargeOption.h"
#include "settings/SketchPenStyle.h"

class SettingsStore;

// The application's settings, shared by both programs' code. Each program
// reads and writes them in its own settings file, so a value set in one
// program does not reach the other. Read and write them through
// SettingsStore; a key never written reads as its default. The main program
// declares one more key of its own ("firstTimeStart").
namespace Keys
{

inline const SettingsKey<bool> firstTimeTaskFinishTipsShowed {
    QStringLiteral("firstTimeTaskFinishTipsShowed"), false, "the tip after the first finished task has been shown"
};
inline const SettingsKey<MLang> appCustomLanguage {
    QStringLiteral("app_custom_language"), MLang::system, "the interface language picked in the preferences"
};
inline const SettingsKey<bool> checkboxWebp { QStringLiteral("checkbox_webp"), false, "write results as WebP" };
inline const SettingsKey<bool> checkboxAvif {
    QStringLiteral("checkbox_avif"), false, "write results as AVIF; wins over WebP"
};
inline const SettingsKey<bool> checkboxFileWh {
    QStringLiteral("checkbox_file_wh"), true, "append the result's width and height to result names"
};
inline const SettingsKey<bool> checkboxFileAt {
    QStringLiteral("checkbox_file_at"), true, "append the scale factor to result names of scaling models"
};
// Nothing stores a value under this key: read it through deviceUuidValue().
inline const SettingsKey<std::optional<QString>> deviceUuid { QStringLiteral("deviceUuid"),
    std::nullopt,
    "device identifier sent with usage events; the machine's identifier while none is stored" };
inline const SettingsKey<int> blurValue {
    QStringLiteral("blur_value"), 8, "blur radius of the background-blur model \"u2net\""
};
inline const SettingsKey<bool> appFloating { QStringLiteral("appFloating"), true, "windows stay above other windows" };
// The library's key: one stored value under one name.
inline const SettingsKey<bool>& colorSchemeLight = KelvoKeys::colorSchemeLight;
inline const SettingsKey<std::optional<QString>> lastUseModelKey {
    QStringLiteral("last_use_model_key"), QStringLiteral("RealESRGAN_x4plus"), "key of the last chosen model"
};
inline const SettingsKey<EnlargeOption> lastEnlargeSize {
    QStringLiteral("last_enlarge_size"), EnlargeOption::enlarge4X, "last chosen enlarge option"
};
inline const SettingsKey<bool> reuseLatestOutputFolder { QStringLiteral("reuse_latest_output_folder"),
    true,
    "start with the newest remembered output folder as the output folder" };
inline const SettingsKey<SketchPenStyle> sketchPenStyle {
    QStringLiteral("sketch_pen_style"), SketchPenStyle::normal, "pencil-sketch stroke width"
};
inline const SettingsKey<bool> sketchPenDetail {
    QStringLiteral("sketch_pen_detail"), false, "pencil-sketch detail variant"
};
inline const SettingsKey<CartoonStyle> cartoonFaceStyle {
    QStringLiteral("cartoon_face_style"), CartoonStyle::styleA, "cartoon style variant"
};
inline const SettingsKey<bool> resrReduceDenoise {
    QStringLiteral("resr_reduce_denoise"), false, "use the denoising variant of the \"Resr\" model"
};
inline const SettingsKey<bool> embedFinderBottomTips {
    QStringLiteral("embed_finder_bottom_tips"), true, "show the file-manager action tip in the main window's bottom bar"
};
inline const SettingsKey<bool> previewImageCell {
    QStringLiteral("preview_image_cell"), true, "show thumbnails in the image table"
};
inline const SettingsKey<bool> showAiModelDesc {
    QStringLiteral("show_ai_model_desc"), true, "show model descriptions in the model menu"
};

// The device identifier: the stored value when there is one, else the
// machine's identifier for this application, computed at each read.
QString deviceUuidValue(const SettingsStore& store);
QString deviceUuidValue();

} // namespace Keys
