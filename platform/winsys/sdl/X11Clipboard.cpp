/*
 * Puts a copied picture on the X CLIPBOARD selection and answers other programs' requests for it
 * from the thread of a separate X connection. The GUI thread calls Offer with a DIB and optional
 * pixels. Offer raises a counter, wakes the event thread and waits for Serve to claim or drop the
 * selection. Serve runs on that thread: it first carries out any pending offer, then answers
 * TARGETS, PNG and BMP requests. Data larger than one request goes out in INCR pieces as each
 * requestor deletes the property. State splits into fields guarded by the mutex and fields only
 * the server thread touches.
 */
#include "platform/winsys/sdl/X11Clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/base/LittleEndian.h"
#include "platform/gdi/Gdi.h"
#include "platform/winsys/sdl/X11EventThread.h"

namespace tarvel {

namespace {

// The packed DIB with a file header in front: a BMP file.
std::vector<uint8_t> BmpFileOf(const std::vector<uint8_t>& dib) {
    // The fields read below sit at offsets up to 35, so anything shorter than a 40-byte info
    // header gives an empty result, which answer treats as nothing to hand out.
    if (dib.size() < 40) return {};
    const uint32_t header = LoadLe32(dib.data());
    const uint32_t bits = LoadLe16(dib.data() + 14), compression = LoadLe32(dib.data() + 16);
    const uint32_t used = LoadLe32(dib.data() + 32);
    // Bitfield compression (3) with a plain 40-byte header puts three 4-byte masks after the
    // header; larger headers hold the masks inside themselves.
    const uint64_t masks = compression == 3 && header == 40 ? 12 : 0;
    // With no used count, 8 bits or fewer means a full palette. For example, a 40-byte header at 8
    // bits with used 0 gives 256 colours and an offset of 14 + 40 + 0 + 1024 = 1078.
    const uint64_t colours = used ? used : (bits <= 8 ? uint64_t{1} << bits : 0);
    const uint64_t offset = 14 + header + masks + colours * 4;
    // Rejects a pixel offset past the end of the file, and a DIB whose file size would not fit the
    // 32-bit size field.
    if (offset > 14 + dib.size() || dib.size() > UINT32_MAX - 14) return {};
    std::vector<uint8_t> file(14 + dib.size());
    file[0] = 'B';
    file[1] = 'M';
    StoreLe32(file.data() + 2, static_cast<uint32_t>(file.size()));
    // Bytes 6 to 9 of the file header stay zero from the vector's initialisation.
    StoreLe32(file.data() + 10, static_cast<uint32_t>(offset));
    std::memcpy(file.data() + 14, dib.data(), dib.size());
    return file;
}

}  // namespace

struct X11ClipboardOwner::State {
    // An answer sent in pieces: the requestor deletes the property for each next one.
    struct Transfer {
        ::Window requestor = 0;
        Atom property = 0;
        Atom type = 0;
        std::shared_ptr<const std::vector<uint8_t>> data;
        size_t sent = 0;
    };

    ::Display* display = nullptr;  // the connection of `events`
    ::Window window = 0;
    Atom clipboard = 0, targets = 0, png = 0, bmp = 0, incr = 0;
    size_t piece = 0;  // the most one request carries

    // Between the GUI thread and the server's.
    mutable std::mutex mutex;
    std::condition_variable taken;
    std::shared_ptr<const std::vector<uint8_t>> dib;
    std::shared_ptr<const Surface> pixels;
    // Offer raises asked and waits for its own number. Serve sets done to asked once the claim or
    // release is carried out.
    uint64_t asked = 0, done = 0;  // offers made and carried out
    bool holds = false;

    // The server thread's own.
    std::shared_ptr<const std::vector<uint8_t>> pngBytes, bmpBytes;
    std::vector<Transfer> transfers;

