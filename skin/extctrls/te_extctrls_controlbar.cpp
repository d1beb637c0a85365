/*
 * Lays the bar's child controls out as bands in rows, each band being a child plus insets from the
 * theme's tool bar or classic sizes. items_ holds position records in row order; a record with
 * Break starts a row. A child taller than one row has one record per row, linked by Parent and
 * SubItem. AlignControls first makes the records match the children (UpdateItems), then packs each
 * row into the client width on the Temp fields (PackRows), and then moves the children. A mouse
 * drag moves the held record and realigns on every move, and StickControls copies the Temp layout
 * into the stored one. A theme change drops every record so that they are rebuilt with the new
 * insets.
 */
#include "skin/extctrls/te_extctrls_controlbar.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "platform/winsys/InputApi.h"
#include "skin/core/te_canvas_state.h"
#include "skin/core/te_const.h"
#include "skin/core/te_theme_api.h"
#include "skin/core/te_utils_draw.h"

namespace tarvel {

namespace {

// The band insets are measured on a tool bar of this size.
constexpr TRect kInsetProbe{0, 0, 100, 30};
// Grabber width and inset used when the theme defines no tool bar object.
constexpr int kClassicGrabber = 11;
constexpr int kClassicInset = 2;

// Paints the bar's background into the control's DC for a control that sits on the bar; it always
// reports success.
bool PaintControlBarBackground(TCanvas* canvas, const TteBackground& background) {
    if (auto* bar = dynamic_cast<TTeControlBar*>(background.Parent)) bar->PaintAsBackground(canvas->Handle());
    return true;
}

int HorzInsets(const TTeDockPos& r) { return r.Insets.left + r.Insets.right; }
int VertInsets(const TTeDockPos& r) { return r.Insets.top + r.Insets.bottom; }

// Takes `amount` out of the gaps between the placed bands of a row, from its
// right end: every gap closed moves the bands right of it left.
void ShiftLeft(std::vector<TTeDockPos*>& placed, int amount, int left) {
    // For example, bands at x 10 (width 20) and 50 with left 0 and amount 25: the second closes
    // its 20 gap to x 30, then both move 5 into the first gap, ending at 5 and 25.
    for (size_t j = placed.size(); j-- > 0 && amount > 0;) {
        const int prevRight = j > 0 ? placed[j - 1]->TempPos.x + placed[j - 1]->TempWidth : left;
        const int step = std::min(amount, placed[j]->TempPos.x - prevRight);
        // Bands already touching their left neighbour have no gap to give.
        if (step <= 0) continue;
        for (size_t k = j; k < placed.size(); ++k) placed[k]->TempPos.x -= step;
        amount -= step;
    }
}

}  // namespace

void RegisterControlBarBackground() {
    RegisterDrawControlBackground(TTeControlBar::StaticClass(), &PaintControlBarBackground);
}

void TTeControlBar::DeclareMessages(TMessageTable& t) {
    t.Add<&TTeControlBar::SNMThemeMessage>(SNM_THEMEMESSAGE);
    t.Add<&TTeControlBar::CNKeyDown>(CN_KEYDOWN);
    t.Add<&TTeControlBar::CMDesignHitTest>(CM_DESIGNHITTEST);
    t.Add<&TTeControlBar::CMControlChange>(CM_CONTROLCHANGE);
}

// A child taken out goes with its band at once, held by the mouse or not.
void TTeControlBar::CMControlChange(TMessage& m) {
    // Only a removal is handled, marked by a zero LParam. Nothing is done during destruction.
    auto* control = reinterpret_cast<TControl*>(m.WParam);
    if (m.LParam || !control || ComponentState().Contains(csDestroying)) return;
    UnDockControl(control);
    if (AutoSize()) AdjustSize();
    Invalidate();
}

// Bands can be dragged in the form designer: their points are the bar's own.
void TTeControlBar::CMDesignHitTest(TMessage& m) {
    const TPoint p = PointFromLParam(m.LParam);
    // Answering 1 lets the designer pass the mouse to the bar while a band is held or under the
    // point.
    m.Result = dragged_ || HitTest(p.x, p.y) ? 1 : 0;
}

TTeControlBar::TTeControlBar(TComponent* owner)
    : TTeControl(owner), TTeThemeLinked(this, {ktlrSkipSame, ktlrRepaintOnly}) {
    ControlStyle.Include(csAcceptsControls);
    ControlStyle.Include(csCaptureMouse);
    ControlStyle.Include(csClickEvents);
    ControlStyle.Include(csOpaque);
    ControlStyle.Include(csDoubleClicks);
    SetColor(clWindow);
    // The starting size, before auto size brings it to its bands.
    TTeControl::SetBounds(Left(), Top(), 100, 50);
    SetAutoSize(true);
    SetDockSite(true);
    AddThemeNotification(this);
}

TTeControlBar::~TTeControlBar() {
    RemoveThemeNotification(this);
    // dragged_ points into items_, so it is cleared before the records go.
    dragged_ = nullptr;
    items_.clear();
}

void TTeControlBar::Notification(TComponent* component, TOperation operation) {
    TTeControl::Notification(component, operation);
    ForgetThemeLink(component, operation);
}

void TTeControlBar::SNMThemeMessage(TMessage& m) {
    switch (static_cast<int>(m.WParam)) {
        case tmChanged:
        case tmApply:
        case tmReleased:
            // The insets come from the theme: every record is measured anew.
            ResetDockItems();
            Invalidate();
            break;
        case tmSystemChanged: Invalidate(); break;
        default: break;
    }
}

void TTeControlBar::CNKeyDown(TMessage& m) {
    // The inherited handling comes first. Then, while a band is held with autoDrag_, pressing Ctrl
    // outside design turns it into the control's own drag at the cursor, keeping the capture.
    DispatchFrom(inherited::StaticClass(), m);
    if (m.WParam != VK_CONTROL || !dragged_ || !autoDrag_ || ComponentState().Contains(csDesigning)) return;
    TPoint p;
    if (!GetCursorPos(p)) return;
    p = ScreenToClient(p);
    DragControl(dragged_->Control, p.x, p.y, true);
}

// ---- records ------------------------------------------------------------------------------------

bool TTeControlBar::HasChild(const TControl* control) const {
    // By address only: the control may be gone.
    for (int k = 0; k < ControlCount(); ++k)
        if (Controls(k) == control) return true;
    // Not found among the current children.
    return false;
}

// Only the first record of a visible band that is still a child counts; the records under it are
// skipped.
bool TTeControlBar::IsShownBand(const TTeDockPos& record) const {
    // A record may outlive its control until the next layout drops it.
    return !record.Parent && record.Visible && HasChild(record.Control);
}

// Only head records match, so a band's other rows are never returned.
TTeDockPos* TTeControlBar::RecordOf(const TControl* control) const {
    for (const auto& r : items_)
        if (r->Control == control && !r->Parent) return r.get();
    return nullptr;
}

// items_.size() means not found.
size_t TTeControlBar::IndexOf(const TTeDockPos* record) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == record) return i;
    return items_.size();
}

