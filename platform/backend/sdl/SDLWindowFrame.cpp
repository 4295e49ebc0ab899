#include "backend/sdl/SDLWindowFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace {

// Whether the renderer draws on the processor: SDL's own software renderer, or OpenGL on one of
// Mesa's (or another) software rasterisers, which is what a machine without a graphics driver
// gets.
bool softwareRasteriser(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if (info.flags & SDL_RENDERER_SOFTWARE) return true;
    if (!info.name || std::string_view(info.name).substr(0, 6) != "opengl") return false;
    // The renderer's context is current once it is made.
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGLRenderer = 0x1F01;
    const auto* name = getString ? reinterpret_cast<const char*>(getString(kGLRenderer)) : nullptr;
    if (!name) return false;
    const std::string_view n(name);
    for (std::string_view soft : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
        if (n.find(soft) != std::string_view::npos) return true;
    return false;
}

// A Linux machine without a graphics device node can only rasterise OpenGL in software: then
// the renderer, and the time its context takes to start, can be skipped altogether.
bool noGraphicsDevice() {
#ifdef __linux__
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return false;
    }
    return !std::filesystem::exists("/dev/nvidia0", ec);
#else
    return false;
#endif
}

bool sameRect(const SDL_FRect& a, const SDL_FRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool integral(float v) {
    return v == std::floor(v);
}

// The dirty rectangles inside a frame of the size; the whole frame when none are given.
std::vector<SDL_Rect> clampedRects(const std::vector<PixelRect>& dirty, int w, int h) {
    if (dirty.empty()) return {{0, 0, w, h}};
    std::vector<SDL_Rect> out;
    for (const auto& d : dirty) {
        int x0 = std::clamp(d.x, 0, w), y0 = std::clamp(d.y, 0, h);
        int x1 = std::clamp(d.x + d.width, x0, w), y1 = std::clamp(d.y + d.height, y0, h);
        if (x1 > x0 && y1 > y0) out.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    return out;
}

// The frame's words as the surface's format names them: Cairo's ARGB32 is the native-endian
// ARGB8888 word, and for the opaque frame also the XRGB8888 one.
Uint32 frameFormatFor(const SDL_Surface& surface) {
    return surface.format->format == SDL_PIXELFORMAT_RGB888 ? SDL_PIXELFORMAT_RGB888
                                                            : SDL_PIXELFORMAT_ARGB8888;
}

}  // namespace

bool SDLWindowFrame::open(SDL_Window* window, std::string& error) {
    close();
    // A window surface is then the window system's own image (XShm on X11), not a texture
    // drawn by yet another renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const char* forced = std::getenv("VELMORAS_PRESENT");
    const std::string_view force = forced ? forced : "";
    if (force == "renderer" || (force != "surface" && !noGraphicsDevice())) {
        // No vsync: a present must never hold up the run loop's timers, and the loop draws
        // only when something changed.
        renderer_ = SDL_CreateRenderer(window, -1, 0);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (renderer_ && (force == "renderer" || !softwareRasteriser(renderer_))) {
            window_ = window;
            path_ = Path::renderer;
            return true;
        }
    }
    if (renderer_) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (SDL_GetWindowSurface(window)) {
        window_ = window;
        path_ = Path::surface;
        return true;
    }
    renderer_ = SDL_CreateRenderer(window, -1, 0);
    if (!renderer_) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    window_ = window;
    path_ = Path::renderer;
    return true;
}

void SDLWindowFrame::close() {
    endLoan();
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    texture_ = nullptr;
    renderer_ = nullptr;
    textureWidth_ = textureHeight_ = 0;
    frame_.clear();
    frameWidth_ = frameHeight_ = 0;
    frameInSurface_ = false;
    shownOn_ = nullptr;
    window_ = nullptr;
}

void SDLWindowFrame::outputSize(int& width, int& height) const {
    width = height = 0;
    if (renderer_) {
        SDL_GetRendererOutputSize(renderer_, &width, &height);
    } else if (window_) {
        SDL_GetWindowSizeInPixels(window_, &width, &height);
    }
}

bool SDLWindowFrame::hasFrame() const {
    return path_ == Path::renderer ? texture_ != nullptr : !frame_.empty();
}

bool SDLWindowFrame::present(const uint8_t* pixels, int widthPx, int heightPx, int stridePx,
                             const std::vector<PixelRect>& dirty, const SDL_FRect& where,
                             std::string& error) {
    if (!window_ || !pixels || widthPx <= 0 || heightPx <= 0) return false;
    return path_ == Path::renderer
               ? presentToRenderer(pixels, widthPx, heightPx, stridePx, dirty, where, error)
               : presentToSurface(pixels, widthPx, heightPx, stridePx, dirty, where, error);
}

// ---- renderer -------------------------------------------------------------------------------

bool SDLWindowFrame::presentToRenderer(const uint8_t* pixels, int w, int h, int stride,
                                       const std::vector<PixelRect>& dirty, const SDL_FRect& where,
                                       std::string& error) {
    const bool fresh = !texture_ || textureWidth_ != w || textureHeight_ != h;
    if (fresh) {
        if (texture_) SDL_DestroyTexture(texture_);
        // Premultiplied colour is exact for the opaque frame, so no blending.
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, w, h);
        textureWidth_ = texture_ ? w : 0;
        textureHeight_ = texture_ ? h : 0;
        if (!texture_) {
            error = std::string("cannot make a frame texture: ") + SDL_GetError();
            return false;
        }
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
    }
    // Only the changed rows and columns travel; the texture keeps the rest.
    for (const SDL_Rect& r : clampedRects(fresh ? std::vector<PixelRect>{} : dirty, w, h)) {
        const uint8_t* from = pixels + (static_cast<size_t>(r.y) * stride + r.x) * 4;
        SDL_UpdateTexture(texture_, &r, from, stride * 4);
    }
    drawTexture(where);
    SDL_RenderPresent(renderer_);
    return true;
}

