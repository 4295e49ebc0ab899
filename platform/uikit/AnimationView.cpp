/*
 * Plays a bundled vector animation by the run loop's clock. Loading fills in the frame count, rate
 * and size; playing notes a start time, and each tick works out the frame to show from the time
 * elapsed since then. A tick picks a frame and asks for a redraw, while drawing renders that frame
 * into a kept bitmap and blits it. At most one tick is pending at a time, and a tick schedules its
 * successor until the last frame is reached.
 */
#include "uikit/AnimationView.h"

#include <cairo.h>
#include <rlottie.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "coregraphics/CGContext.h"
#include "foundation/Bundle.h"
#include "foundation/Console.h"
#include "foundation/FileSystem.h"
#include "uikit/PropertyValues.h"

namespace {
// Limits the ticks, not the playing speed: a file at 120 frames a second gets 60 ticks a second,
// each moving on about two frames.
constexpr double kMaxFrameRate = 60;
// A frame larger than this many pixels a side is drawn smaller and scaled up.
constexpr int kMaxRenderSide = 2048;
}  // namespace

VM_REGISTER_CLASS(AnimationView, UIView) {
    c.property("animation", &AnimationView::setAnimation, ValueKind::text);
}

AnimationView::AnimationView() {
    setUserInteractionEnabled(false);
}

AnimationView::~AnimationView() {
    cancelTick();
}

// The old animation and its bitmap are dropped before the new file is looked at, so a failed load
// leaves nothing for draw() to show.
bool AnimationView::setAnimation(const std::string& name) {
    stop();
    name_ = name;
    animation_.reset();
    rendered_ = nullptr;
    totalFrames_ = 0;
    frame_ = 0;
    setNeedsDisplay();

    const std::string path = Bundle::main().path(name, "json").value_or("");
    std::error_code ec;
    const auto size = path.empty() ? 0 : std::filesystem::file_size(path, ec);
    std::string text;
    if (path.empty() || ec || size > maxFileBytes || !FileSystem::readFile(path, text)) {
        Console::print("The animation \"" + name + "\" could not be read" +
                       (size > maxFileBytes ? " (it is larger than 512 kB)." : "."));
        return false;
    }
    auto animation = rlottie::Animation::loadFromData(text, "", "", false);
    size_t width = 0, height = 0;
    if (animation) animation->size(width, height);
    // Later arithmetic relies on these checks: tick() subtracts one from an unsigned frame count,
    // and duration() and draw() divide by the rate and the size. The negated comparison also
    // refuses a rate that is not a number.
    if (!animation || animation->totalFrame() == 0 || !(animation->frameRate() > 0) || width == 0 ||
        height == 0) {
        Console::print("The animation \"" + name + "\" is not an animation file we can play.");
        return false;
    }
    animation_ = std::move(animation);
    totalFrames_ = animation_->totalFrame();
    frameRate_ = animation_->frameRate();
    sourceWidth_ = static_cast<double>(width);
    sourceHeight_ = static_cast<double>(height);
    // A view already on a window gets no didMoveToWindow() for a new animation, so playing starts
    // here.
    if (window()) play();
    return true;
}

double AnimationView::duration() const {
    return animation_ ? static_cast<double>(totalFrames_) / frameRate_ : 0;
}

void AnimationView::play() {
    if (!animation_) return;
    // A tick left from an earlier run would make scheduleTick() return without scheduling a new
    // one.
    cancelTick();
    playing_ = true;
    startedAt_ = RunLoop::main().now();
    frame_ = 0;
    setNeedsDisplay();
    scheduleTick();
}

void AnimationView::stop() {
    playing_ = false;
    cancelTick();
}

void AnimationView::didMoveToWindow() {
    if (window())
        play();
    else
        stop();
}

void AnimationView::scheduleTick() {
    if (!playing_ || tickTask_) return;
    auto& loop = RunLoop::main();
    const double step = 1.0 / std::min(frameRate_, kMaxFrameRate);
    tickTask_ = loop.schedule(loop.now() + step, [weak = weakSelf<AnimationView>()] {
        if (auto self = weak.lock()) {
            // Cleared before tick() runs, since scheduleTick() refuses while an id is held. The
            // weak reference lets a pending task outlive the view without touching it.
            self->tickTask_ = 0;
            self->tick();
        }
    });
}

void AnimationView::cancelTick() {
    if (!tickTask_) return;
    RunLoop::main().cancel(tickTask_);
    tickTask_ = 0;
}

void AnimationView::tick() {
    const double elapsed = RunLoop::main().now() - startedAt_;
    const auto last = totalFrames_ - 1;
    // At 30 frames a second, 0.5 s gives frame 15, and a late tick skips frames instead of slowing
    // down. The lower bound keeps a negative time out of the unsigned conversion.
    const auto next = std::min<std::size_t>(
        last, static_cast<std::size_t>(std::max(0.0, std::floor(elapsed * frameRate_))));
    if (next != frame_) {
        frame_ = next;
        setNeedsDisplay();
    }
    if (frame_ >= last) {
        playing_ = false;  // rests on the last frame
        return;
    }
    scheduleTick();
}

void AnimationView::draw(CGContext& context, const CGRect& rect) {
    (void)rect;
    if (!animation_) return;
    const CGRect b = bounds();
    if (b.width() <= 0 || b.height() <= 0) return;
    // Fitted into the bounds, keeping the file's aspect.
    const double fit = std::min(b.width() / sourceWidth_, b.height() / sourceHeight_);
    const CGRect target{b.midX() - sourceWidth_ * fit / 2, b.midY() - sourceHeight_ * fit / 2,
                        sourceWidth_ * fit, sourceHeight_ * fit};
    const CGAffineTransform ctm = context.ctm();
    // The length of the transformed x unit vector, so a rotated context still gives its true
    // scale. A target 100 wide at scale 2 is rendered 200 pixels wide.
    const double scale = std::max(1.0, std::hypot(ctm.a, ctm.b));
    const int width =
        std::clamp(static_cast<int>(std::ceil(target.width() * scale)), 1, kMaxRenderSide);
    const int height =
        std::clamp(static_cast<int>(std::ceil(target.height() * scale)), 1, kMaxRenderSide);

    // The kept bitmap serves as long as both its pixel size and its frame still match.
    if (!rendered_ || rendered_->width() != width || rendered_->height() != height ||
        renderedFrame_ != frame_) {
        auto image = CGImage::create(width, height, scale);
        if (!image) return;
        cairo_surface_t* surface = image->cairoSurface();
        // Cairo must finish its own drawing before the pixels are written directly, and be told
        // afterwards that they changed.
        cairo_surface_flush(surface);
        auto* pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
        const int stride = cairo_image_surface_get_stride(surface);
        // rlottie draws premultiplied ARGB32, Cairo's own format.
        animation_->renderSync(
            frame_, rlottie::Surface(pixels, static_cast<size_t>(width),
                                     static_cast<size_t>(height), static_cast<size_t>(stride)));
        cairo_surface_mark_dirty(surface);
        rendered_ = image;
        renderedFrame_ = frame_;
    }
    context.draw(rendered_, target);
}