    std::unique_ptr<X11EventThread> events;  // last: its thread ends before the rest goes
};

X11ClipboardOwner::X11ClipboardOwner() : state_(std::make_unique<State>()) {}

std::unique_ptr<X11ClipboardOwner> X11ClipboardOwner::Open() {
    std::unique_ptr<X11EventThread> events = X11EventThread::Open();
    if (!events) return nullptr;
    ::Display* d = events->Connection();
    std::unique_ptr<X11ClipboardOwner> owner(new X11ClipboardOwner());
    State& s = *owner->state_;
    s.display = d;
    s.window = XCreateSimpleWindow(d, DefaultRootWindow(d), -10, -10, 1, 1, 0, 0, 0);
    s.clipboard = XInternAtom(d, "CLIPBOARD", False);
    s.targets = XInternAtom(d, "TARGETS", False);
    s.png = XInternAtom(d, "image/png", False);
    s.bmp = XInternAtom(d, "image/bmp", False);
    s.incr = XInternAtom(d, "INCR", False);
    // The maximum request size is counted in 4-byte units, and 256 bytes are left for the
    // request's own header. A server limit of 262143 units gives pieces of 1048316 bytes.
    s.piece = static_cast<size_t>(XMaxRequestSize(d)) * 4 - 256;
    s.events = std::move(events);
    // Serve is called on the event thread. If the thread cannot start, returning null destroys the
    // owner and its event thread object with it.
    if (!s.events->Start([o = owner.get()] { o->Serve(); }, 500)) {
        std::fprintf(stderr,
                     "tarvel-bms: no thread can be started to hand out pictures: a picture copied is not on "
                     "the clipboard\n");
        return nullptr;
    }
    return owner;
}

X11ClipboardOwner::~X11ClipboardOwner() = default;

void X11ClipboardOwner::Offer(std::shared_ptr<const std::vector<uint8_t>> dib,
                              std::shared_ptr<const Surface> pixels) {
    State& s = *state_;
    std::unique_lock<std::mutex> lock(s.mutex);
    s.dib = std::move(dib);
    s.pixels = std::move(pixels);
    // This offer's number; any Serve that runs after the increment carries out this offer or a
    // later one.
    const uint64_t offer = ++s.asked;
    s.events->Wake();
    // A loaded server can take a while; the claim is a round trip.
    s.taken.wait_for(lock, std::chrono::seconds(5), [&] { return s.done >= offer; });
}

bool X11ClipboardOwner::Holds() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->holds;
}

