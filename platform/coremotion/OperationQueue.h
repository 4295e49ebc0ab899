#pragma once
// Operation queues as the motion manager takes them. Only the main queue exists: every sample
// is handled on the main run loop, between the other timed work of the turn.

#include <memory>

#include "foundation/NSObject.h"

class OperationQueue : public NSObject {
public:
    VM_CLASS(OperationQueue, NSObject)

    static std::shared_ptr<OperationQueue> main();
    // The queue the caller runs on: the main queue on the main thread, none elsewhere.
    static std::shared_ptr<OperationQueue> current();

private:
    OperationQueue() = default;
};