// The first record always opens a row. With Break on records 0 and 2 of 4 the rows are [0,2) and
// [2,4).
std::vector<TTeControlBar::TRow> TTeControlBar::Rows() const {
    std::vector<TRow> rows;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (rows.empty() || items_[i]->Break) rows.push_back(TRow{i, i});
        rows.back().last = i + 1;
    }
    return rows;
}

int TTeControlBar::GetGrabberSize() {
    if (TteTheme* theme = Theme(); theme && IsObjectDefined(ktscToolBar, themeObject_, themeLink_))
        return theme->ToolGetClientRect(ktscToolBar, ToolInfo(kInsetProbe), "default").left;
    return kClassicGrabber;
}

TRect TTeControlBar::DefaultInsets() {
    if (TteTheme* theme = Theme(); theme && IsObjectDefined(ktscToolBar, themeObject_, themeLink_)) {
        const TRect r = theme->ToolGetClientRect(ktscToolBar, ToolInfo(kInsetProbe), "default");
        // For example, a client rectangle of {11,2,97,28} on the 100x30 probe gives insets
        // {11,2,3,2}.
        return TRect{r.left, r.top, kInsetProbe.right - r.right, kInsetProbe.bottom - r.bottom};
    }
    return TRect{GetGrabberSize(), kClassicInset, kClassicInset, kClassicInset};
}

