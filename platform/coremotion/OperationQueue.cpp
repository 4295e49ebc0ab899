#include "coremotion/OperationQueue.h"

#include <thread>

namespace {
// Static initialisation runs on the thread that starts the program.
const std::thread::id mainThread = std::this_thread::get_id();
}  // namespace

VM_REGISTER_CLASS(OperationQueue, NSObject) {}

std::shared_ptr<OperationQueue> OperationQueue::main() {
    static const std::shared_ptr<OperationQueue> queue(new OperationQueue);
    return queue;
}

std::shared_ptr<OperationQueue> OperationQueue::current() {
    if (std::this_thread::get_id() != mainThread) return nullptr;
    return main();
}
