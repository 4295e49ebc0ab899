// The floor under the start-up and memory figures: a program that links SDL and nothing else,
// opens a window of the default phone's size (390x844, with the game's window flags), presents
// one frame at the window's own pixel size, as the game now draws, and reports as
// velmoras-home-start does (main_ns, backend_ns, open_window_ns, present_start_ns,
// first_frame_ns, rss_kb, cpu_ms). Nothing of the game is linked, so the libraries it loads
// (Cairo, Pango, libcurl, SDL_mixer) count against the game.
//
// It presents the way the game presents on the same machine: where Linux has no graphics
// device (no /dev/dri), OpenGL could only rasterise in software, so both send the frame
// through the window surface; elsewhere through a renderer. `--renderer` always uses a
// renderer (the floor as it was measured before the game learnt the surface path).

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "ProcessFigures.h"

namespace {

bool hasGraphicsDevice() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        (void)entry;
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const int64_t enteredMain = processfigures::monotonicNs();
    const bool forceRenderer = argc > 1 && std::strcmp(argv[1], "--renderer") == 0;
    const bool useSurface = !forceRenderer && !hasGraphicsDevice();
    constexpr int kWidth = 390, kHeight = 844;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "velmoras-bare-window: %s\n", SDL_GetError());
        return 1;
    }
    const int64_t sdlUp = processfigures::monotonicNs();
    SDL_Window* window =
        SDL_CreateWindow("Velmoras", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                         kHeight, SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = window && !useSurface ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!window || (!useSurface && !renderer)) {
        std::fprintf(stderr, "velmoras-bare-window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_ShowWindow(window);
    const int64_t windowOpen = processfigures::monotonicNs();
    int w = 0, h = 0;
    if (renderer) {
        SDL_GetRendererOutputSize(renderer, &w, &h);
    } else {
        SDL_GetWindowSizeInPixels(window, &w, &h);
    }
    std::vector<uint32_t> frame(static_cast<size_t>(w) * h, 0xff6a1b9a);
    const int64_t presentStart = processfigures::monotonicNs();
    SDL_Texture* texture = nullptr;
    if (renderer) {
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    w, h);
        SDL_UpdateTexture(texture, nullptr, frame.data(), w * 4);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    } else {
        // As the game does: the window system's own image, not a texture of a hidden renderer.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (!surface) {
            std::fprintf(stderr, "velmoras-bare-window: %s\n", SDL_GetError());
            return 1;
        }
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(frame.data(), w, h, 32, w * 4,
                                                                 SDL_PIXELFORMAT_ARGB8888);
        SDL_BlitSurface(source, nullptr, surface, nullptr);
        SDL_FreeSurface(source);
        SDL_UpdateWindowSurface(window);
    }
    const int64_t firstFrame = processfigures::monotonicNs();
    std::printf("main_ns %lld\n", static_cast<long long>(enteredMain));
    std::printf("backend_ns %lld\n", static_cast<long long>(sdlUp));
    std::printf("open_window_ns %lld\n", static_cast<long long>(windowOpen - sdlUp));
    std::printf("present_start_ns %lld\n", static_cast<long long>(presentStart));
    std::printf("first_frame_ns %lld\n", static_cast<long long>(firstFrame));
    std::printf("rss_kb %ld\n", processfigures::statusKb("VmRSS"));
    std::printf("cpu_ms %.1f\n", processfigures::cpuMs());
    std::fflush(stdout);
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