void TTeControlBar::GetControlInfo(TControl* control, TRect& insets, int& preferredSize, int& rowCount) {
    // rowCount is at least 1 before the handler may change the insets, the preferred width or the
    // row count.
    if (rowCount == 0) rowCount = 1;
    if (OnBandInfo) OnBandInfo(this, control, insets, preferredSize, rowCount);
}

void TTeControlBar::RemoveRecordsOf(TControl* control, bool* handedOn) {
    TTeDockPos* record = RecordOf(control);
    while (record) {
        const size_t index = IndexOf(record);
        // Read before the erase, which destroys the record.
        TTeDockPos* next = record->SubItem;
        // A removed record that started a row hands its break to the next record if that one
        // continues the row. This keeps the row, and `handedOn` reports it.
        if (record->Break && index + 1 < items_.size() && !items_[index + 1]->Break) {
            items_[index + 1]->Break = items_[index + 1]->TempBreak = true;
            if (handedOn) *handedOn = true;
        }
        if (dragged_ == record) dragged_ = nullptr;
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
        record = next;
    }
}

void TTeControlBar::UnDockControl(TControl* control) {
    // docking_ is what MouseDown and MouseUp compare against to skip committing the layout.
    docking_ = control;
    RemoveRecordsOf(control, nullptr);
}

void TTeControlBar::DockControl(TControl* control, const TRect& rect, bool fixBreaks) {
    if (!control) return;
    TRect insets = DefaultInsets();
    int preferred = rect.Width(), rowCount = 1;
    GetControlInfo(control, insets, preferred, rowCount);
    TRect band{rect.left - insets.left, rect.top - insets.top, rect.left + preferred + insets.right,
               rect.bottom + insets.bottom};
    const int height = rect.Height() + insets.top + insets.bottom;
    int rows = 1;
    if (rowSnap_) {
        // With rowSize_ 26 and a height of 60 this gives 2 rows. With fixBreaks, 52 < 60 makes it
        // 3, and the band is 78 tall.
        rows = std::max(1, height / rowSize_);
        if (fixBreaks && rows * rowSize_ < height) ++rows;
        band.bottom = band.top + rowSize_ * rows;
    }
    // In design every band takes part, visible or not.
    const bool visible = ComponentState().Contains(csDesigning) || control->Visible();

    TTeDockPos* above = nullptr;
    // One record per row the band covers. Only the first carries the row count, and each later one
    // hangs under the one above.
    for (int k = 0; k < rows; ++k) {
        auto record = std::make_unique<TTeDockPos>();
        record->Control = control;
        record->Insets = insets;
        record->Visible = visible;
        record->Pos = TPoint{band.left, band.top + k * rowSize_};
        record->Width = band.Width();
        record->Height = rowSnap_ ? rowSize_ : band.Height();
        record->RowCount = k == 0 ? rows : 1;
        record->Parent = above;

        // The row whose lowest bottom lies below the probe line takes the
        // band, after the last band left of it whose top is above the line.
        const int probe = record->Pos.y + rowSize_ / 2;
        // With no row reaching below the probe, the record goes at the end as a new last row.
        size_t index = items_.size();
        bool startsRow = true, ownRow = true;
        for (const TRow& row : Rows()) {
            int bottom = INT_MIN, top = INT_MAX;
            for (size_t i = row.first; i < row.last; ++i) {
                bottom = std::max(bottom, items_[i]->Pos.y + items_[i]->Height);
                top = std::min(top, items_[i]->Pos.y);
            }
            // Rows lying wholly above the probe are passed over.
            if (bottom <= probe) continue;
            index = row.first;
            // The record goes after the last record of the row that lies left of the band and
            // starts above the probe.
            for (size_t i = row.first; i < row.last; ++i)
                if (items_[i]->Pos.x < band.left && items_[i]->Pos.y < probe) index = i + 1;
            startsRow = index == row.first;
            // Placed at index 0 with the probe above the first row's top, the record opens a row
            // of its own above it.
            ownRow = startsRow && index == 0 && probe < top;
            break;
        }
        if (ownRow) {
            record->Break = true;
        } else if (startsRow &&
                   (index == 0 || k > 0 || static_cast<int>(index) != redockIndex_ || breakHandedOn_)) {
            // The band takes over the row's break; the record there continues the row.
            record->Break = true;
            items_[index]->Break = false;
        }
        record->TempBreak = record->Break;
        record->TempPos = record->Pos;
        record->TempWidth = record->Width;
        TTeDockPos* placed = record.get();
        if (above) above->SubItem = placed;
        // The insert moves later records up one index; `placed` keeps the address for linking the
        // next row.
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(record));
        above = placed;
    }
}

