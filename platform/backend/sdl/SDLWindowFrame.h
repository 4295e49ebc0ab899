#pragma once
// How the game's frames reach the SDL window. Two paths:
//   renderer  an SDL_Renderer with a streaming texture of the frame's size: the dirty
//             rectangles are uploaded, then the texture is drawn to the drawable, scaled with
//             linear filtering, and presented.
//   surface   the window's own surface: the dirty rectangles are copied into it and only those
//             are handed to the window system (X11 sends just them). Taken when the renderer
//             would be a software rasteriser anyway (SDL's software renderer, Mesa's llvmpipe
//             or softpipe), where drawing a whole-window texture for every frame costs more
//             than the frame itself. On a Linux machine with no graphics device at all the
//             renderer is not even made (its OpenGL context takes tens of milliseconds to start).
// VELMORAS_PRESENT=renderer or =surface picks a path whatever the renderer is.
// Either way the last frame is kept, so an expose or a new window size shows it again whole.
//
// On the surface path a frame shown one window pixel per frame pixel can be drawn straight
// into the surface (lendFrame): presenting it then copies nothing. The loan ends before SDL
// lets that surface go (a new window size, closing), when the frame is put elsewhere or at
// another size, and when a frame from other pixels is presented over it.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backend/Backend.h"

class SDLWindowFrame {
public:
    enum class Path { renderer, surface };

    SDLWindowFrame() = default;
    ~SDLWindowFrame() { close(); }
    SDLWindowFrame(const SDLWindowFrame&) = delete;
    SDLWindowFrame& operator=(const SDLWindowFrame&) = delete;

    // Chooses the path for the window and makes what it needs. False, with the reason in error,
    // when neither can draw in it.
    bool open(SDL_Window* window, std::string& error);
    void close();
    bool isOpen() const { return window_ != nullptr; }
    Path path() const { return path_; }

    // The drawable's size in pixels.
    void outputSize(int& width, int& height) const;
    // A frame whose pixels changed only inside `dirty` since the last one of the same size
    // (empty: all of it), shown in `where` (drawable pixels; the rest of the drawable is
    // black). False, with the reason in error, when the frame could not be shown.
    bool present(const uint8_t* pixels, int widthPx, int heightPx, int stridePx,
                 const std::vector<PixelRect>& dirty, const SDL_FRect& where, std::string& error);
    // The surface's pixels where a frame of this size would be shown one to one, or null when
    // it would not be (the renderer path, a scaled or clipped frame, a surface of another
    // format). The same loan while it lasts.
    std::shared_ptr<FrameLoan> lendFrame(int widthPx, int heightPx, const SDL_FRect& where);
    // The last frame again, whole: for an expose or a new size.
    void redraw(const SDL_FRect& where);
    bool hasFrame() const;
    // The colour (0xAARRGGBB) at the centre of the drawable after redrawing the last frame.
    uint32_t centrePixel(const SDL_FRect& where);

private:
    bool presentToRenderer(const uint8_t* pixels, int w, int h, int stride,
                           const std::vector<PixelRect>& dirty, const SDL_FRect& where,
                           std::string& error);
    bool presentToSurface(const uint8_t* pixels, int w, int h, int stride,
                          const std::vector<PixelRect>& dirty, const SDL_FRect& where,
                          std::string& error);
    void drawTexture(const SDL_FRect& where);
    // The window's surface, the last frame taken out of the old one first when the window's
    // size changed (SDL lets the old surface go when it makes the new one).
    SDL_Surface* currentSurface();
    // Brings the kept frame up to date from the surface that holds it, if one does.
    void keepShownFrame();
    // Copies the whole kept frame into the window surface at `where`; true when it was copied.
    bool fillSurface(SDL_Surface* surface, const SDL_FRect& where);
    void endLoan();

    SDL_Window* window_ = nullptr;
    Path path_ = Path::renderer;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;  // renderer: the last frame
    int textureWidth_ = 0, textureHeight_ = 0;
    // surface: the last frame (ARGB32 words) and the surface it was last copied into whole.
    // While frameInSurface_, the frames since went only to that surface, which is then the
    // last frame (where shownWhere_ puts it) and frame_ is behind.
    std::vector<uint32_t> frame_;
    bool frameInSurface_ = false;
    int frameWidth_ = 0, frameHeight_ = 0;
    SDL_Surface* shownOn_ = nullptr;
    int shownWidth_ = 0, shownHeight_ = 0;
    SDL_FRect shownWhere_{};
    // surface: the memory lent for drawing frames in, the surface it lies in (held by a
    // reference of ours, so a new surface never takes its address) and where in it.
    std::shared_ptr<FrameLoan> loan_;
    SDL_Surface* loanSurface_ = nullptr;
    SDL_FRect loanWhere_{};
};
