// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/ImgTaskUpdate.h"

#include "pipeline/ImgTaskVM.h"

// Copies an update into a row: the state is always written, the other fields only when their
// optional holds a value.
void ImgTaskUpdate::applyTo(ImgTaskVM& row) const
{
    row.setState(state);
    if (errorMsg)
        row.setErrorMsg(*errorMsg);
    if (resultURL)
        row.setResultImgURL(*resultURL);
    if (actionURL)
        row.setActionImgURL(*actionURL);
    if (dimWarn)
        row.setDimWarn(*dimWarn);
}