bool TTeControlBar::UpdateItems(TControl* control) {
    const bool designing = ComponentState().Contains(csDesigning);
    // Records of controls that left the bar go, as their removal would.
    std::vector<TControl*> gone;
    // Each gone control is listed once, since a band may have several records.
    for (const auto& r : items_) {
        if (!HasChild(r->Control) && std::find(gone.begin(), gone.end(), r->Control) == gone.end())
            gone.push_back(r->Control);
    }
    for (TControl* c : gone) RemoveRecordsOf(c, nullptr);
    if (!gone.empty()) Invalidate();
    bool changed = false;
    for (const auto& r : items_) {
        const bool visible = designing || r->Control->Visible();
        if (r->Visible != visible) changed = true;
        r->Visible = visible;
    }

    // A child with a record is redocked. A child without one is reported as new by the return
    // value.
    const bool isChild = control && control->Parent() == this;
    TTeDockPos* own = isChild ? RecordOf(control) : nullptr;
    const bool newChild = isChild && !own;
    const bool wasDragged = own && dragged_ == own;
    TRect redock;
    if (own) {
        // A held band is redocked where MouseMove put its record. Any other band is redocked at
        // the child's bounds.
        redock = wasDragged ? Bounds(own->Pos.x + own->Insets.left, own->Pos.y + own->Insets.top,
                                     control->Width(), control->Height())
                            : control->BoundsRect();
        redockIndex_ = static_cast<int>(IndexOf(own));
        breakHandedOn_ = false;
        // Whether the removal handed its break on decides, in DockControl, whether the band takes
        // a row's break back.
        RemoveRecordsOf(control, &breakHandedOn_);
    }

    std::vector<TControl*> fresh;
    for (int k = 0; k < ControlCount(); ++k) {
        TControl* c = Controls(k);
        if ((own && c == control) || RecordOf(c)) continue;
        fresh.push_back(c);
    }
    // Children without records are docked top to bottom, then left to right; equal children keep
    // their child order.
    std::stable_sort(fresh.begin(), fresh.end(), [](const TControl* a, const TControl* b) {
        return a->Top() != b->Top() ? a->Top() < b->Top() : a->Left() < b->Left();
    });
    for (TControl* c : fresh) DockControl(c, c->BoundsRect());

    if (own) {
        // The redocked band goes in last, among all the others, with rows rounded up.
        DockControl(control, redock, true);
        // The old record is gone, so the drag follows the new one.
        if (wasDragged) dragged_ = RecordOf(control);
    }
    // These describe only the redock just made.
    redockIndex_ = -1;
    breakHandedOn_ = false;
    if (changed) Invalidate();
    return newChild;
}

// ---- layout -------------------------------------------------------------------------------------

