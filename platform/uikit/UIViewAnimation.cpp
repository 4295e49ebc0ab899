/*
 * Draws views in motion while their properties already hold the end values. willChange notes a
 * view's geometry before its first change in an animation block, and animate pairs it with the
 * geometry read after the block to form tracks. Running animations share one map; a frame task on
 * the main run loop works out where their views are now and hands that over as a presentation. An
 * end task or removeAllAnimations goes through finish, which clears up and reports. Fades are
 * simpler: tween steps a value by the clock and the model itself changes.
 */
#include "uikit/UIViewAnimation.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "coregraphics/CGContext.h"
#include "coregraphics/CGImage.h"
#include "foundation/RunLoop.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"
#include "uikit/UIScreen.h"
#include "uikit/UIView.h"
#include "uikit/ViewRenderer.h"

namespace {
bool animationsEnabled = true;
UIViewAnimation::Snapshotter snapshotter;
constexpr double kFrame = 1.0 / 60.0;

// Two parabolas that meet at one half: 0.25 gives 2 * 0.0625 = 0.125 and 0.75 gives 1 - 0.25 / 2 =
// 0.875. Both ends are exact, so a view doesn't stop short.
double easeInOut(double t) {
    return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
}

double easeOut(double t) {
    return 1 - (1 - t) * (1 - t) * (1 - t);
}
}  // namespace

void UIViewAnimation::setAnimationsEnabled(bool enabled) {
    animationsEnabled = enabled;
}
bool UIViewAnimation::areAnimationsEnabled() {
    return animationsEnabled;
}
// An empty function brings back the built-in drawing, because snapshot tests for one before
// calling it.
void UIViewAnimation::setSnapshotter(Snapshotter s) {
    snapshotter = std::move(s);
}

std::shared_ptr<UIView> UIViewAnimation::snapshot(const std::shared_ptr<UIView>& view) {
    if (!view) return nullptr;
    if (snapshotter) return snapshotter(view);
    view->layoutIfNeeded();
    const CGRect b = view->bounds();
    // Shown only in the window's frames, so made at the window's density.
    const double scale = UIScreen::main()->drawingScale();
    // Rounds up so that a part-covered last pixel is kept: 33.5 points at scale 3 is 100.5, so 101
    // pixels. The small subtraction keeps a product such as 100.0000000001 from adding an empty
    // column.
    int w = static_cast<int>(std::ceil(b.width() * scale - 1e-9));
    int h = static_cast<int>(std::ceil(b.height() * scale - 1e-9));
    if (w <= 0 || h <= 0) return nullptr;
    auto bitmap = CGImage::create(w, h, scale);
    if (!bitmap) return nullptr;
    {
        CGContext ctx(bitmap);
        // The picture is of the view in its own bounds, wherever it stands in its superview.
        ctx.concatCTM(view->transformToSuperview().inverted());
        ViewRenderer::drawView(*view, ctx);
    }
    auto picture = std::make_shared<UIImageView>();
    picture->setImage(std::make_shared<UIImage>(bitmap, scale));
    picture->setContentMode(UIViewContentMode::scaleToFill);
    return picture;
}

// The first step runs inside this call, at 0, or at 1 together with done when the duration isn't
// positive. Progress comes from the clock and not from a count of frames, so a late frame jumps
// ahead: 0.15 seconds into 0.3 gives 0.5.
void UIViewAnimation::tween(const std::shared_ptr<UIView>& holder, double duration,
                            std::function<void(double)> step, std::function<void()> done,
                            Curve curve) {
    // The holder is watched weakly, so a tween never keeps a screen alive.
    std::weak_ptr<UIView> weak = holder;
    double start = RunLoop::main().now();
    // The next frame's task holds the step, the step only a weak reference to itself: a run
    // loop that drops its tasks (a reset) frees the tween with them.
    auto tick = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> weakTick = tick;
    *tick = [weak, start, duration, step, done, curve, weakTick]() {
        // With the holder gone the chain ends here without a last step and without done, so
        // cleanup that must happen can't rely on done.
        if (weak.expired()) return;
        double t =
            duration <= 0 ? 1 : std::clamp((RunLoop::main().now() - start) / duration, 0.0, 1.0);
        step(curve == Curve::easeOut ? easeOut(t) : easeInOut(t));
        if (t >= 1) {
            if (done) done();
            return;
        }
        auto self = weakTick.lock();  // alive: whoever called this holds it
        RunLoop::main().schedule(RunLoop::main().now() + kFrame, [self] { (*self)(); });
    };
    (*tick)();
}

