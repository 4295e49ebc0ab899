// The floor under the start-up and memory figures: the same executable set-up and the same
// SDL backend, but no application. It opens the default phone's window, presents one frame of
// the default phone's size and reports as velmoras-home-start does (main_ns, backend_ns,
// open_window_ns, first_frame_ns, rss_kb).

#include <cstdint>
#include <cstdio>
#include <vector>

#include "ProcessFigures.h"
#include "backend/DeviceProfile.h"
#include "backend/sdl/SDLBackend.h"

int main() {
    const int64_t enteredMain = processfigures::monotonicNs();
    const DeviceProfile& phone = DeviceProfile::defaultProfile();
    auto backend = makeSDLBackend();
    const int64_t backendMade = processfigures::monotonicNs();
    if (!backend->openWindow("Velmoras", phone.widthPoints, phone.heightPoints, phone.scale)) {
        std::fprintf(stderr, "velmoras-bare-window: no window\n");
        return 1;
    }
    const int64_t windowOpen = processfigures::monotonicNs();
    const int w = static_cast<int>(phone.widthPoints * phone.scale);
    const int h = static_cast<int>(phone.heightPoints * phone.scale);
    std::vector<uint32_t> frame(static_cast<size_t>(w) * h, 0xff6a1b9a);
    const int64_t presentStart = processfigures::monotonicNs();
    backend->present(reinterpret_cast<const uint8_t*>(frame.data()), w, h, w);
    const int64_t firstFrame = processfigures::monotonicNs();
    std::printf("main_ns %lld\n", static_cast<long long>(enteredMain));
    std::printf("backend_ns %lld\n", static_cast<long long>(backendMade));
    std::printf("open_window_ns %lld\n", static_cast<long long>(windowOpen - backendMade));
    std::printf("present_start_ns %lld\n", static_cast<long long>(presentStart));
    std::printf("first_frame_ns %lld\n", static_cast<long long>(firstFrame));
    std::printf("rss_kb %ld\n", processfigures::statusKb("VmRSS"));
    std::fflush(stdout);
    return 0;
}
