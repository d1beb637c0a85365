/*
 * Watches a folder, and optionally the folders below it, with inotify on a worker thread, and
 * posts a call-back to the GUI thread when relevant changes arrive. SetOptions stores new options
 * under the mutex, bumps the generation and wakes the worker through an eventfd. The worker
 * rebuilds every watch when it sees a new generation, then polls the eventfd and the inotify
 * descriptor. Posted call-backs hold only a weak pointer to the shared state, so one that runs
 * after the object is gone does nothing, and `pending` keeps at most one of them queued.
 */
#include "platform/system/ShellChangeWatch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/base/Folders.h"
#include "platform/base/ThreadStart.h"

namespace tarvel {

namespace {

constexpr uint32_t kNameEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr uint32_t kSelfEvents = IN_DELETE_SELF | IN_MOVE_SELF;
// A sub-tree of more folders than this is watched in its first ones only.
constexpr size_t kMaxWatches = 8192;

// Self events are always in the mask, so a move or deletion of a watched folder counts whatever
// the filters. Example: scfFileName alone gives the four name events plus IN_DELETE_SELF and
// IN_MOVE_SELF.
uint32_t MaskOf(uint32_t filters) {
    uint32_t mask = kSelfEvents;
    if (filters & (scfFileName | scfDirName)) mask |= kNameEvents;
    if (filters & (scfAttributes | scfSecurity)) mask |= IN_ATTRIB;
    if (filters & scfSize) mask |= IN_MODIFY;
    if (filters & scfLastWrite) mask |= IN_MODIFY | IN_CLOSE_WRITE;
    return mask;
}

// Whether one event is a change the filters ask about.
bool Relevant(const inotify_event& e, uint32_t filters) {
    // Attribute and modify events are in the mask only when the filters ask for them, so they
    // count without another check. Name events are split by IN_ISDIR, so a created folder counts
    // only under scfDirName.
    if (e.mask & (kSelfEvents | IN_ATTRIB | IN_MODIFY | IN_CLOSE_WRITE)) return true;
    if (e.mask & kNameEvents) return (filters & ((e.mask & IN_ISDIR) ? scfDirName : scfFileName)) != 0;
    return false;
}

}  // namespace

// Shared by the object, the worker and posted call-backs. The worker reads the options, generation
// and stop only under the mutex, while pending and armed are atomics it writes without it.
struct TShellChangeWatch::TState {
    PostToGui post;
    std::function<void()> onChange;  // GUI thread only

    std::mutex mutex;  // guards the options below
    std::string folder;
    bool subTree = false;
    uint32_t filters = 0;
    uint64_t generation = 0;  // counts SetOptions
    bool stop = false;

    int wake = -1;
    std::atomic<bool> pending{false};  // a call-back is posted and has not run
    // Set to the generation once its top folder is watched, or to 0. Watching compares it with
    // generation, so it reads false from a SetOptions until the worker has armed the new options.
    std::atomic<uint64_t> armed{0};    // the generation being watched, 0 for none
    std::thread worker;
};

TShellChangeWatch::TShellChangeWatch(PostToGui post, std::function<void()> onChange)
    : state_(std::make_shared<TState>()) {
    state_->post = std::move(post);
    state_->onChange = std::move(onChange);
    // The eventfd is non-blocking, so a write to a full counter and a read of an empty one return
    // at once. Without it no thread is started either. The worker captures this, which is safe
    // only because the destructor joins it first.
    state_->wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Without a thread nothing is watched, and Watching() says so.
    if (state_->wake >= 0 && !StartThread(state_->worker, [this] { Run(); }))
        std::fprintf(stderr,
                     "tarvel-bms: no thread can be started to watch folders: a list of files does not "
                     "follow the changes in its folder\n");
}

TShellChangeWatch::~TShellChangeWatch() {
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->stop = true;
    }
    const uint64_t one = 1;
    if (state_->wake >= 0 && ::write(state_->wake, &one, sizeof one) < 0) {
        // The counter is full: the worker is awake anyway.
    }
    if (state_->worker.joinable()) state_->worker.join();
    if (state_->wake >= 0) ::close(state_->wake);
}

void TShellChangeWatch::SetOptions(const std::string& folder, bool subTree, uint32_t filters) {
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->folder = folder;
        state_->subTree = subTree;
        state_->filters = filters;
        // Every call bumps the generation, even with the same options, so the worker closes all
        // watches and sets them up again.
        ++state_->generation;
    }
    const uint64_t one = 1;
    if (state_->wake >= 0 && ::write(state_->wake, &one, sizeof one) < 0) {
    }
}

void TShellChangeWatch::SetOnChange(std::function<void()> onChange) {
    // No lock is taken. Posted call-backs read onChange when they run on the GUI thread, so the
    // new one serves the next call-back.
    state_->onChange = std::move(onChange);
}