void UIViewAnimation::afterDelay(double seconds, std::function<void()> work) {
    RunLoop::main().schedule(RunLoop::main().now() + std::max(0.0, seconds), std::move(work));
}

// ---- block animations -------------------------------------------------------------------------

namespace {

struct Geometry {
    CGPoint center;
    CGRect bounds;
    CGAffineTransform transform;
    CGFloat alpha = 1;
    bool operator==(const Geometry&) const = default;
};

Geometry geometryOf(const UIView& v) {
    return {v.center(), v.bounds(), v.transform(), v.alpha()};
}

// The key is compared and never followed, so it may outlive the view; access goes through the weak
// pointer.
struct Track {
    std::weak_ptr<NSObject> view;
    const UIView* key = nullptr;
    Geometry from, to;
};

struct BlockAnimation {
    std::vector<Track> tracks;
    // Pictures of views that shrink to nothing, drawn shrinking in their place.
    std::vector<std::shared_ptr<UIView>> pictures;
    double start = 0;  // when the views start to move (after the delay)
    double duration = 0;
    std::function<void(bool)> completion;
    RunLoop::TaskId endTask = 0;
};

// In start order; the newest animation of a view decides where it is drawn.
std::map<int, std::shared_ptr<BlockAnimation>>& running() {
    static std::map<int, std::shared_ptr<BlockAnimation>> all;
    return all;
}
int nextAnimationId = 1;
// Points at the list of the block now running, a local of animate, and is null outside blocks,
// which is how willChange tells an animated change from a plain one.
std::vector<Track>* capture = nullptr;
bool tickScheduled = false;

CGFloat lerp(CGFloat a, CGFloat b, double t) {
    return a + (b - a) * t;
}

// The model's bounds stay as they are, so a size on its way is drawn as a scale of them. With a
// width going from 100 to 200 the model is already 200 wide; at t 0.5 it should look 150 wide, so
// sx is 0.75.
UIView::Presentation presentationAt(const UIView& model, const Geometry& from, const Geometry& to,
                                    double t) {
    CGFloat w = lerp(from.bounds.width(), to.bounds.width(), t);
    CGFloat h = lerp(from.bounds.height(), to.bounds.height(), t);
    CGRect b = model.bounds();
    CGFloat sx = b.width() > 0 ? w / b.width() : 1, sy = b.height() > 0 ? h / b.height() : 1;
    CGAffineTransform m{
        lerp(from.transform.a, to.transform.a, t),   lerp(from.transform.b, to.transform.b, t),
        lerp(from.transform.c, to.transform.c, t),   lerp(from.transform.d, to.transform.d, t),
        lerp(from.transform.tx, to.transform.tx, t), lerp(from.transform.ty, to.transform.ty, t)};
    // Order matters: the middle of the bounds moves to the origin first, so that scaling and the
    // view's own transform work about the centre, and only then does the result move to its place
    // in the superview.
    auto toSuperview =
        CGAffineTransform::makeTranslation(-(b.origin.x + b.width() / 2),
                                           -(b.origin.y + b.height() / 2))
            .concatenating(CGAffineTransform::makeScale(sx, sy))
            .concatenating(m)
            .concatenating(CGAffineTransform::makeTranslation(lerp(from.center.x, to.center.x, t),
                                                              lerp(from.center.y, to.center.y, t)));
    return {toSuperview, lerp(from.alpha, to.alpha, t)};
}

void scheduleTick();

// Puts every animated view where its newest animation has it now.
void tick() {
    tickScheduled = false;
    double now = RunLoop::main().now();
    std::map<const UIView*, std::pair<std::shared_ptr<UIView>, std::optional<UIView::Presentation>>>
        placed;
    for (const auto& [id, animation] : running()) {
        // Before its start an animation is clamped to 0, which holds its views at their old place
        // during the delay instead of showing the end values.
        double t = animation->duration <= 0
                       ? 1
                       : std::clamp((now - animation->start) / animation->duration, 0.0, 1.0);
        for (const auto& track : animation->tracks) {
            auto view = std::static_pointer_cast<UIView>(track.view.lock());
            if (!view) continue;
            if (t >= 1) {
                // Clears the presentation only if no older animation has placed the view, so a
                // short animation that ends early hands the view back to a longer one still
                // running. A newer one that still moves overwrites this entry below.
                placed.try_emplace(track.key, view, std::nullopt);
                continue;
            }
            placed[track.key] = {view, presentationAt(*view, track.from, track.to, easeInOut(t))};
        }
    }
    bool moving = false;
    for (auto& [key, entry] : placed) {
        entry.first->setPresentation(entry.second);
        moving = moving || entry.second.has_value();
    }
    if (moving) scheduleTick();
}

void scheduleTick() {
    if (tickScheduled) return;
    tickScheduled = true;
    RunLoop::main().schedule(RunLoop::main().now() + kFrame, tick);
}

// An unknown id is ignored, so finishing twice does no harm and the completion is handed out once.
void finish(int id, bool finished) {
    auto it = running().find(id);
    if (it == running().end()) return;
    auto animation = it->second;
    // Out of the map before the count below, so that zero there means no other animation holds the
    // view. The local pointer keeps the tracks and the completion alive.
    running().erase(it);
    if (!finished) RunLoop::main().cancel(animation->endTask);
    for (const auto& picture : animation->pictures) picture->removeFromSuperview();
    for (const auto& track : animation->tracks) {
        auto view = std::static_pointer_cast<UIView>(track.view.lock());
        if (view && UIViewAnimation::runningAnimations(*view) == 0)
            view->setPresentation(std::nullopt);
    }
    if (!animation->completion) return;
    if (finished) {
        animation->completion(true);
    } else {
        // As on the platform, a stopped animation reports on the next turn, not inside the call
        // that stopped it.
        auto completion = animation->completion;
        RunLoop::main().schedule(RunLoop::main().now(), [completion] { completion(false); });
    }
}

// A view whose size ends at zero has nothing left to draw, so a picture of it as it was takes
// its place on top and shrinks instead; the picture goes when the animation ends.
void addShrinkingPictures(BlockAnimation& animation) {
    // Collected apart because growing the tracks inside the loop would invalidate the reference to
    // the current one.
    std::vector<Track> added;
    for (const auto& track : animation.tracks) {
        auto view = std::static_pointer_cast<UIView>(track.view.lock());
        auto superview = view ? view->superview() : nullptr;
        const CGSize from = track.from.bounds.size, to = track.to.bounds.size;
        bool collapses = (to.width <= 0 && from.width > 0) || (to.height <= 0 && from.height > 0);
        if (!superview || !collapses || !track.to.transform.isIdentity()) continue;
        // The model already has its collapsed size, so the old bounds go back just for the
        // drawing.
        view->setBounds(track.from.bounds);
        ViewRenderer renderer;
        renderer.render(*view, UIScreen::main()->scale());
        view->setBounds(track.to.bounds);
        if (!renderer.image()) continue;
        auto picture = std::make_shared<UIImageView>(std::make_shared<UIImage>(renderer.image()));
        picture->setUserInteractionEnabled(false);
        CGRect start{track.from.center.x - from.width / 2, track.from.center.y - from.height / 2,
                     from.width, from.height};
        picture->setFrame(start);
        picture->setAlpha(track.from.alpha);
        superview->insertSubview(picture, view, true);
        // The picture's model stays at full size and only its track shrinks it, so presentationAt
        // has a size above zero to divide by on the collapsing axis.
        Geometry end = geometryOf(*picture);
        CGRect endFrame{track.to.center.x - to.width / 2, track.to.center.y - to.height / 2,
                        std::max<CGFloat>(to.width, 0), std::max<CGFloat>(to.height, 0)};
        end.center = endFrame.center();
        end.bounds.size = endFrame.size;
        end.alpha = track.to.alpha;
        added.push_back({picture->weak_from_this(), picture.get(), geometryOf(*picture), end});
        animation.pictures.push_back(picture);
    }
    animation.tracks.insert(animation.tracks.end(), added.begin(), added.end());
}

}  // namespace