void TTeControlBar::PackRow(const TRect& area, size_t first, size_t& last, int top) {
    struct TSaved {
        TPoint pos;
        int width;
    };
    std::vector<TSaved> saved;
    // The row's starting places, restored if a band has to wrap.
    for (size_t i = first; i < last; ++i) saved.push_back({items_[i]->TempPos, items_[i]->TempWidth});
    for (;;) {
        std::vector<TTeDockPos*> placed;
        int reached = area.left, gaps = 0;
        for (size_t i = first; i < last; ++i) {
            TTeDockPos* r = items_[i].get();
            if (!r->Visible) continue;
            if (r->Parent) {
                // A later row of a band lies directly under its parent record, which an earlier
                // row has already placed.
                r->TempPos = TPoint{r->Parent->TempPos.x, r->Parent->TempPos.y + r->Parent->Height};
                r->TempWidth = r->Parent->TempWidth;
            } else {
                TRect insets = r->Insets;
                int preferred = r->Control->Width(), rowCount = r->RowCount;
                GetControlInfo(r->Control, insets, preferred, rowCount);
                // The band's width is the preferred width plus insets, and OnBandMove may still
                // move or resize it.
                TRect band = Bounds(r->TempPos.x, r->TempPos.y, preferred + HorzInsets(*r), r->Height);
                DoBandMove(r->Control, band);
                r->TempPos = TPoint{band.left, band.top};
                r->TempWidth = band.Width();
            }
            int x = r->TempPos.x;
            // A band overlapping the one before it pulls the earlier bands left by up to the gaps
            // open so far. With reached 80, x 70 and gaps 4, the others move 4 and this band lands
            // at 76.
            if (x < reached) {
                const int push = std::min(reached - x, gaps);
                ShiftLeft(placed, push, area.left);
                gaps -= push;
                reached -= push;
                x = reached;
            } else {
                gaps += x - reached;
            }
            r->TempPos = TPoint{x, top};
            reached = x + r->TempWidth;
            placed.push_back(r);
        }
        // The row fits the area.
        if (reached <= area.right) return;

        int excess = reached - area.right;
        // An over-wide row first closes its gaps.
        const int push = std::min(excess, gaps);
        ShiftLeft(placed, push, area.left);
        excess -= push;
        // Then bands narrow from the right, none below its MinWidth plus insets, and the bands
        // right of each one move left with it.
        for (size_t j = placed.size(); j-- > 0 && excess > 0;) {
            TTeDockPos* r = placed[j];
            const int least = r->Control->Constraints()->MinWidth() + HorzInsets(*r);
            const int narrow = std::min(excess, std::max(0, r->TempWidth - least));
            if (narrow <= 0) continue;
            r->TempWidth -= narrow;
            for (size_t k = j + 1; k < placed.size(); ++k) placed[k]->TempPos.x -= narrow;
            excess -= narrow;
        }
        // A single band that is still too wide stays as it is.
        if (excess <= 0 || placed.size() < 2) return;

        // Still too wide: the last band starts a row of its own at full width.
        TTeDockPos* wrapped = placed.back();
        for (size_t i = first; i < last; ++i) {
            // The row is restored and packed again without the wrapped band.
            items_[i]->TempPos = saved[i - first].pos;
            items_[i]->TempWidth = saved[i - first].width;
        }
        wrapped->TempBreak = true;
        wrapped->TempPos.x = area.left;
        wrapped->TempWidth = wrapped->Control->Width() + HorzInsets(*wrapped);
        // The row now ends before the wrapped band, which opens the next row with TempBreak set.
        last = IndexOf(wrapped);
        saved.resize(last - first);
    }
}

bool TTeControlBar::PackRows(const TRect& area) {
    for (const auto& r : items_) {
        // The first record always opens a row.
        r->TempBreak = r->Break || r.get() == items_.front().get();
        r->TempPos = r->Pos;
        r->TempWidth = r->Width;
    }
    bool resynced = false;
    for (int pass = 0; pass < 2; ++pass) {
        int top = area.top;
        for (size_t first = 0; first < items_.size();) {
            size_t last = first + 1;
            while (last < items_.size() && !items_[last]->TempBreak) ++last;
            PackRow(area, first, last, top);
            int bottom = top;
            for (size_t i = first; i < last; ++i)
                if (items_[i]->Visible) bottom = std::max(bottom, top + items_[i]->Height);
            top = bottom;
            first = last;
        }
        if (pass == 1) break;
        // A later row of a band pushed away from the row above takes the
        // whole band with it, and the rows are packed once more.
        bool outOfStep = false;
        for (const auto& r : items_) {
            if (!r->Parent || !r->Visible) continue;
            // A record still under its parent and as wide as it is in step.
            if (r->TempPos.x == r->Parent->TempPos.x && r->TempWidth == r->Parent->TempWidth) continue;
            TTeDockPos* head = r->Parent;
            while (head->Parent) head = head->Parent;
            // Every other record of that band takes the moved record's place and width, so the
            // second pass lays the whole band out there.
            for (TTeDockPos* p = head; p; p = p->SubItem) {
                if (p == r.get()) continue;
                p->TempPos.x = r->TempPos.x;
                p->TempWidth = r->TempWidth;
            }
            outOfStep = true;
        }
        if (!outOfStep) break;
        resynced = true;
    }
    // True when a band had to be brought back into step.
    return resynced;
}

