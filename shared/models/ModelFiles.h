// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

struct RModel;

// The files a catalogue model occupies in the shared models folder
// (MAppGroup::modelsDir()). Models with variants (ModelProfile::variants)
// unpack into one model file per variant, each compiled into a folder of its
// own; every other model unpacks into one model file named after its key.
//
// Any thread; the functions hold no state.
namespace ModelFiles
{

// The variant names of modelKey in compile order; empty for a model without
// variants.
QStringList variantNames(const QString& modelKey);

// The names (without ".mlmodel") the archive of modelKey unpacks into, in
// compile order: the variant names, or the key itself.
QStringList modelFileNames(const QString& modelKey);

// "<name>.mlmodelc" in the models folder.
QString compiledPath(const QString& name);

// Removes what model left in the models folder, in this order: its model
// file, its archive, the "__MACOSX" folder, its compiled folder and, for a
// model with variants, removeVariantFiles() of each variant. Nothing else is
// touched. Never fails: a removal that fails is skipped.
void removeModelFiles(const RModel& model);

// Removes "<name>.mlmodel" and then "<name>.mlmodelc" from the models folder
// when they exist. Never fails.
void removeVariantFiles(const QString& name);

} // namespace ModelFiles