void SDLWindowFrame::drawTexture(const SDL_FRect& where) {
    int w = 0, h = 0;
    outputSize(w, h);
    // The texture covers the drawable whole unless the window is letterboxed.
    if (!sameRect(where, {0, 0, float(w), float(h)}) || !texture_) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    if (texture_) SDL_RenderCopyF(renderer_, texture_, nullptr, &where);
}

// ---- window surface -------------------------------------------------------------------------

bool SDLWindowFrame::presentToSurface(const uint8_t* pixels, int w, int h, int stride,
                                      const std::vector<PixelRect>& dirty, const SDL_FRect& where,
                                      std::string& error) {
    // Other pixels, or another size, put over the memory lent: it no longer holds the
    // borrower's frame.
    if (loan_ && (pixels != loan_->pixels || w != loan_->widthPx || h != loan_->heightPx ||
                  stride != loan_->stridePx))
        endLoan();
    const bool fresh = frameWidth_ != w || frameHeight_ != h;
    if (fresh) {
        frame_.assign(static_cast<size_t>(w) * h, 0);
        frameWidth_ = w;
        frameHeight_ = h;
        frameInSurface_ = false;
    }
    const std::vector<SDL_Rect> rects =
        clampedRects(fresh ? std::vector<PixelRect>{} : dirty, w, h);
    SDL_Surface* surface = currentSurface();
    if (!surface) {
        error = std::string("cannot reach the window's surface: ") + SDL_GetError();
        return false;
    }
    // The surface holds the last frame where it was last put, one window pixel per frame
    // pixel: then only the dirty rectangles need copying and sending.
    const bool kept = surface == shownOn_ && surface->w == shownWidth_ &&
                      surface->h == shownHeight_ && sameRect(where, shownWhere_);
    const bool direct =
        where.w == float(w) && where.h == float(h) && integral(where.x) && integral(where.y);
    const int ox = static_cast<int>(where.x), oy = static_cast<int>(where.y);
    // A frame wholly inside a surface of its own format goes there alone: the surface is then
    // the kept frame, read back only when something needs it whole (see keepShownFrame).
    const bool alone = !fresh && kept && direct && ox >= 0 && oy >= 0 && ox + w <= surface->w &&
                       oy + h <= surface->h && surface->format->format == frameFormatFor(*surface);
    if (!alone) {
        keepShownFrame();
        for (const SDL_Rect& r : rects) {
            for (int y = r.y; y < r.y + r.h; ++y) {
                std::memcpy(&frame_[static_cast<size_t>(y) * w + r.x],
                            pixels + (static_cast<size_t>(y) * stride + r.x) * 4,
                            static_cast<size_t>(r.w) * 4);
            }
        }
    }
    if (fresh || !kept || !direct) {
        if (!fillSurface(surface, where)) {
            error = std::string("cannot draw in the window's surface: ") + SDL_GetError();
            return false;
        }
        SDL_UpdateWindowSurface(window_);
        return true;
    }
    std::vector<SDL_Rect> sent;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    for (const SDL_Rect& r : rects) {
        SDL_Rect to{r.x + ox, r.y + oy, r.w, r.h};
        SDL_Rect in{};
        const SDL_Rect all{0, 0, surface->w, surface->h};
        if (!SDL_IntersectRect(&to, &all, &in)) continue;
        const uint8_t* from = pixels + (static_cast<size_t>(in.y - oy) * stride + (in.x - ox)) * 4;
        auto* into = static_cast<uint8_t*>(surface->pixels) +
                     static_cast<size_t>(in.y) * surface->pitch +
                     static_cast<size_t>(in.x) * surface->format->BytesPerPixel;
        // A frame drawn in the memory lent is there already.
        if (from != into)
            SDL_ConvertPixels(in.w, in.h, frameFormatFor(*surface), from, stride * 4,
                              surface->format->format, into, surface->pitch);
        sent.push_back(in);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    frameInSurface_ = alone;
    if (!sent.empty()) SDL_UpdateWindowSurfaceRects(window_, sent.data(), int(sent.size()));
    return true;
}

SDL_Surface* SDLWindowFrame::currentSurface() {
    // A window of another size gets a new surface, and the old one's pixels go with it.
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    if (w != shownWidth_ || h != shownHeight_) keepShownFrame();
    if (loanSurface_ && (w != loanSurface_->w || h != loanSurface_->h)) endLoan();
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (loanSurface_ && surface != loanSurface_) endLoan();
    return surface;
}

std::shared_ptr<FrameLoan> SDLWindowFrame::lendFrame(int w, int h, const SDL_FRect& where) {
    if (!window_ || path_ != Path::surface || w <= 0 || h <= 0) return nullptr;
    SDL_Surface* surface = currentSurface();
    const bool direct =
        where.w == float(w) && where.h == float(h) && integral(where.x) && integral(where.y);
    const int ox = static_cast<int>(where.x), oy = static_cast<int>(where.y);
    // Cairo draws the frame's words in the surface as they are, so only a surface whose
    // words they are, reachable without a lock, can be lent.
    const bool fits =
        surface && surface->pixels && direct && ox >= 0 && oy >= 0 && ox + w <= surface->w &&
        oy + h <= surface->h && surface->format->format == frameFormatFor(*surface) &&
        surface->format->BytesPerPixel == 4 && surface->pitch % 4 == 0 && !SDL_MUSTLOCK(surface);
    if (!fits) {
        endLoan();
        return nullptr;
    }
    auto* pixels = static_cast<uint8_t*>(surface->pixels) +
                   static_cast<size_t>(oy) * surface->pitch + static_cast<size_t>(ox) * 4;
    if (loan_ && loan_->pixels == pixels && loan_->widthPx == w && loan_->heightPx == h &&
        sameRect(where, loanWhere_))
        return loan_;
    endLoan();
    loan_ = std::make_shared<FrameLoan>();
    loan_->pixels = pixels;
    loan_->widthPx = w;
    loan_->heightPx = h;
    loan_->stridePx = surface->pitch / 4;
    loanSurface_ = surface;
    ++loanSurface_->refcount;
    loanWhere_ = where;
    return loan_;
}

void SDLWindowFrame::endLoan() {
    if (loan_) loan_->lent = false;
    loan_.reset();
    if (!loanSurface_) return;
    // While the surface is the window's (SDL_DONTFREE), SDL frees it itself: ours is only a
    // count to give back. One SDL has let go of is ours to free.
    if (loanSurface_->flags & SDL_DONTFREE) {
        --loanSurface_->refcount;
    } else {
        SDL_FreeSurface(loanSurface_);
    }
    loanSurface_ = nullptr;
}

void SDLWindowFrame::keepShownFrame() {
    if (!frameInSurface_) return;
    frameInSurface_ = false;
    SDL_Surface* surface = shownOn_;
    if (!surface || frame_.empty()) return;
    const int ox = static_cast<int>(shownWhere_.x), oy = static_cast<int>(shownWhere_.y);
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const auto* from = static_cast<const uint8_t*>(surface->pixels) +
                       static_cast<size_t>(oy) * surface->pitch +
                       static_cast<size_t>(ox) * surface->format->BytesPerPixel;
    SDL_ConvertPixels(frameWidth_, frameHeight_, surface->format->format, from, surface->pitch,
                      frameFormatFor(*surface), frame_.data(), frameWidth_ * 4);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

bool SDLWindowFrame::fillSurface(SDL_Surface* surface, const SDL_FRect& where) {
    // The frame goes elsewhere: the memory lent is painted over.
    if (loan_ && (surface != loanSurface_ || !sameRect(where, loanWhere_))) endLoan();
    if (frame_.empty()) return false;
    const int w = frameWidth_, h = frameHeight_;
    const Uint32 format = frameFormatFor(*surface);
    if (!sameRect(where, {0, 0, float(surface->w), float(surface->h)}))
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    bool ok = true;
    if (where.w == float(w) && where.h == float(h) && integral(where.x) && integral(where.y)) {
        SDL_Rect to{static_cast<int>(where.x), static_cast<int>(where.y), w, h};
        SDL_Rect in{};
        const SDL_Rect all{0, 0, surface->w, surface->h};
        if (SDL_IntersectRect(&to, &all, &in)) {
            if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
            const uint32_t* from = &frame_[static_cast<size_t>(in.y - to.y) * w + (in.x - to.x)];
            auto* into = static_cast<uint8_t*>(surface->pixels) +
                         static_cast<size_t>(in.y) * surface->pitch +
                         static_cast<size_t>(in.x) * surface->format->BytesPerPixel;
            ok = SDL_ConvertPixels(in.w, in.h, format, from, w * 4, surface->format->format, into,
                                   surface->pitch) == 0;
            if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        }
    } else {
        // Another size: scaled with linear filtering, as the renderer does.
        SDL_Surface* src =
            SDL_CreateRGBSurfaceWithFormatFrom(frame_.data(), w, h, 32, w * 4, format);
        if (!src) return false;
        SDL_Rect to{static_cast<int>(std::lround(where.x)), static_cast<int>(std::lround(where.y)),
                    static_cast<int>(std::lround(where.w)), static_cast<int>(std::lround(where.h))};
        ok = (src->format->format == surface->format->format
                  ? SDL_SoftStretchLinear(src, nullptr, surface, &to)
                  : SDL_BlitScaled(src, nullptr, surface, &to)) == 0;
        SDL_FreeSurface(src);
    }
    shownOn_ = surface;
    shownWidth_ = surface->w;
    shownHeight_ = surface->h;
    shownWhere_ = where;
    return ok;
}

// ---- both -----------------------------------------------------------------------------------

void SDLWindowFrame::redraw(const SDL_FRect& where) {
    if (!window_ || !hasFrame()) return;
    if (path_ == Path::renderer) {
        drawTexture(where);
        SDL_RenderPresent(renderer_);
    } else {
        keepShownFrame();
        if (SDL_Surface* surface = currentSurface())
            if (fillSurface(surface, where)) SDL_UpdateWindowSurface(window_);
    }
}

uint32_t SDLWindowFrame::centrePixel(const SDL_FRect& where) {
    if (!window_) return 0;
    int w = 0, h = 0;
    outputSize(w, h);
    if (path_ == Path::renderer) {
        drawTexture(where);
        SDL_Rect centre{w / 2, h / 2, 1, 1};
        uint32_t pixel = 0;
        if (SDL_RenderReadPixels(renderer_, &centre, SDL_PIXELFORMAT_ARGB8888, &pixel, 4) != 0)
            return 0;
        return pixel;
    }
    SDL_Surface* surface = currentSurface();
    if (!surface || w / 2 >= surface->w || h / 2 >= surface->h) return 0;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    uint32_t pixel = 0;
    SDL_ConvertPixels(1, 1, surface->format->format,
                      static_cast<uint8_t*>(surface->pixels) +
                          static_cast<size_t>(h / 2) * surface->pitch +
                          static_cast<size_t>(w / 2) * surface->format->BytesPerPixel,
                      surface->pitch, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return pixel | 0xFF000000u;
}