bool TShellChangeWatch::Watching() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->generation != 0 && state_->armed.load() == state_->generation;
}

void TShellChangeWatch::Run() {
    // The worker keeps its own copy of the options and the watch table, taken when the generation
    // changed, and uses only that copy until the next change.
    TState& s = *state_;
    const std::weak_ptr<TState> weak = state_;
    int inotify = -1;
    uint64_t seen = 0;
    std::string folder;
    bool subTree = false;
    uint32_t filters = 0;
    std::unordered_map<int, std::string> watches;

    // IN_ONLYDIR makes the watch fail for a path that is no longer a folder. The table maps each
    // watch descriptor to its path, so a new folder's name can be joined to its parent's.
    auto addWatch = [&](const std::string& path) {
        if (watches.size() >= kMaxWatches) return false;
        const int wd = ::inotify_add_watch(inotify, path.c_str(), MaskOf(filters) | IN_ONLYDIR);
        if (wd < 0) return false;
        watches[wd] = path;
        return true;
    };
    // The folders below `path`, links not followed (a link can loop).
    std::function<void(const std::string&)> addSubFolders = [&](const std::string& path) {
        std::vector<TFolderEntry> entries;
        if (!ListFolder(path, entries)) return;
        for (const TFolderEntry& e : entries) {
            if (!e.folder) continue;
            const std::string child = JoinPath(path, e.name);
            struct stat st;
            if (::lstat(child.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
            if (addWatch(child)) addSubFolders(child);
        }
    };
    auto arm = [&] {
        // Closing the inotify descriptor drops every watch at once, so the table is cleared to
        // match. armed takes the generation when the top folder alone is watched, even if some
        // sub-folders are not.
        if (inotify >= 0) ::close(inotify);  // every old watch goes with it
        watches.clear();
        inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        bool ok = inotify >= 0 && !folder.empty() && addWatch(folder);
        if (ok && subTree) addSubFolders(folder);
        s.armed = ok ? seen : 0;
    };
    auto notify = [&] {
        // exchange lets only the first change after a call-back has run post a new one. The
        // call-back clears pending before calling onChange, so a change made during onChange posts
        // again.
        if (s.pending.exchange(true)) return;
        s.post([weak] {
            const std::shared_ptr<TState> state = weak.lock();
            if (!state) return;
            state->pending = false;
            if (state->onChange) state->onChange();
        });
    };

    for (;;) {
        {
            // Checked on every pass, so stop and new options are picked up before the next poll.
            std::lock_guard<std::mutex> lock(s.mutex);
            if (s.stop) break;
            if (s.generation != seen) {
                seen = s.generation;
                folder = s.folder;
                subTree = s.subTree;
                filters = s.filters;
                arm();
            }
        }
        pollfd fds[2] = {{s.wake, POLLIN, 0}, {inotify, POLLIN, 0}};
        // With no inotify descriptor only the eventfd is polled, with no time limit, until
        // SetOptions or the destructor writes to it.
        if (::poll(fds, inotify >= 0 ? 2 : 1, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[0].revents & POLLIN) {
            uint64_t count;
            // One read resets the eventfd counter, so several wakes fold into one pass.
            if (::read(s.wake, &count, sizeof count) < 0) {
            }
        }
        if (inotify < 0 || !(fds[1].revents & POLLIN)) continue;
        bool changed = false;
        alignas(inotify_event) char buffer[8192];
        ssize_t got;
        // The descriptor is non-blocking, so reading repeats until nothing is left and all queued
        // events are handled before a single notify. Each record is the fixed header followed by
        // len name bytes.
        while ((got = ::read(inotify, buffer, sizeof buffer)) > 0) {
            for (char* p = buffer; p < buffer + got;) {
                const auto& e = *reinterpret_cast<const inotify_event*>(p);
                p += sizeof(inotify_event) + e.len;
                if (Relevant(e, filters)) changed = true;
                // A folder made inside a watched sub-tree is watched too.
                if (subTree && (e.mask & IN_ISDIR) && (e.mask & (IN_CREATE | IN_MOVED_TO)) && e.len) {
                    auto it = watches.find(e.wd);
                    if (it != watches.end()) {
                        const std::string child = JoinPath(it->second, e.name);
                        if (addWatch(child)) addSubFolders(child);
                    }
                }
                // IN_IGNORED arrives when a watch ends, for instance when its folder is deleted.
                // Its descriptor then leaves the table and stops counting toward kMaxWatches.
                if (e.mask & IN_IGNORED) watches.erase(e.wd);
            }
        }
        // One notify per pass, however many relevant events it held.
        if (changed) notify();
    }
    if (inotify >= 0) ::close(inotify);
}

}  // namespace tarvel
