// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TaskRows.h"

#include <opencv2/core.hpp>

#include <gtest/gtest.h>

#include "foundation/image/Image.h"
#include "pipeline/GlobalViewModel.h"
#include "pipeline/ImgTaskListModel.h"
#include "support/PhotoImage.h"
#include "support/Sandbox.h"

namespace
{

// EXPECT_TRUE records a failed write but does not stop, so the URL is returned even when there is
// no picture behind it.
Url write(const Sandbox& sandbox, const QString& name, const cv::Mat& rgb)
{
    Url url = sandbox.url(name);
    EXPECT_TRUE(Image(rgb).writeImage(url, 0.9)) << name.toStdString();
    return url;
}

} // namespace

namespace TaskRows
{

Url writeSolid(const Sandbox& sandbox, const QString& name, int width, int height, const QColor& color)
{
    // cv::Mat takes rows before columns, hence height first. The channels are in red, green, blue
    // order, not OpenCV's customary BGR.
    return write(sandbox, name, cv::Mat(height, width, CV_8UC3, cv::Scalar(color.red(), color.green(), color.blue())));
}

Url writePhoto(const Sandbox& sandbox, const QString& name, int width, int height, unsigned seed)
{
    cv::Mat rgb;
    // Scales to bytes with rounding and saturation: 0.2 becomes 51, and 1.2 stays at 255.
    PhotoImage::make(width, height, seed).convertTo(rgb, CV_8UC3, 255.0);
    return write(sandbox, name, rgb);
}

void change(GlobalViewModel& state,
    const QString& id,
    ImgProcessState value,
    const QString& message,
    const std::optional<Url>& result)
{
    const std::optional<ImgTaskVM> found = state.rowsModel()->row(id);
    // For an unknown id this fails the test and leaves only this function; the caller goes on with
    // the list unchanged.
    ASSERT_TRUE(found) << id.toStdString();
    // The edits are made on a copy and reach the list together through replace().
    ImgTaskVM row = *found;
    row.setState(value);
    row.setErrorMsg(message);
    row.setResultImgURL(result);
    // Without a result the result URL is cleared, but the action image stays as it was.
    if (result)
        row.setActionImgURL(*result);
    state.rowsModel()->replace(row);
}

} // namespace TaskRows
