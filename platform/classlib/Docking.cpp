/*
 * Lets a control whose drag kind is dock float in a borderless tool window and dock into any
 * window control marked as a dock site. SetDockSite keeps a process-wide list of sites. During a
 * drag, DragDockMove computes DockRect from the pointer and the grab offset, moves a floating
 * control's host along with it, and passes the innermost site that FindDockSite finds under the
 * pointer to MoveDragTarget, which asks DockOver. On drop, DragDockDrop does one of three things:
 * it returns the site that already docked the control, calls the site's DockDrop (which calls
 * ManualDock), or floats the control with ManualFloat. Pressing the tool window's caption strip
 * starts the drag.
 */
#include "platform/classlib/Docking.h"

#include <algorithm>
#include <vector>

#include "platform/classlib/Application.h"
#include "platform/winsys/InputApi.h"
#include "platform/winsys/WindowApi.h"

namespace tarvel {

namespace {

// Every dock site, in the order they became one.
std::vector<TWinControl*>& DockSites() {
    // A function-local static, so the list exists from the first call on. Entries are added and
    // removed only by SetDockSite.
    static std::vector<TWinControl*> sites;
    return sites;
}

// True when ancestor is the control itself or is anywhere on its Parent chain. A null control
// gives false.
bool IsWithin(const TControl* control, const TControl* ancestor) {
    for (const TControl* c = control; c; c = c->Parent())
        if (c == ancestor) return true;
    return false;
}

// Moves the tool window so that its control's top-left comes to `at`.
void PlaceHost(TToolDockForm* host, TControl* control, TPoint at) {
    // The control's current top-left on screen. The host moves by the difference and keeps its
    // size. Example: host at (100,100), control at (104,120), at = (200,50) gives a host at
    // (196,30).
    const TPoint now = control->ClientToScreen(TPoint{0, 0});
    host->SetBounds(host->Left() + at.x - now.x, host->Top() + at.y - now.y, host->Width(), host->Height());
}

}  // namespace

// ---- the tool window ------------------------------------------------------------------------------

TToolDockForm::TToolDockForm(TComponent* owner)
    : TCustomForm(owner), canvas_(std::make_unique<TControlCanvas>(this)) {
    // No system border, because PaintWindow draws the frame and the caption strip itself.
    SetBorderStyle(bsNone);
    SetColor(clBtnFace);
}

TToolDockForm::~TToolDockForm() = default;

TRect TToolDockForm::CaptionRect() {
    // The strip is inset kFrame from the left, top and right, and is as tall as the system's small
    // caption.
    return TRect{kFrame, kFrame, ClientWidth() - kFrame, kFrame + GetSystemMetrics(SM_CYSMCAPTION)};
}

void TToolDockForm::Hold(TControl* control) {
    // The strip's bottom depends only on kFrame and the metric, so it can be taken before the
    // client is resized.
    const TRect strip = CaptionRect();
    SetClientWidth(control->Width() + 2 * kFrame);
    SetClientHeight(control->Height() + strip.bottom + kFrame);
    // With alignment cleared, the SetBounds below places the control exactly below the strip
    // instead of letting alignment lay it out.
    control->SetAlign(alNone);
    control->SetParent(this);
    control->SetBounds(kFrame, strip.bottom, control->Width(), control->Height());
    // A control with no text is captioned with its Name.
    SetCaption(control->Text().empty() ? control->Name() : control->Text());
}

// Fills the client, then draws highlight on the left and top and shadow on the right and bottom
// for a raised look. Then it fills the strip and draws the bold caption 3 px from the strip's
// left, centred vertically and clipped to the strip.
void TToolDockForm::PaintWindow(HDC dc) {
    canvas_->PaintOn(dc, [this] {
        TCanvas& c = *canvas_;
        const TRect client = GetClientRect();
        c.Brush()->SetColor(clBtnFace);
        c.FillRect(client);
        // A raised frame, then the strip in the caption's colours.
        c.Pen()->SetColor(clBtnHighlight);
        c.MoveTo(client.left, client.bottom - 1);
        c.LineTo(client.left, client.top);
        c.LineTo(client.right - 1, client.top);
        c.Pen()->SetColor(clBtnShadow);
        c.LineTo(client.right - 1, client.bottom - 1);
        c.LineTo(client.left, client.bottom - 1);
        const TRect strip = CaptionRect();
        c.Brush()->SetColor(clActiveCaption);
        c.FillRect(strip);
        c.Font()->SetColor(clCaptionText);
        c.Font()->SetStyle(TFontStyles{fsBold});
        // With a clear brush the text is drawn without a background box. The brush is set back to
        // solid afterwards so later painting is not left with a clear brush.
        c.Brush()->SetStyle(bsClear);
        const TSize text = c.TextExtent(Caption());
        c.TextRect(strip, strip.left + 3, strip.top + (strip.Height() - text.cy) / 2, Caption());
        c.Brush()->SetStyle(bsSolid);
    });
}

void TToolDockForm::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // The base handler runs first, so the form's own mouse handling happens even when no drag
    // starts.
    TCustomForm::MouseDown(button, shift, x, y);
    TControl* control = DockedControl();
    if (button != mbLeft || !control || control->DragKind() != dkDock) return;
    if (!CaptionRect().Contains(TPoint{x, y})) return;
    // The strip carries the control: the drag starts once the pointer moves.
    control->BeginDrag(false);
}