void X11ClipboardOwner::Serve() {
    State& s = *state_;
    ::Display* d = s.display;
    auto answer = [&](const XSelectionRequestEvent& r) {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.display = d;
        reply.xselection.requestor = r.requestor;
        reply.xselection.selection = r.selection;
        reply.xselection.target = r.target;
        reply.xselection.time = r.time;
        reply.xselection.property = None;
        // An old client names no property: the target's name is it.
        const Atom property = r.property == None ? r.target : r.property;
        bool holds = false;
        std::shared_ptr<const std::vector<uint8_t>> dib;
        std::shared_ptr<const Surface> pixels;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            holds = s.holds;
            dib = s.dib;
            pixels = s.pixels;
        }
        // Only a request for the clipboard that names our window while we hold it gets data. Every
        // other request is answered with property None, a refusal.
        if (r.selection == s.clipboard && holds && r.owner == s.window) {
            if (r.target == s.targets) {
                std::vector<long> list{static_cast<long>(s.targets), static_cast<long>(s.bmp)};
                // PNG is listed only when pixels came with the offer, giving the order TARGETS,
                // PNG, BMP.
                if (pixels) list.insert(list.begin() + 1, static_cast<long>(s.png));
                XChangeProperty(d, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(list.data()),
                                static_cast<int>(list.size()));
                reply.xselection.property = property;
            } else if (r.target == s.png || r.target == s.bmp) {
                // Made at the first request for them.
                std::shared_ptr<const std::vector<uint8_t>>& bytes =
                    r.target == s.png ? s.pngBytes : s.bmpBytes;
                // The cache is reset when a new offer is carried out, so each format is encoded at
                // most once per offer. An empty encoding stays cached, and every later request for
                // that format is refused.
                if (!bytes) {
                    if (r.target == s.png && pixels)
                        bytes = std::make_shared<const std::vector<uint8_t>>(EncodePng(*pixels));
                    else if (r.target == s.bmp && dib)
                        bytes = std::make_shared<const std::vector<uint8_t>>(BmpFileOf(*dib));
                }
                if (bytes && !bytes->empty()) {
                    if (bytes->size() <= s.piece) {
                        XChangeProperty(d, r.requestor, property, r.target, 8, PropModeReplace, bytes->data(),
                                        static_cast<int>(bytes->size()));
                    } else {
                        // Too big for one request: the size first, then pieces as
                        // the requestor takes each one.
                        XSelectInput(d, r.requestor, PropertyChangeMask);
                        const long size = static_cast<long>(bytes->size());
                        XChangeProperty(d, r.requestor, property, s.incr, 32, PropModeReplace,
                                        reinterpret_cast<const unsigned char*>(&size), 1);
                        s.transfers.push_back(State::Transfer{r.requestor, property, r.target, bytes});
                    }
                    reply.xselection.property = property;
                }
            }
        }
        XSendEvent(d, r.requestor, False, NoEventMask, &reply);
    };
    auto nextPiece = [&](const XPropertyEvent& p) {
        // Only a deletion means the requestor has taken the last piece; the new value written here
        // would itself raise a notify.
        if (p.state != PropertyDelete) return;
        auto it = std::find_if(s.transfers.begin(), s.transfers.end(), [&](const State::Transfer& t) {
            return t.requestor == p.window && t.property == p.atom;
        });
        if (it == s.transfers.end()) return;
        // For 2.5 MB with 1 MB pieces, the writes are 1 MB, 1 MB and 0.5 MB, and then one of
        // length zero ends the transfer.
        const size_t n = std::min(s.piece, it->data->size() - it->sent);
        XChangeProperty(d, it->requestor, it->property, it->type, 8, PropModeReplace,
                        it->data->data() + it->sent, static_cast<int>(n));
        it->sent += n;
        // The empty piece after the last one ends the transfer.
        if (n == 0) {
            XSelectInput(d, it->requestor, NoEventMask);
            s.transfers.erase(it);
        }
    };
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // Several offers made between wakes collapse into one, and only the newest dib and pixels
        // are claimed. Old transfers are dropped because their data belongs to a replaced offer.
        if (s.done != s.asked) {
            s.pngBytes.reset();
            s.bmpBytes.reset();
            s.transfers.clear();
            if (s.dib) {
                XSetSelectionOwner(d, s.clipboard, s.window, CurrentTime);
                // A claim with CurrentTime can still lose to another client, so the owner is read
                // back to learn whether it took.
                s.holds = XGetSelectionOwner(d, s.clipboard) == s.window;
            } else {
                // The selection is released only while it is still ours, so another program's
                // newer claim is left alone.
                if (s.holds && XGetSelectionOwner(d, s.clipboard) == s.window)
                    XSetSelectionOwner(d, s.clipboard, None, CurrentTime);
                s.holds = false;
            }
            s.done = s.asked;
            s.taken.notify_all();
        }
    }
    // Only events already queued are handled here, and then control returns to the event thread's
    // loop.
    while (XPending(d)) {
        XEvent ev;
        XNextEvent(d, &ev);
        if (ev.type == SelectionRequest) {
            answer(ev.xselectionrequest);
        } else if (ev.type == SelectionClear && ev.xselectionclear.selection == s.clipboard) {
            // A loss older than our last claim is no loss.
            const bool ours = XGetSelectionOwner(d, s.clipboard) == s.window;
            std::lock_guard<std::mutex> lock(s.mutex);
            if (!ours) s.holds = false;
        } else if (ev.type == PropertyNotify) {
            nextPiece(ev.xproperty);
        }
    }
}

}  // namespace tarvel
