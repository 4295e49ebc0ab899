#pragma once
// How the one-time thank-you popup hands a grid tap back: when the popup has gone, its opener
// opens the category the player tapped, by its index in the grid.

#include <cstdint>
#include <memory>

class PowerUserVCDelegate {
public:
    virtual ~PowerUserVCDelegate() = default;
    virtual void openCategory(int64_t at) = 0;
};

// The popup's launch parameters. The popup class takes them by deriving from this, so an
// opener needs nothing of the popup but its class name and these two fields.
class PowerUserVCParameters {
public:
    virtual ~PowerUserVCParameters() = default;
    std::shared_ptr<PowerUserVCDelegate> delegate;  // held strongly; none until the opener sets it
    int64_t clickedIndex = 0;                       // the grid row the player tapped
};