// Must run before the setter writes, since the geometry read here becomes the start. Only the
// first change in a block counts: a move from 0 to 10 and then to 30 is one track from 0. The
// start is the model's geometry, not where a running animation has the view drawn.
void UIViewAnimation::willChange(UIView& view) {
    if (!capture) return;
    for (const auto& track : *capture)
        if (track.key == &view) return;
    auto weak = view.weak_from_this();
    if (weak.expired()) return;
    capture->push_back({weak, &view, geometryOf(view), {}});
}

// Animations still waiting out their delay count too, since animate registers them straight away.
int UIViewAnimation::runningAnimations(const UIView& view) {
    int n = 0;
    for (const auto& [id, animation] : running())
        for (const auto& track : animation->tracks)
            if (track.key == &view && !track.view.expired()) ++n;
    return n;
}

// Stops whole animations, so other views changed in the same block stop as well. The ids are
// gathered first because finish erases from the map being walked.
void UIViewAnimation::removeAllAnimations(UIView& view) {
    std::vector<int> stopped;
    for (const auto& [id, animation] : running())
        for (const auto& track : animation->tracks)
            if (track.key == &view) stopped.push_back(id);
    for (int id : stopped) finish(id, false);
}

void UIViewAnimation::animate(double duration, const std::function<void()>& animations,
                              std::function<void(bool)> completion) {
    animate(duration, 0, UIViewAnimationOptions::none, animations, std::move(completion));
}

