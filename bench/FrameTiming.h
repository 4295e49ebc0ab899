#pragma once
// A frame measured beside its reference in the same run, alternately: the game's frame (the
// change, layout, the damaged redraw and its present on the real SDL backend) and a full-frame
// blit of the same size (every pixel of the frame copied, then presented whole through the same
// backend class and path, to a second window of the same size: presented over the game's
// window, it would end the loan of the window's memory that the game's frames are drawn in,
// see Backend::lendFrame). The present goes to an offscreen SDL window with one window pixel per
// frame pixel, as a display of that density would show it, through the path the backend picks or
// the one asked for: the renderer (Mesa llvmpipe here) or the window surface (see
// SDLWindowFrame.h). The window surface is given the frame's size past the fit to the offscreen
// display's 1024x768; the renderer's window stays fitted to it, so a frame larger than that is
// shrunk on its way to the drawable.

#include <cairo.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include <benchmark/benchmark.h>

#include "backend/sdl/SDLBackend.h"
#include "uikit/UIView.h"
#include "uikit/ViewRenderer.h"

namespace benchsupport {

class FrameTiming {
public:
    enum class Present { backendsChoice, renderer, surface };

    // For frames of the window at the scale (frame pixels per point).
    FrameTiming(const UIView& window, double scale, Present present = Present::backendsChoice)
        : scale_(scale) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        const char* before = std::getenv("VELMORAS_PRESENT");
        const std::string kept = before ? before : "";
        if (present != Present::backendsChoice)
            setenv("VELMORAS_PRESENT", present == Present::renderer ? "renderer" : "surface", 1);
        const CGRect b = window.bounds();
        const int w = static_cast<int>(std::ceil(b.width() * scale - 1e-9));
        const int h = static_cast<int>(std::ceil(b.height() * scale - 1e-9));
        opened_ = sdl_.openWindow("frame bench", w, h, 1) &&
                  blitSdl_.openWindow("frame bench blit", w, h, 1);
        surface_ = opened_ && SDLBackendTestApi(sdl_).presentsToSurface();
        // The offscreen driver's OpenGL surface keeps the size the window opened at, so only
        // the window surface is given the frame's size past the display's.
        if (surface_) {
            SDLBackendTestApi(sdl_).setWindowSizeUnplaced(w, h);
            SDLBackendTestApi(blitSdl_).setWindowSizeUnplaced(w, h);
        }
        if (before) {
            setenv("VELMORAS_PRESENT", kept.c_str(), 1);
        } else {
            unsetenv("VELMORAS_PRESENT");
        }
    }
    // The present path as a benchmark argument: 0 the renderer, 1 the window surface.
    static Present presentArg(int64_t arg) { return arg ? Present::surface : Present::renderer; }
    // False, with the benchmark skipped, when there is no window to present to.
    bool opened(benchmark::State& state) const {
        if (!opened_) state.SkipWithError("no offscreen SDL window to present to");
        return opened_;
    }

    // One iteration: the game's frame after `change`, then the reference. Sets the iteration
    // time to the game's frame.
    void measure(benchmark::State& state, UIView& root, ViewRenderer& renderer,
                 const std::function<void()>& change) {
        using Clock = std::chrono::steady_clock;
        const auto t0 = Clock::now();
        change();
        root.layoutIfNeeded();
        renderer.setFrameLender(&sdl_);  // as the program's renderer draws
        const bool drawn = renderer.render(root, scale_);
        const auto tDrawn = Clock::now();
        if (drawn) {
            const auto& img = renderer.image();
            sdl_.presentDirty(img->data(), img->width(), img->height(), img->bytesPerRow() / 4,
                              renderer.damage());
            damagedPx_ += damagedPixels(renderer);
            ++frames_;
            full_ += renderer.lastFrameWasFull();
            layerRedrawn_ += renderer.lastLayerRedrawShare();
        }
        const auto t1 = Clock::now();
        blit(*renderer.image());
        const auto t2 = Clock::now();
        const double frame = std::chrono::duration<double>(t1 - t0).count();
        frameS_ += frame;
        drawS_ += std::chrono::duration<double>(tDrawn - t0).count();
        blitS_ += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(frame);
    }

    void report(benchmark::State& state, const ViewRenderer& renderer) const {
        const double n = static_cast<double>(state.iterations());
        if (n == 0) return;
        const double frameMs = frameS_ / n * 1e3, blitMs = blitS_ / n * 1e3;
        state.counters["frame_ms"] = frameMs;
        state.counters["draw_ms"] = drawS_ / n * 1e3;  // the change, layout and drawing
        state.counters["blit_ms"] = blitMs;
        state.counters["frame_per_blit"] = blitMs > 0 ? frameMs / blitMs : 0;
        state.counters["share_of_60Hz"] = frameMs / (1000.0 / 60);
        state.counters["frames_full"] = full_;
        state.counters["surface"] = surface_;
        // Scroll views whose content is kept, and the share of it drawn again per frame.
        state.counters["scroll_layers"] = static_cast<double>(renderer.keptScrollLayers());
        state.counters["layer_redrawn"] = frames_ ? layerRedrawn_ / frames_ : 0;
        if (const auto& img = renderer.image()) {
            state.counters["width_px"] = img->width();
            state.counters["height_px"] = img->height();
            state.counters["damaged_share"] =
                frames_ ? damagedPx_ / frames_ / (double(img->width()) * img->height()) : 0;
        }
    }

private:
    static double damagedPixels(const ViewRenderer& renderer) {
        double n = 0;
        for (const auto& d : renderer.damage()) n += double(d.width) * d.height;
        return n;
    }

    // The reference: the whole frame copied into another bitmap and presented whole.
    void blit(const CGImage& frame) {
        if (!copy_ || copy_->width() != frame.width() || copy_->height() != frame.height())
            copy_ = CGImage::create(frame.width(), frame.height(), frame.scale());
        if (!copy_) return;
        cairo_t* cr = cairo_create(copy_->cairoSurface());
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, frame.cairoSurface(), 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        blitSdl_.present(copy_->data(), copy_->width(), copy_->height(), copy_->bytesPerRow() / 4);
    }

    SDLBackend sdl_, blitSdl_;
    bool opened_ = false;
    bool surface_ = false;
    double scale_;
    CGImageRef copy_;
    double frameS_ = 0, drawS_ = 0, blitS_ = 0, damagedPx_ = 0, layerRedrawn_ = 0;
    int frames_ = 0, full_ = 0;
};

}  // namespace benchsupport
