#pragma once
// One colour a pixel row, written straight into a Cairo image target: what an opaque source
// whose rows are each one colour gives when drawn over anything, without Cairo reading the
// target or the source pixel by pixel. The screen gradients are drawn this way.

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

// Fills the clip of cr, cut to the device-pixel box [left, right) x [top, bottom), with
// colourOfRow(y) in each device row y. Only for an ARGB32 image target with no device offset
// or scale and a clip of rectangles on whole device pixels, where no pixel is partly covered;
// false, with nothing written, for anything else.
template <typename ColourOfRow>
bool fillRowsInClip(cairo_t* cr, int left, int top, int right, int bottom,
                    ColourOfRow colourOfRow) {
    cairo_surface_t* target = cairo_get_group_target(cr);
    double dx = 0, dy = 0, sx = 1, sy = 1;
    cairo_surface_get_device_offset(target, &dx, &dy);
    cairo_surface_get_device_scale(target, &sx, &sy);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32 || dx != 0 || dy != 0 ||
        sx != 1 || sy != 1)
        return false;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
    cairo_restore(cr);
    bool whole = list->status == CAIRO_STATUS_SUCCESS;
    for (int i = 0; whole && i < list->num_rectangles; ++i) {
        const cairo_rectangle_t& r = list->rectangles[i];
        whole = r.x == std::floor(r.x) && r.y == std::floor(r.y) &&
                r.width == std::floor(r.width) && r.height == std::floor(r.height);
    }
    if (!whole) {
        cairo_rectangle_list_destroy(list);
        return false;
    }
    const int width = cairo_image_surface_get_width(target);
    const int height = cairo_image_surface_get_height(target);
    cairo_surface_flush(target);
    uint8_t* data = cairo_image_surface_get_data(target);
    const size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(target));
    for (int i = 0; i < list->num_rectangles; ++i) {
        const cairo_rectangle_t& r = list->rectangles[i];
        const int x0 = std::max({0, left, static_cast<int>(r.x)});
        const int x1 = std::min({width, right, static_cast<int>(r.x + r.width)});
        const int y0 = std::max({0, top, static_cast<int>(r.y)});
        const int y1 = std::min({height, bottom, static_cast<int>(r.y + r.height)});
        for (int y = y0; y < y1 && x0 < x1; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
            std::fill(row + x0, row + x1, colourOfRow(y));
        }
    }
    cairo_rectangle_list_destroy(list);
    cairo_surface_mark_dirty(target);
    return true;
}