TToolDockForm* FloatingHost(const TControl* control) {
    // A control counts as floating exactly when its direct parent is a tool dock window. A null
    // control gives null.
    return control ? dynamic_cast<TToolDockForm*>(control->Parent()) : nullptr;
}

TWinControl* FindDockSite(const TControl* dragged, TPoint screen) {
    // underRoot is the top-level window under the pointer. A site only counts when that window is
    // the site's own top-level window or the dragged control's host.
    const HWND under = WindowFromPoint(screen);
    const HWND underRoot = under ? GetAncestor(under, GA_ROOT) : nullptr;
    TToolDockForm* host = FloatingHost(dragged);
    // The host follows the pointer during a drag, so without this it would be under the pointer
    // and would hide every site.
    const HWND hostRoot = host && host->HandleAllocated() ? host->Handle() : nullptr;
    TWinControl* best = nullptr;
    for (TWinControl* site : DockSites()) {
        // A site inside the dragged control, or inside its own host, can never take it.
        if (!site->HandleAllocated() || !site->Showing() || IsWithin(site, dragged)) continue;
        if (host && IsWithin(site, host)) continue;
        if (!WindowRect(site->Handle()).Contains(screen)) continue;
        // Another window over the site hides it; the dragged one's own does not.
        const HWND root = GetAncestor(site->Handle(), GA_ROOT);
        // When no window is under the point, underRoot is null and this test lets the site
        // through.
        if (underRoot && underRoot != root && underRoot != hostRoot) continue;
        // The innermost site wins. If an outer site is best and a site nested in it comes later,
        // the later one replaces it. An outer site that comes after an inner one does not. Of
        // overlapping unrelated sites, the first registered stays.
        if (!best || IsWithin(site, best)) best = site;
    }
    return best;
}

// ---- the dock site --------------------------------------------------------------------------------

void TWinControl::SetDockSite(bool value) {
    // Setting the same value again does nothing, so a site is never listed twice.
    if (value == dockSite_) return;
    dockSite_ = value;
    std::vector<TWinControl*>& sites = DockSites();
    if (value)
        sites.push_back(this);
    else
        std::erase(sites, this);
}

// The accept value proposed by the caller is overwritten; only dockSite_ decides.
void TWinControl::DockOver(TDragDockObject&, int, int, TDragState, bool& accept) { accept = dockSite_; }

