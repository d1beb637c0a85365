#pragma once
// A busy machine for a test, as a parallel build makes one: the program's
// threads are kept to a few of the processors it may use, and on each of
// those a number of other threads spin, so the program gets its turns late
// and in slices. Everything is as before once the object goes.

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tarvel::testing {

class BusyCores {
public:
    // `cores` of the processors the program may use, `perCore` spinning
    // threads on each.
    BusyCores(int cores, int perCore) {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
        cpu_set_t chosen;
        CPU_ZERO(&chosen);
        std::vector<int> cpus;
        for (int cpu = 0; cpu < CPU_SETSIZE && static_cast<int>(cpus.size()) < cores; ++cpu)
            if (CPU_ISSET(cpu, &allowed)) {
                CPU_SET(cpu, &chosen);
                cpus.push_back(cpu);
            }
        // Every thread the program has now: the window system's, the
        // display's and the test's own.
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
            const pid_t tid = static_cast<pid_t>(std::stol(task.path().filename().string()));
            cpu_set_t was;
            CPU_ZERO(&was);
            if (sched_getaffinity(tid, sizeof was, &was) == 0 &&
                sched_setaffinity(tid, sizeof chosen, &chosen) == 0)
                kept_.emplace_back(tid, was);
        }
        for (int cpu : cpus)
            for (int i = 0; i < perCore; ++i)
                spinners_.emplace_back([this, cpu] {
                    cpu_set_t one;
                    CPU_ZERO(&one);
                    CPU_SET(cpu, &one);
                    pthread_setaffinity_np(pthread_self(), sizeof one, &one);
                    while (!stop_.load(std::memory_order_relaxed)) {
                    }
                });
    }
    ~BusyCores() {
        stop_ = true;
        for (std::thread& t : spinners_) t.join();
        for (auto& [tid, was] : kept_) sched_setaffinity(tid, sizeof was, &was);
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> spinners_;
    std::vector<std::pair<pid_t, cpu_set_t>> kept_;
};

}  // namespace tarvel::testing
