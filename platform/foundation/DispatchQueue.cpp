/*
 * Hands blocks to the main run loop: immediate ones are scheduled at its current time, or posted
 * when the caller is on another thread.
 */
#include "foundation/DispatchQueue.h"

#include <thread>

#include "foundation/RunLoop.h"

namespace {
// Set during static initialisation, so it names the thread that started the program.
const std::thread::id mainThread = std::this_thread::get_id();
}

DispatchTime DispatchTime::now() {
    return {RunLoop::main().now()};
}

DispatchQueue& DispatchQueue::main() {
    static DispatchQueue queue;
    return queue;
}

void DispatchQueue::async(std::function<void()> block) {
    if (std::this_thread::get_id() == mainThread) {
        RunLoop::main().schedule(RunLoop::main().now(), std::move(block));
    } else {
        RunLoop::main().postFromAnyThread(std::move(block));
    }
}

void DispatchQueue::asyncAfter(DispatchTime deadline, std::function<void()> block) {
    RunLoop::main().schedule(deadline.seconds, std::move(block));
}