void TWinControl::DockDrop(TDragDockObject& source, int, int) {
    // DockRect is in screen coordinates. It is converted to this site's client coordinates to get
    // where the control's top-left lands.
    source.Control->ManualDock(this, ScreenToClient(TPoint{source.DockRect.left, source.DockRect.top}));
}

// ---- the dragged control --------------------------------------------------------------------------

bool TControl::Floating() const { return FloatingHost(this) != nullptr; }

void TControl::ManualFloat(const TRect& screenRect) {
    // A control that is already floating reuses its host. Otherwise a new host is made and Hold
    // reparents the control into it. Only the top-left of screenRect is used.
    TToolDockForm* host = FloatingHost(this);
    if (!host) {
        // The window goes with the control's owner, or lasts as long as the application.
        host = new TToolDockForm(Owner() ? Owner() : Application);
        host->Hold(this);
    }
    PlaceHost(host, this, TPoint{screenRect.left, screenRect.top});
    host->Show();
}

void TControl::ManualDock(TWinControl* site, TPoint at) {
    if (!site) return;
    // The host is taken before SetParent, because after it FloatingHost no longer finds it.
    TToolDockForm* host = FloatingHost(this);
    // Bounds are set before reparenting, so at is read in the site's client coordinates once the
    // control is inside.
    SetBounds(at.x, at.y, Width(), Height());
    SetParent(site);
    if (host) {
        // The window may be handling the very message that docks the control.
        host->Hide();
        host->Release();
    }
}

// The cast relies on the target being a window control, as every result of FindDockSite is.
TWinControl* TDragDockObject::DockTarget() const { return static_cast<TWinControl*>(DragTarget); }

void TControl::DragDockMove(TPoint screen) {
    TDragDockObject& d = static_cast<TDragDockObject&>(*dragObject_);
    // Example: pointer at (300,200), GrabOffset (-10,-5) and an 80×40 control give DockRect
    // (290,195)-(370,235).
    d.DockRect = Bounds(screen.x + d.GrabOffset.x, screen.y + d.GrabOffset.y, Width(), Height());
    // A floating control's window follows the pointer.
    if (TToolDockForm* host = FloatingHost(this))
        PlaceHost(host, this, TPoint{d.DockRect.left, d.DockRect.top});
    const bool more =
        MoveDragTarget(FindDockSite(this, screen), screen, [&d](TControl* t, TPoint at, TDragState state) {
            // The proposed accept is false only when leaving a target; DockOver has the final say.
            bool accept = state != dsDragLeave;
            static_cast<TWinControl*>(t)->DockOver(d, at.x, at.y, state, accept);
            return accept;
        });
    // The site took the control on the way: the drag is done.
    if (more && d.Docked) EndDrag(true);
}

TControl* TControl::DragDockDrop(bool drop, TPoint& at) {
    // Ownership is taken at once, so the drag object is freed on every return path and dragObject_
    // is empty afterwards.
    std::unique_ptr<TDragDockObject> d(static_cast<TDragDockObject*>(dragObject_.release()));
    // A cancelled drag leaves the control where it is.
    if (!drop) return nullptr;
    TControl* site = d->DragTarget;
    if (d->Docked) {
        // at is filled only when there is a site; a docked drop can still return null.
        if (site) at = site->ScreenToClient(TPoint{d->DockRect.left, d->DockRect.top});
        return site;
    }
    if (site && d->Accepted) {
        at = site->ScreenToClient(TPoint{d->DockRect.left, d->DockRect.top});
        // The site's drop may free the site.
        const TControlWatch watched(site);
        d->DockTarget()->DockDrop(*d, at.x, at.y);
        return watched.Get();
    }
    // No site accepted the control, so it floats at DockRect. A control that was already floating
    // just has its host moved.
    ManualFloat(d->DockRect);
    return nullptr;
}

}  // namespace tarvel