void TTeControlBar::AlignControls(TControl* control, TRect& rect) {
    // Moving children below calls back into alignment; the flag stops the nesting.
    if (aligning_) return;
    aligning_ = true;
    try {
        UpdateItems(control);
        PackRows(rect);
        bool moved = false;
        for (const auto& r : items_) {
            if (!IsShownBand(*r)) continue;
            int extra = 0;
            // A child spans every row of its band. With rowSize_ 26, 3 rows and top and bottom
            // insets of 2 each, its height is 26 - 4 + 52 = 74.
            for (TTeDockPos* s = r->SubItem; s; s = s->SubItem) extra += s->Height;
            TControl* c = r->Control;
            const int left = r->TempPos.x + r->Insets.left, top = r->TempPos.y + r->Insets.top;
            const int height = r->Height - VertInsets(*r) + extra;
            // The width is never set here; only the place and height follow the layout.
            if (c->Left() == left && c->Top() == top && c->Height() == height) continue;
            c->SetBounds(left, top, c->Width(), height);
            moved = true;
        }
        if (moved || control) Invalidate();
        AdjustSize();
    } catch (...) {
        // The guard is lifted even when the layout throws.
        aligning_ = false;
        throw;
    }
    aligning_ = false;
}

void TTeControlBar::DoAlignControl() {
    if (!HandleAllocated() || ComponentState().Contains(csDestroying)) return;
    DisableAlign();
    TRect r = ClientRect();
    AlignControls(nullptr, r);
    ControlState.Exclude(csAlignmentNeeded);
    EnableAlign();
}

bool TTeControlBar::CanAutoSize(int& newWidth, int& newHeight) {
    if (!HandleAllocated()) return false;
    // With no children outside design, the size is left as it is.
    if (ControlCount() == 0 && !ComponentState().Contains(csDesigning)) return false;
    // A bar docked left or right sizes its width to the bands, and any other bar sizes its height.
    const bool sideways = Align() == alLeft || Align() == alRight;
    int extent = 0;
    for (const auto& r : items_) {
        if (!IsShownBand(*r)) continue;
        extent = sideways ? std::max(extent, r->TempPos.x + r->Control->Width() + HorzInsets(*r))
                          : std::max(extent, r->TempPos.y + r->Control->Height() + VertInsets(*r));
    }
    // The client rectangle follows the stored size, which a resize under
    // way has not reached yet: the frame is measured against that.
    if (sideways)
        newWidth = extent + StoredWidth() - ClientWidth();
    else
        newHeight = extent + StoredHeight() - ClientHeight();
    return true;
}

void TTeControlBar::StickControls() {
    for (const auto& r : items_) {
        // A later row of a band keeps right under its parent with its width.
        if (r->Parent) {
            r->Pos = TPoint{r->Parent->Pos.x, r->Parent->Pos.y + r->Parent->Height};
            r->Width = r->Parent->Width;
        } else {
            const TControl* c = r->Control;
            // A head record takes the child's real place less its insets.
            r->Pos = TPoint{c->Left() - r->Insets.left, c->Top() - r->Insets.top};
            r->Width = c->Width() + HorzInsets(*r);
        }
        // The wrapping chosen by packing becomes the stored layout.
        r->Break = r->TempBreak;
        r->TempPos = r->Pos;
        r->TempWidth = r->Width;
    }
}

void TTeControlBar::ResetDockItems() {
    dragged_ = nullptr;
    docking_ = nullptr;
    // The records are rebuilt from the children's present bounds by the align that follows.
    items_.clear();
    DoAlignControl();
}

