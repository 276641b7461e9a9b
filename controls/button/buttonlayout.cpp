/*
 * Splits a button into its picture and text parts and centres the image in the picture part. The
 * arithmetic runs in double, and Long brings each result back to a 32-bit integer or throws. The
 * rectangles are written step by step, so after a throw the earlier ones already hold new values.
 */
#include "buttonlayout.h"

#include "com/vberror.h"
#include "gdi/nearest.h"
#include "gdi/picture.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// A value the layout keeps in a 32-bit integer.
int Long(double value)
{
    // Allows half a unit beyond the range, as such values still round into it: 2147483647.4
    // passes, 2147483647.5 throws. The negated form makes NaN throw too, since comparisons with
    // NaN are false.
    if (!(value >= std::numeric_limits<int32_t>::min() - 0.5 && value < std::numeric_limits<int32_t>::max() + 0.5))
        throw vb::MakeError(vb::kErrOverflow);
    return vb::Nearest(value);
}

int Sum(int a, int b)
{
    return Long(double(a) + double(b));
}

} // namespace

void CalcLayout(int width, int height, int style, int persent, int imageSize, const LayoutPicture& picture,
                ButtonRects* rects)
{
    rects->whole = {0, 0, width, height};
    if (style == 1) {
        // A height of 60 with persent 70 gives 42: the picture part covers rows 0 to 42, the text
        // part 42 to 60.
        const int ph = Long(double(height) * persent / 100.0);
        rects->picture = {0, 0, width, ph};
        rects->text = {0, ph, width, height};
    } else {
        const int pw = Long(double(width) * persent / 100.0);
        rects->picture = {0, 0, pw, height};
        rects->text = {pw, 0, width, height};
    }
    if (!picture.present)
        return;

    int w = 0, h = 0;
    if (picture.type == vb::vbPicTypeBitmap) {
        w = h = imageSize;
    } else if (picture.type == vb::vbPicTypeIcon) {
        w = picture.width;
        h = picture.height;
    } else {
        return;
    }
    // The picture part starts at (0, 0) in both styles, so its right and bottom serve as width and
    // height. A part 42 wide with an image of 32 gives left 5 and right 37; an image wider than
    // the part gets a negative left and stays centred.
    const int left = Long(Long(double(rects->picture.right) - w) / 2.0);
    const int top = Long(Long(double(rects->picture.bottom) - h) / 2.0);
    rects->image = {left, top, Sum(left, w), Sum(top, h)};
}
