#pragma once
// A vector animation from the bundle (a JSON animation file, drawn by
// rlottie) that plays once each time the view comes onto a window and then rests on its last
// frame. Frames are a run-loop task at the file's frame rate (at most 60 a second) that runs
// only while it plays, so a resting animation draws nothing. Frames are drawn at the pixel
// scale of the context they land in, fitted into the bounds keeping the file's aspect.
//
// Interface files place it with "animation": the file's name without ".json".

#include <cstddef>
#include <memory>
#include <string>

#include "coregraphics/CGImage.h"
#include "foundation/RunLoop.h"
#include "uikit/UIView.h"

namespace rlottie {
class Animation;
}

class AnimationView : public UIView {
public:
    VM_CLASS(AnimationView, UIView)

    // Files larger than this are refused: an animation this view is for is a few kB.
    static constexpr std::size_t maxFileBytes = 512 * 1024;

    AnimationView();
    ~AnimationView() override;

    // Loads "<name>.json" from the main bundle; false (with one console line) when
    // it is missing, too large or not an animation, and the view then draws nothing.
    bool setAnimation(const std::string& name);
    bool hasAnimation() const { return animation_ != nullptr; }

    // From the first frame, once; stop() rests where it is.
    void play();
    void stop();
    bool isPlaying() const { return playing_; }
    std::size_t currentFrame() const { return frame_; }
    std::size_t totalFrames() const { return totalFrames_; }
    double duration() const;

    // UIView
    void didMoveToWindow() override;
    void draw(CGContext& context, const CGRect& rect) override;

private:
    void scheduleTick();
    void cancelTick();
    void tick();

    std::string name_;
    std::unique_ptr<rlottie::Animation> animation_;
    std::size_t totalFrames_ = 0;
    double frameRate_ = 0;
    double sourceWidth_ = 0, sourceHeight_ = 0;  // the file's own size

    bool playing_ = false;
    double startedAt_ = 0;
    std::size_t frame_ = 0;
    RunLoop::TaskId tickTask_ = 0;  // 0: none scheduled

    // The last frame drawn, at its pixel size, so a redraw for another reason costs a blit.
    CGImageRef rendered_;
    std::size_t renderedFrame_ = 0;
};