TControl* TTeControlBar::HitTest(int x, int y) {
    for (const auto& r : items_) {
        if (!IsShownBand(*r)) continue;
        const TControl* c = r->Control;
        // Uses the child's actual bounds plus the insets; the first band containing the point
        // wins.
        const TRect band{c->Left() - r->Insets.left, c->Top() - r->Insets.top,
                         c->Left() + c->Width() + r->Insets.right, c->Top() + c->Height() + r->Insets.bottom};
        if (band.Contains(TPoint{x, y})) return r->Control;
    }
    return nullptr;
}

// ---- mouse --------------------------------------------------------------------------------------

bool TTeControlBar::DragControl(TControl* control, int, int, bool keepCapture) {
    bool drag = true;
    // OnBandDrag may refuse the drag, and the band then stays held.
    if (OnBandDrag) OnBandDrag(this, control, drag);
    if (!drag) return false;
    // The control leaves the bar's hands: its own drag follows the mouse.
    dragged_ = nullptr;
    // Remembered so that MouseUp can end this drag when the bar still gets the release.
    undocking_ = control;
    if (!keepCapture) SetMouseCapture(false);
    control->BeginDrag(true);
    return true;
}

void TTeControlBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TTeControl::MouseDown(button, shift, x, y);
    if (button != mbLeft || !MouseCapture()) return;
    // The records are rebuilt from where the children are before the press is tested.
    ResetDockItems();
    TControl* control = HitTest(x, y);
    if (!control) return;
    // A double click outside design lifts the control off the bar.
    if (shift.Contains(ssDouble) && !ComponentState().Contains(csDesigning)) {
        DragControl(control, x, y, false);
        return;
    }
    dragged_ = RecordOf(control);
    // The band just docked by DockOver keeps its layout. Any other press first commits the packed
    // layout.
    if (control == docking_)
        docking_ = nullptr;
    else
        StickControls();
    // For example, a record at (40,0) pressed at (55,10) gives an offset of (-15,-10), so the band
    // keeps its place under the cursor.
    grabOffset_ = TPoint{dragged_->Pos.x - x, dragged_->Pos.y - y};
}

void TTeControlBar::MouseMove(TShiftState shift, int x, int y) {
    TTeControl::MouseMove(shift, x, y);
    if (!dragged_ || !MouseCapture()) return;
    TTeDockPos* r = dragged_;
    const TPoint pos{x + grabOffset_.x, y + grabOffset_.y};
    r->Pos = r->TempPos = pos;
    // A held band takes its child's natural width again.
    r->TempWidth = r->Control->Width() + HorzInsets(*r);
    if (autoDrag_ && !ComponentState().Contains(csDesigning)) {
        const int reach = r->Control->Height();
        // More than one child height outside the client area in any direction lifts the control
        // off. With a height of 22, x -23 is far.
        const bool far = pos.x < -reach || pos.y < -reach || pos.x > ClientWidth() + reach ||
                         pos.y > ClientHeight() + reach;
        if (far && DragControl(r->Control, x, y, true)) return;
    }
    DisableAlign();
    TRect area = ClientRect();
    // Passing the held control makes UpdateItems redock it at the record's new place.
    AlignControls(r->Control, area);
    ControlState.Exclude(csAlignmentNeeded);
    EnableAlign();
}

void TTeControlBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TTeControl::MouseUp(button, shift, x, y);
    // The bar held the mouse for the control it let go of: the release is that drag's drop.
    if (TControl* c = std::exchange(undocking_, nullptr); c && HasChild(c) && c->Dragging()) c->EndDrag(true);
    if (!dragged_) return;
    // A band that was just docked has no packed layout to commit.
    const bool wasDocking = dragged_->Control == docking_;
    dragged_ = nullptr;
    if (!wasDocking) StickControls();
}

