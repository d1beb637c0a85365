#pragma once
// One lane into the GUI thread's queue for the workers whose tasks must keep
// their order among each other (the serial reader's chunks and the 10 ms
// clock's ticks). The lane numbers what goes through it, so a worker can add
// to the task it posted last while that task is still the last one: a tick
// that falls due while the GUI thread is held up joins the ticks already
// waiting instead of queueing a message of its own, and a chunk posted in
// between still comes after the ticks before it and before those after it.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/base/GuiPost.h"

namespace tarvel {

class GuiLane : public std::enable_shared_from_this<GuiLane> {
public:
    explicit GuiLane(PostToGui post) : post_(std::move(post)) {}

    // Posts `task`; its number in the lane.
    uint64_t Post(GuiTask task) {
        std::lock_guard<std::mutex> lock(mutex_);
        post_(std::move(task));
        return ++posted_;
    }

    // Runs `join` while the task numbered `number` is still the last posted,
    // and returns what it says; false, without running it, otherwise.
    bool JoinLast(uint64_t number, const std::function<bool()>& join) {
        std::lock_guard<std::mutex> lock(mutex_);
        return number != 0 && number == posted_ && join();
    }

    // The lane as the seam the serial component takes. The lane lives as
    // long as a poster made from it.
    PostToGui Poster() {
        return [self = shared_from_this()](GuiTask task) { self->Post(std::move(task)); };
    }

private:
    std::mutex mutex_;
    PostToGui post_;
    uint64_t posted_ = 0;
};

}  // namespace tarvel