void UIViewAnimation::animate(double duration, double delay, UIViewAnimationOptions options,
                              const std::function<void()>& animations,
                              std::function<void(bool)> completion) {
    (void)options;
    std::vector<Track> tracks;
    auto* outer = capture;
    capture = &tracks;
    if (animations) animations();
    capture = outer;
    if (outer) {
        // A block inside a block moves with the outer one.
        for (auto& track : tracks) {
            bool known = false;
            for (const auto& t : *outer) known = known || t.key == track.key;
            // A view the outer block already knows keeps its earlier start. The outer animation is
            // registered later, gets the higher id and so decides the drawing.
            if (!known) outer->push_back(track);
        }
    }
    // End values are read after the whole block has run; views that died or came back to their
    // start are dropped.
    std::erase_if(tracks, [](Track& track) {
        auto view = std::static_pointer_cast<UIView>(track.view.lock());
        if (!view) return true;
        track.to = geometryOf(*view);
        return track.to == track.from;
    });
    double now = RunLoop::main().now();
    delay = std::max(0.0, delay);
    // Nothing is left to draw because the model already holds the end values, but the completion
    // still comes from the run loop.
    if (!animationsEnabled || duration <= 0) {
        if (completion) RunLoop::main().schedule(now, [completion] { completion(true); });
        return;
    }
    auto animation = std::make_shared<BlockAnimation>();
    animation->tracks = std::move(tracks);
    animation->start = now + delay;
    animation->duration = duration;
    animation->completion = std::move(completion);
    addShrinkingPictures(*animation);
    int id = nextAnimationId++;
    running()[id] = animation;
    // Scheduled even with no tracks left, so a block that changed nothing still completes after
    // its full time.
    animation->endTask =
        RunLoop::main().schedule(now + delay + duration, [id] { finish(id, true); });
    // Run at once so that the views are back at their start before a frame can show the end
    // values.
    if (!animation->tracks.empty()) tick();
}

void UIViewAnimation::transition(const std::shared_ptr<UIView>& with, double duration,
                                 UIViewAnimationOptions options,
                                 const std::function<void()>& animations,
                                 std::function<void(bool)> completion) {
    std::shared_ptr<UIView> picture;
    bool dissolve = options == UIViewAnimationOptions::transitionCrossDissolve;
    if (with && dissolve && animationsEnabled && duration > 0) picture = snapshot(with);
    if (animations) animations();
    if (picture) {
        // As a subview the picture lies in the view's own coordinates, hence bounds and not frame.
        // It is added after the block so that it covers what the block put in.
        picture->setFrame(with->bounds());
        picture->setUserInteractionEnabled(false);
        with->addSubview(picture);
        fade(picture, 1, 0, duration);
        afterDelay(duration, [picture] { picture->removeFromSuperview(); });
    }
    if (!completion) return;
    if (!animationsEnabled || duration <= 0) {
        completion(true);
    } else {
        afterDelay(duration, [completion] { completion(true); });
    }
}

// Writes the model's alpha on each step, so code that reads it meanwhile sees the value in
// between, unlike with a block animation.
void UIViewAnimation::fade(const std::shared_ptr<UIView>& view, double from, double to,
                           double duration) {
    if (!view) return;
    view->setAlpha(from);
    std::weak_ptr<UIView> weak = view;
    tween(view, duration, [weak, from, to](double t) {
        if (auto v = weak.lock()) v->setAlpha(from + (to - from) * t);
    });
}