void TTeControlBar::DockOver(TDragDockObject& source, int x, int y, TDragState state, bool& accept) {
    TTeControl::DockOver(source, x, y, state, accept);
    TControl* control = source.Control;
    // Only a floating control entering the bar, with both auto drag and auto dock and an accepted
    // drop, is docked here.
    if (!autoDrag_ || !autoDock_ || !accept || state != dsDragEnter || !control->Floating()) return;
    // Docked where it is, it is laid into the row under its probe line.
    control->ManualDock(this, ScreenToClient(TPoint{source.DockRect.left, source.DockRect.top}));
    source.Docked = true;
    // The dock may not have made the control a child.
    if (!HasChild(control)) return;
    dragged_ = RecordOf(control);
    // The held button goes on dragging it, now as a band.
    PostMessage(Handle(), WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(TPoint{control->Left(), control->Top()}));
}

// ---- painting -----------------------------------------------------------------------------------

void TTeControlBar::DoBandMove(TControl* control, TRect& rect) {
    if (OnBandMove) OnBandMove(this, control, rect);
}

void TTeControlBar::DoBandPaint(TControl* control, TCanvas* canvas, TRect& rect, TBandPaintOptions& options) {
    if (OnBandPaint) OnBandPaint(this, control, canvas, rect, options);
}

void TTeControlBar::PaintBackground() {
    TCanvas& c = *Canvas();
    const TRect client{0, 0, Width(), Height()};
    TteTheme* theme = Theme();
    if (theme && IsObjectDefined(ktscToolBar, themeObject_, themeLink_))
        theme->DockDraw(kdscDock, c, DockInfo(client), "default");
    else
        FillRect(c, client, Color());
}

void TTeControlBar::PaintControlFrame(TCanvas& canvas, TControl* control, const TRect& rect) {
    // Both the grabber and the frame are drawn unless OnBandPaint takes them out; it may also
    // change the rectangle.
    TBandPaintOptions options{bpoGrabber, bpoFrame};
    TRect r = rect;
    DoBandPaint(control, &canvas, r, options);
    TteTheme* theme = Theme();
    if (theme && IsObjectDefined(ktscToolBar, themeObject_, themeLink_)) {
        theme->ToolDraw(ktscToolBar, canvas, ToolInfo(r), "default");
        if (options.Contains(bpoGrabber))
            theme->ToolDrawItem(ktscToolBar, canvas,
                                ToolItemInfo(TRect{r.left + 3, r.top + 2, r.left + 9, r.bottom - 2},
                                             kticGripper, mtidsNormal),
                                "default");
        return;
    }
    DrawClassicBand(canvas, r, options);
}

void TTeControlBar::PaintBuffer() {
    PaintBackground();
    if (OnPaint) OnPaint(this);
    // OnPaint draws over the background and under the bands.
    for (const auto& r : items_) {
        if (!IsShownBand(*r)) continue;
        TControl* c = r->Control;
        // Each band is framed around its child, grown by its insets.
        PaintControlFrame(
            *Canvas(), c,
            TRect{c->Left() - r->Insets.left, c->Top() - r->Insets.top,
                  c->Left() + c->Width() + r->Insets.right, c->Top() + c->Height() + r->Insets.bottom});
    }
}

void TTeControlBar::PaintAsBackground(HDC dc) {
    // The background is painted into the given DC through the bar's canvas.
    TCanvasOnDC on(*Canvas(), dc);
    PaintBackground();
}

void DrawClassicBand(TCanvas& canvas, const TRect& r, TBandPaintOptions options) {
    if (options.Contains(bpoFrame)) DrawEdge(canvas, r, clBtnHighlight, clBtnShadow);
    if (!options.Contains(bpoGrabber)) return;
    const TRect g{r.left + 3, r.top + 2, r.left + 5, r.bottom - 3};
    // Two raised ridges 3 pixels apart, each lit at its top and left and shaded at its right and
    // bottom. With r.left 0 they span x 3 to 5 and 6 to 8.
    for (int shift : {0, 3}) {
        const int left = g.left + shift, right = g.right + shift;
        canvas.Pen()->SetColor(clBtnHighlight);
        canvas.MoveTo(left + 2, g.top);
        canvas.LineTo(left, g.top);
        canvas.LineTo(left, g.bottom + 1);
        canvas.Pen()->SetColor(clBtnShadow);
        canvas.MoveTo(right, g.top);
        canvas.LineTo(right, g.bottom);
        canvas.LineTo(left, g.bottom);
    }
}

}  // namespace tarvel
