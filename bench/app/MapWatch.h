#pragma once
// The windows an X server maps, heard on a connection of its own with the
// moment each was heard. X's headers stay in MapWatch.cpp: their macros
// clash with everything.

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tarvel {

class MapWatch {
public:
    using Clock = std::chrono::steady_clock;
    // `heard` is called from the watch's thread after each map, and now and
    // then besides, so a waiting loop wakes to look.
    explicit MapWatch(std::function<void()> heard);
    ~MapWatch();
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;
    bool Open() const { return display_ != nullptr; }

    struct Map {
        Clock::time_point at;
        bool popup = false;  // override-redirect: a menu, a hint
    };
    size_t Count();
    // The first map from the `from`th on of the kind asked.
    bool Find(size_t from, bool popup, Map& out);

private:
    void Listen();

    std::function<void()> heard_;
    void* display_ = nullptr;  // ::Display*
    std::mutex mutex_;
    std::vector<Map> maps_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace tarvel
