/*
 * Implements a tab strip that lays its tabs out in rows or in one scrolling line, paints them with
 * the active theme or in a classic bevelled style, and can drive a set of pages. TTeTabStringList
 * holds the captions and calls TabsChanged on the control after every edit, so the layout follows
 * the text. UpdateTabRows fills rows_ from the measured tab widths, and GetTabRect turns rows_,
 * firstVisibleTab_ and the selected row into a rectangle per tab. Hit testing, scroll buttons,
 * invalidation and painting all build on GetTabRect. SetTabIndex asks OnChanging first, then
 * scrolls the tab into view and either activates a page or fires OnChange.
 */
#include "skin/extctrls/te_extctrls_tabs.h"

#include <algorithm>

#include "platform/classlib/Forms.h"
#include "skin/core/te_const.h"
#include "skin/core/te_theme_api.h"
#include "skin/core/te_theme_manager.h"
#include "skin/core/te_utils.h"
#include "skin/core/te_utils_draw.h"
#include "skin/extctrls/te_extctrls_pages.h"
#include "skin/extctrls/te_extctrls_refs.h"

namespace tarvel {

namespace {

// Auto-repeat for the scroll buttons: the first repeat comes kFirstRepeatMs after the press, and
// later ones every kRepeatMs (see PartPress and TimerExpired).
constexpr UINT kFirstRepeatMs = 300;
constexpr UINT kRepeatMs = 100;

// True when the two rectangles share a non-empty area; used to test whether a tab runs under a
// scroll button.
bool Meets(const TRect& a, const TRect& b) { return !Intersect(a, b).IsEmpty(); }

// Bounding box of two rectangles. An empty operand is skipped, so the default TRect that
// InvalidateTabs starts from does not drag the union out to the origin.
TRect Unite(const TRect& a, const TRect& b) {
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return TRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom)};
}

// Maps a side to the side facing it; used for rows that ScrollOpposite moves to the far side of
// the frame. Any value outside the four sides comes back unchanged.
TTeTabPosition Opposite(TTeTabPosition p) {
    switch (p) {
        case kttpTop: return kttpBottom;
        case kttpBottom: return kttpTop;
        case kttpLeft: return kttpRight;
        case kttpRight: return kttpLeft;
    }
    return p;
}

// One-pixel primitives over FillRect with exclusive right/bottom, so HLine covers x1..x2-1 on row
// y.
void HLine(TCanvas& c, int x1, int x2, int y, TColor color) { FillRect(c, x1, y, x2, y + 1, color); }
void VLine(TCanvas& c, int x, int y1, int y2, TColor color) { FillRect(c, x, y1, x + 1, y2, color); }
void Dot(TCanvas& c, int x, int y, TColor color) { FillRect(c, x, y, x + 1, y + 1, color); }

}  // namespace

// ---- TTeTabStringList -----------------------------------------------------------------------

void TTeTabStringList::Put(int index, const String& s) {
    // Every mutator edits the base list first and calls TabsChanged afterwards, so the control
    // lays out the new content.
    TStringList::Put(index, s);
    control_->TabsChanged();
}
// Goes through InsertObject so an insert notifies the control exactly once.
void TTeTabStringList::Insert(int index, const String& s) { InsertObject(index, s, nullptr); }
void TTeTabStringList::InsertObject(int index, const String& s, TObject* object) {
    TStringList::InsertObject(index, s, object);
    control_->TabsChanged();
}
int TTeTabStringList::AddObject(const String& s, TObject* object) {
    const int index = TStringList::AddObject(s, object);
    control_->TabsChanged();
    return index;
}
void TTeTabStringList::Delete(int index) {
    TStringList::Delete(index);
    control_->TabsChanged();
}
void TTeTabStringList::Clear() {
    TStringList::Clear();
    control_->TabsChanged();
}

// Copies only the strings of another TStrings, with nullptr objects. It uses the base
// Clear/AddObject so no TabsChanged fires per item. EndUpdate also runs on the exception path so
// the update count stays balanced. Other sources go to the base Assign unchanged.
void TTeTabStringList::Assign(TPersistent* source) {
    auto* strings = dynamic_cast<TStrings*>(source);
    if (!strings) {
        TStringList::Assign(source);
        return;
    }
    BeginUpdate();
    try {
        TStringList::Clear();
        for (int i = 0; i < strings->Count(); ++i) TStringList::AddObject(strings->Get(i), nullptr);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// Mirrors the list's update state into control_->updating_. When an update ends it repaints and
// relays out once for the whole batch.
void TTeTabStringList::SetUpdateState(bool updating) {
    TStringList::SetUpdateState(updating);
    control_->updating_ = updating;
    if (!updating) {
        control_->Invalidate();
        control_->TabsChanged();
    }
}

// ---- construction -------------------------------------------------------------------------

void TTeTabControl::DeclareMessages(TMessageTable& t) {
    t.Add<&TTeTabControl::SNMThemeMessage>(SNM_THEMEMESSAGE);
    t.Add<&TTeTabControl::SNMLinkChanged>(SNM_LINKCHANGED);
    t.Add<&TTeTabControl::WMGetDlgCode>(WM_GETDLGCODE);
    t.Add<&TTeTabControl::CMDialogChar>(CM_DIALOGCHAR);
    t.Add<&TTeTabControl::CMEnabledChanged>(CM_ENABLEDCHANGED);
    t.Add<&TTeTabControl::CMDesignHitTest>(CM_DESIGNHITTEST);
}

// A click on a tab in the form designer switches tabs; the designer keeps the mouse.
void TTeTabControl::CMDesignHitTest(TMessage& m) {
    m.Result = 0;
    ClickForDesigner(m);
}

// The caption list gets a back pointer to this control. measure_ is a 1x1 bitmap used only for its
// canvas in MeasureText. The theme notification added here is removed in the destructor.
TTeTabControl::TTeTabControl(TComponent* owner)
    : TTeControl(owner), tabs_(std::make_unique<TTeTabStringList>(this)) {
    ControlStyle.Include(csAcceptsControls);
    ControlStyle.Include(csClickEvents);
    ControlStyle.Include(csDoubleClicks);
    SetParentColor(true);
    SetBounds(Left(), Top(), 289, 193);
    SetTabStop(true);
    measure_.SetSize(1, 1);
    AddThemeNotification(this);
    Realign();
}

// Clears each page's back pointer so a page that outlives the control does not reach it. timer_ is
// a raw owned pointer and is created lazily in PartPress.
TTeTabControl::~TTeTabControl() {
    RemoveThemeNotification(this);
    for (TTeTabSheet* page : pages_) page->tabControl_ = nullptr;
    pages_.clear();
    activePage_ = nullptr;
    delete timer_;
}

// ---- properties ---------------------------------------------------------------------------

void TTeTabControl::SetTabPosition(TTeTabPosition value) {
    if (value == tabPosition_) return;
    tabPosition_ = value;
    // Side positions always use several lines, which is why SetMultiLine refuses false for them.
    // Rows are rebuilt before Realign because the client rectangle depends on the row count.
    if (!Horizontal()) multiLine_ = true;
    UpdateTabRows();
    Realign();
    if (TTeTabSheet* page = GetActivePage()) page->Invalidate();
    Invalidate();
}

void TTeTabControl::SetMultiLine(bool value) {
    if (value == multiLine_) return;
    // Keeps the rule set up by SetTabPosition: vertical strips must be multi-line.
    if (!value && !Horizontal())
        throw EInvalidOperation("MultiLine must be True when TabPosition is kttpLeft or kttpRight");
    multiLine_ = value;
    UpdateTabRows();
    Realign();
    Invalidate();
}

void TTeTabControl::SetScrollOpposite(bool value) {
    if (value == scrollOpposite_) return;
    scrollOpposite_ = value;
    // Scrolling rows to the opposite side only makes sense with several rows, so multiLine_ is
    // forced directly without going through SetMultiLine.
    if (value) multiLine_ = true;
    Realign();
    Invalidate();
}

void TTeTabControl::SetRaggedRight(bool value) {
    raggedRight_ = value;
    Invalidate();
}
void TTeTabControl::SetHotTrack(bool value) {
    hotTrack_ = value;
    Invalidate();
}
void TTeTabControl::SetOwnerDraw(bool value) {
    ownerDraw_ = value;
    Invalidate();
}
void TTeTabControl::SetTabHeight(int value) {
    // A positive tabHeight_ fixes the height; zero or less lets GetTabHeight measure it.
    tabHeight_ = value;
    Invalidate();
    Realign();
}
void TTeTabControl::SetTabWidth(int value) {
    // Any non-zero tabWidth_ fixes every tab's width and turns off row justification in
    // GetTabExtendedWidth.
    tabWidth_ = value;
    Invalidate();
    Realign();
}

void TTeTabControl::SetImages(TCustomImageList* value) {
    // The free notification lets Notification drop the reference when the image list is destroyed.
    SetFreeNotified(this, images_, value);
    Invalidate();
}

void TTeTabControl::SetThemeObject(const String& value) {
    if (value == themeObject_) return;
    themeObject_ = value;
    UpdateThemeLink(this, themeLink_, themeObject_, true);
}

void TTeTabControl::SetThemeLink(TteCustomThemeLink* value) {
    if (value == themeLink_) return;
    SetFreeNotified(this, themeLink_, value);
    UpdateThemeLink(this, themeLink_, themeObject_, true);
}

void TTeTabControl::Notification(TComponent* component, TOperation operation) {
    TTeControl::Notification(component, operation);
    // Only removals matter. Releasing a referenced image list or theme link resets the field
    // through its setter so the usual repaint or relink happens.
    if (operation != TOperation::opRemove) return;
    if (component == images_) SetImages(nullptr);
    if (component == themeLink_) SetThemeLink(nullptr);
}

// ---- messages -----------------------------------------------------------------------------

void TTeTabControl::SNMThemeMessage(TMessage& m) {
    // Theme changes repaint both the strip and the active page. A system change repaints only the
    // strip.
    switch (m.WParam) {
        case tmChanged:
        case tmApply:
        case tmReleased:
            Invalidate();
            if (TTeTabSheet* page = GetActivePage()) page->Invalidate();
            break;
        case tmSystemChanged: Invalidate(); break;
        default: break;
    }
}

void TTeTabControl::SNMLinkChanged(TMessage& m) {
    // Relinks only when the link that changed is the one this control uses.
    if (reinterpret_cast<TteCustomThemeLink*>(m.LParam) == themeLink_)
        UpdateThemeLink(this, themeLink_, themeObject_, true);
}

void TTeTabControl::WMGetDlgCode(TMessage& m) {
    DispatchFrom(inherited::StaticClass(), m);
    // Overrides the inherited answer so arrow keys reach KeyDown instead of moving focus within
    // the dialog.
    m.Result = DLGC_WANTARROWS;
}

void TTeTabControl::CMDialogChar(TMessage& m) {
    // Selects the first tab whose caption carries the typed accelerator and marks the message
    // handled with Result 1. Without a match, or if the control cannot take focus, the message
    // goes to the inherited handler.
    if (CanFocus())
        for (int i = 0; i < GetTabCount(); ++i)
            if (IsAccel(static_cast<char16_t>(m.WParam), tabs_->Get(i))) {
                SetTabIndex(i);
                m.Result = 1;
                return;
            }
    DispatchFrom(inherited::StaticClass(), m);
}

void TTeTabControl::CMEnabledChanged(TMessage& m) {
    DispatchFrom(inherited::StaticClass(), m);
    Invalidate();
}

// ---- theme --------------------------------------------------------------------------------

TteTheme* TTeTabControl::GetThemeLinkOf() { return GetThemeLink(themeLink_); }

// Theme drawing needs both a defined tab object for themeObject_/themeLink_ and an active theme.
// Otherwise every painter falls back to classic drawing.
bool TTeTabControl::Themed() { return IsObjectDefined(ktscTab, themeObject_, themeLink_) && Theme(); }

// Gives one of six states from three facts: selected, enabled, hot. A disabled control shows no
// hot state.
TteTabItemDrawState TTeTabControl::TabState(int index) const {
    const bool hot = index == hotTab_;
    if (index == tabIndex_) return !Enabled() ? ktidsActiveDisabled : hot ? ktidsActiveHot : ktidsActive;
    return !Enabled() ? ktidsDisabled : hot ? ktidsHot : ktidsNormal;
}

TFont* TTeTabControl::TabFont(int index) {
    if (!Themed()) return Font();
    // fonts[] is indexed by the TabState value, so its order has to follow the enumeration of
    // TteTabItemDrawState. A missing themed font falls back to the control's font.
    static const TteThemeFont fonts[] = {ktfTabTextInactiveNormal,   ktfTabTextInactiveHot,
                                         ktfTabTextInactiveDisabled, ktfTabTextActiveNormal,
                                         ktfTabTextActiveHot,        ktfTabTextActiveDisabled};
    TFont* font = Theme()->Fonts()->GetFontForObject(fonts[TabState(index)], themeObject_);
    return font ? font : Font();
}

// Text extents are cached under a key built from font name, height, charset, four style flags and
// the text, joined by a separator. On a miss the text is measured on measure_'s canvas. When the
// cache has more than 1024 entries it is emptied as a whole rather than trimmed.
TSize TTeTabControl::MeasureText(TFont* font, const WideString& text) {
    const TFontStyles style = font->Style();
    std::string key = font->Name();
    key += '\x01' + std::to_string(font->Height()) + '\x01' + std::to_string(font->Charset());
    for (TFontStyle f : {fsBold, fsItalic, fsUnderline, fsStrikeOut}) key += style.Contains(f) ? '1' : '0';
    key += '\x01' + WideToUtf8(text);
    if (const auto it = extents_.find(key); it != extents_.end()) return it->second;
    if (extents_.size() > 1024) extents_.clear();
    TCanvas& c = *measure_.GetCanvas();
    c.Font()->Assign(font);
    const TSize size{TextWidth(c, text), TextHeight(c, text)};
    extents_.emplace(std::move(key), size);
    return size;
}

// ---- layout -------------------------------------------------------------------------------

int TTeTabControl::GetTabHeight() {
    if (tabHeight_ > 0) return tabHeight_;
    // "Pq" spans both ascender and descender, plus 4 px of padding. An image list raises the
    // height to image height + 4, so text 13 px high with 16 px images gives max(17, 20) = 20.
    int h = MeasureText(Font(), u"Pq").cy + 4;
    if (images_) h = std::max(h, images_->Height() + 4);
    return h;
}

TTeTabSheet* TTeTabControl::PageOfTab(int index) const { return GetPage(GetPageIndexFromTabIndex(index)); }

bool TTeTabControl::TabHasGlyph(int index) const {
    // Glyphs exist only in page mode with an image list, and only for a page whose ImageIndex is
    // non-negative.
    if (!usePages_ || !images_) return false;
    const TTeTabSheet* page = PageOfTab(index);
    return page && page->ImageIndex() >= 0;
}

// Out-of-range indexes measure 0. The automatic width is text + 12 plus any glyph, never below
// twice (tab height + 2). With height 17: text 30 gives 42, and text 10 gives max(22, 38) = 38.
int TTeTabControl::GetTabWidth(int index) {
    if (index < 0 || index >= GetTabCount()) return 0;
    if (tabWidth_ != 0) return tabWidth_;
    int w = MeasureText(TabFont(index), Utf8ToWide(tabs_->Get(index))).cx + 12;
    if (TabHasGlyph(index)) w += images_->Width();
    return std::max(w, 2 * (GetTabHeight() + 2));
}

TSize TTeTabControl::GetScrollBtnSize() {
    // Scroll buttons are square with a side of twice the font's point size; size 8 gives 16x16.
    const int s = 2 * Font()->Size();
    return TSize{s, s};
}

int TTeTabControl::AvailableLength() {
    // Length along the strip that tabs may use: the width for top/bottom tabs and the height for
    // side tabs, less the margins at both ends.
    return Horizontal() ? Width() - GetLeftMargin() - GetRightMargin()
                        : Height() - GetTopMargin() - GetBottomMargin();
}

// The table grows with the rows: any number of tabs wider than half the strip fits.
void TTeTabControl::UpdateTabRows() {
    // Greedy fill: a tab joins the current row only while the row's total stays strictly below the
    // available length. Each closed row records its last index, the spare length split evenly per
    // tab (extra) and the remainder (rest). With 200 available and four 60 px tabs, row 0 holds
    // tabs 0-2 (180, extra 6, rest 2) and row 1 holds tab 3 (extra 140). A single tab wider than
    // the strip gets a negative extra.
    rows_.clear();
    const int count = GetTabCount();
    if (count == 0) return;
    const int available = AvailableLength();
    auto close = [&](int last, int rowWidth, int tabsInRow) {
        const int spare = available - rowWidth;
        const int extra = tabsInRow > 0 ? spare / tabsInRow : 0;
        rows_.push_back(TRow{last, extra, spare - extra * tabsInRow});
    };
    int rowWidth = GetTabWidth(0), inRow = 1;
    for (int i = 1; i < count; ++i) {
        const int w = GetTabWidth(i);
        if (rowWidth + w < available) {
            rowWidth += w;
            ++inRow;
        } else {
            close(i - 1, rowWidth, inRow);
            rowWidth = w;
            inRow = 1;
        }
    }
    if (rowWidth > 0) close(count - 1, rowWidth, inRow);
}

// Finds the first row whose last index reaches index. It returns -1 when there are no rows and 0
// for an index past every row.
int TTeTabControl::GetTabRow(int index) {
    if (rows_.empty()) return -1;
    for (size_t r = 0; r < rows_.size(); ++r)
        if (index <= rows_[r].last) return static_cast<int>(r);
    return 0;
}

// Row of the selected tab, where no selection counts as row 0; a single line is always row 0.
int TTeTabControl::SelectedRow() { return multiLine_ ? std::max(0, GetTabRow(tabIndex_)) : 0; }

// A single-line strip counts as one row whatever rows_ holds.
int TTeTabControl::GetTabRowCount() { return multiLine_ ? static_cast<int>(rows_.size()) : 1; }

int TTeTabControl::RowCount() {
    if (GetTabCount() == 0) return 0;
    UpdateTabRows();
    return GetTabRowCount();
}

bool TTeTabControl::IsTabLastInRow(int index) {
    UpdateTabRows();
    return std::any_of(rows_.begin(), rows_.end(), [index](const TRow& r) { return r.last == index; });
}

// Justifies full rows: each tab gets its row's extra, and the row's last tab also takes the rest.
// From the UpdateTabRows example, tabs 0-2 become 66, 66 and 68, filling 200 exactly.
// Ragged-right, fixed-width and single-line strips keep natural widths.
int TTeTabControl::GetTabExtendedWidth(int index) {
    const int w = GetTabWidth(index);
    if (raggedRight_ || tabWidth_ != 0 || !multiLine_) return w;
    const int r = GetTabRow(index);
    if (r < 0) return w;
    return w + rows_[r].extra + (index == rows_[r].last ? rows_[r].rest : 0);
}

// Distance in tab heights from the frame out to the far edge of the row. The selected row sits
// nearest the frame, and later rows stack outward. Earlier rows either wrap beyond the last row
// or, with scrollOpposite_, stack on the other side. With 3 rows, selected row 1 and height 20:
// row 1 is 20, row 2 is 40, and row 0 is 60 (or 20 on the opposite side).
int TTeTabControl::GetTabRowHeight(int row) {
    const int a = SelectedRow(), rows = GetTabRowCount();
    int n = 0;
    if (row >= a)
        n = row - a + 1;
    else
        n = scrollOpposite_ ? a - row : row + rows - a + 1;
    return n * GetTabHeight();
}

bool TTeTabControl::IsTabOnOpositeSide(int index) {
    // Only rows before the selected one move to the far side, and only when ScrollOpposite is on.
    return multiLine_ && scrollOpposite_ && GetTabRow(index) < SelectedRow();
}

// Depth of the strip on the tab side: rows times tab height plus the leading margin. Rows moved to
// the opposite side are left out. With 3 rows, selected row 1, height 20 and margin 2, that is 62,
// or 42 with scrollOpposite_.
int TTeTabControl::GetTabLineHeight() {
    if (GetTabCount() == 0) return 0;
    const int rows = GetTabRowCount();
    const int lines = scrollOpposite_ ? rows - SelectedRow() : rows;
    return GetTabHeight() * lines + (Horizontal() ? GetTopMargin() : GetLeftMargin());
}

// Depth of the strip on the far side: one tab height per row before the selected one.
int TTeTabControl::GetOppositeTabLineHeight() { return scrollOpposite_ ? SelectedRow() * GetTabHeight() : 0; }

TRect TTeTabControl::GetTabRect(int index) {
    UpdateTabRows();
    if (index < 0 || index >= GetTabCount()) return TRect{};
    // p is the offset along the strip. A multi-line tab sums the widths of earlier tabs in its
    // row. A single-line tab counts from firstVisibleTab_, going negative for tabs scrolled off
    // before it.
    int p = 0;
    if (multiLine_) {
        const int r = std::max(0, GetTabRow(index));
        for (int i = r == 0 ? 0 : rows_[r - 1].last + 1; i < index; ++i) p += GetTabExtendedWidth(i);
    } else if (index >= firstVisibleTab_) {
        for (int i = firstVisibleTab_; i < index; ++i) p += GetTabExtendedWidth(i);
    } else {
        for (int i = index; i < firstVisibleTab_; ++i) p -= GetTabExtendedWidth(i);
    }
    const bool opposite = IsTabOnOpositeSide(index);
    const int line = opposite ? GetOppositeTabLineHeight() : GetTabLineHeight();
    const int d = line - GetTabRowHeight(multiLine_ ? std::max(0, GetTabRow(index)) : 0);
    const int ext = GetTabExtendedWidth(index);
    const int w = Width(), h = Height();
    TRect r;
    switch (opposite ? Opposite(tabPosition_) : tabPosition_) {
        case kttpTop: r = TRect{p + 2, d, p + 2 + ext, line + 2}; break;
        case kttpBottom: r = TRect{p + 2, h - line - 2, p + 2 + ext, h - d}; break;
        case kttpLeft: r = TRect{d, p + 2, line + 2, p + 2 + ext}; break;
        case kttpRight: r = TRect{w - line - 2, p + 2, w - d, p + 2 + ext}; break;
    }
    return r;
}

TRect TTeTabControl::GetFrameRect() {
    UpdateTabRows();
    // Whatever the tab strips leave: the main strip is cut from the tab side and any opposite-side
    // rows from the other side.
    TRect r{0, 0, Width(), Height()};
    const int line = GetTabLineHeight(), opposite = GetOppositeTabLineHeight();
    switch (tabPosition_) {
        case kttpTop:
            r.top += line;
            r.bottom -= opposite;
            break;
        case kttpBottom:
            r.bottom -= line;
            r.top += opposite;
            break;
        case kttpLeft:
            r.left += line;
            r.right -= opposite;
            break;
        case kttpRight:
            r.right -= line;
            r.left += opposite;
            break;
    }
    return r;
}

void TTeTabControl::AdjustClientRect(TRect& rect) {
    rect = GetFrameRect();
    // The client area for children is the frame rect offset by the leading margin plus one pixel,
    // so pages sit inside the drawn border.
    rect = RectOffset(rect, -(GetLeftMargin() + 1));
}

int TTeTabControl::GetLastVisibleTab(bool checkButtons) {
    const int count = GetTabCount();
    if (count == 0) return -1;
    UpdateTabRows();
    const int available = AvailableLength();
    // First pass: adds whole tab widths from firstVisibleTab_ while they fit. It stops on the
    // first tab that does not fit, which may show partly, or on the final tab.
    int sum = 0, i = std::max(0, firstVisibleTab_);
    while (i < count && sum + GetTabWidth(i) <= available) sum += GetTabWidth(i++);
    int last = std::min(i, count - 1);
    if (!checkButtons) return last;
    const bool buttons = GetScrlBtnsVisible();
    const TRect left = GetLeftBtnRect(), right = GetRightBtnRect();
    // With checkButtons, steps back while the tab runs past the edge or under a visible scroll
    // button, never below index 0. Example: 60 px tabs, width 204, 16 px buttons: tab 3 ends at
    // 242 and tab 2 at 182, which meets the left button at 172-188, so tab 1 is returned.
    while (last > 0) {
        const TRect r = GetTabRect(last);
        const bool beyond = Horizontal() ? r.right > Width() : r.bottom > Height();
        if (!beyond && !(buttons && (Meets(r, left) || Meets(r, right)))) break;
        --last;
    }
    return last;
}

bool TTeTabControl::GetScrlBtnsVisible() {
    // Buttons only appear on horizontal single-line strips with two or more tabs, once tabs are
    // scrolled or the final tab runs past the right edge.
    if (!Horizontal() || GetTabCount() < 2 || multiLine_) return false;
    return firstVisibleTab_ > 0 || GetTabRect(GetTabCount() - 1).right > Width();
}

TRect TTeTabControl::GetRightBtnRect() {
    const int s = GetScrollBtnSize().cx;
    const int top =
        tabPosition_ == kttpBottom ? Height() + 2 - GetTabLineHeight() : GetTabLineHeight() - s - 2;
    return TRect{Width() - s, top, Width(), top + s};
}

TRect TTeTabControl::GetLeftBtnRect() {
    // Sits directly to the left of the right button.
    TRect r = GetRightBtnRect();
    r.Offset(-GetScrollBtnSize().cx, 0);
    return r;
}

bool TTeTabControl::PtInLeftBtn(int x, int y) {
    return GetScrlBtnsVisible() && GetLeftBtnRect().Contains({x, y});
}
bool TTeTabControl::PtInRightBtn(int x, int y) {
    return GetScrlBtnsVisible() && GetRightBtnRect().Contains({x, y});
}

bool TTeTabControl::GetLeftBtnPressed() const {
    // A press shows only while the pointer is still over the button; at design time the press
    // alone is enough.
    return pressedLeft_ && (hoverLeft_ || ComponentState().Contains(csDesigning));
}
bool TTeTabControl::GetRightBtnPressed() const {
    return pressedRight_ && (hoverRight_ || ComponentState().Contains(csDesigning));
}

void TTeTabControl::ScrollTabs(int delta) {
    if (delta == 0) return;
    const int count = GetTabCount();
    if (count == 0) {
        firstVisibleTab_ = 0;
        return;
    }
    // Moves the first visible tab, clamped to the tab range.
    firstVisibleTab_ = std::clamp(firstVisibleTab_ + delta, 0, count - 1);
    bool stepped = false;
    // Pulls firstVisibleTab_ back while the final tab still fits beside the buttons, then undoes
    // the last step. This way scrolling right stops once the final tab is in view instead of
    // leaving empty strip.
    while (firstVisibleTab_ > 0 && GetLastVisibleTab(true) == count - 1) {
        --firstVisibleTab_;
        stepped = true;
    }
    if (stepped) ++firstVisibleTab_;
    InvalidateTabs();
}

int TTeTabControl::PtInTab(int x, int y) {
    const int count = GetTabCount();
    if (count == 0) return -1;
    UpdateTabRows();
    const TPoint p{x, y};
    // Clicks over the scroll-button area inside the strip hit no tab.
    if (GetScrlBtnsVisible() && x >= Width() - 2 * GetScrollBtnSize().cx && x < Width()) {
        const int line = GetTabLineHeight();
        const bool inLine =
            tabPosition_ == kttpBottom ? y >= Height() - line && y < Height() : y >= 0 && y < line;
        if (inLine) return -1;
    }
    // The selected tab is tested first because it is painted over its neighbours.
    if (tabIndex_ >= 0 && GetTabRect(tabIndex_).Contains(p)) return tabIndex_;
    if (multiLine_) {
        const int a = SelectedRow(), rows = GetTabRowCount();
        std::vector<int> order;
        // Rows are searched nearest to the frame first, in the reverse of the draw order, so a
        // point over overlapping rects finds the row painted on top.
        if (scrollOpposite_) {
            for (int r = a - 1; r >= 0; --r) order.push_back(r);
            for (int r = a; r < rows; ++r) order.push_back(r);
        } else {
            for (int r = a; r < rows; ++r) order.push_back(r);
            for (int r = 0; r < a; ++r) order.push_back(r);
        }
        for (int r : order)
            for (int i = r == 0 ? 0 : rows_[r - 1].last + 1; i <= rows_[r].last; ++i)
                if (GetTabRect(i).Contains(p)) return i;
        return -1;
    }
    const int last = GetLastVisibleTab(false);
    // Each rect loses the 2 px that reach into the frame, so a click on the frame edge selects
    // nothing. Tabs before firstVisibleTab_ are not searched.
    for (int i = firstVisibleTab_; i <= last; ++i) {
        TRect r = GetTabRect(i);
        switch (tabPosition_) {
            case kttpTop: r.bottom -= 2; break;
            case kttpBottom: r.top += 2; break;
            case kttpLeft: r.right -= 2; break;
            case kttpRight: r.left += 2; break;
        }
        if (r.Contains(p)) return i;
    }
    return -1;
}

// ---- selection ----------------------------------------------------------------------------

void TTeTabControl::Change() {
    if (OnChange) OnChange(this);
}

bool TTeTabControl::CanChange() {
    bool allow = true;
    // allow starts true, so without a handler every change goes through.
    if (OnChanging) OnChanging(this, allow);
    return allow;
}

void TTeTabControl::DoDrawTab(int index, const TRect& rect, bool active) {
    if (OnDrawTab) OnDrawTab(this, index, rect, active);
}

void TTeTabControl::ScrollIntoView() {
    // Only single-line strips scroll. First, move ahead while the selected tab sits under a
    // button. Then move back if it lies before the first visible tab. Then move ahead until the
    // last fully visible tab reaches it; last != 0 ends the loop when no tab fits at all.
    if (multiLine_ || tabIndex_ < 0) return;
    const int count = GetTabCount();
    while (
        GetScrlBtnsVisible() && firstVisibleTab_ < tabIndex_ &&
        (Meets(GetTabRect(tabIndex_), GetLeftBtnRect()) || Meets(GetTabRect(tabIndex_), GetRightBtnRect())))
        ++firstVisibleTab_;
    while (tabIndex_ < firstVisibleTab_) --firstVisibleTab_;
    for (int last = GetLastVisibleTab(true); last != 0 && last < tabIndex_ && firstVisibleTab_ < count - 1;
         last = GetLastVisibleTab(true))
        ++firstVisibleTab_;
}

void TTeTabControl::SetTabIndex(int value) {
    // While streaming, the index is only stored; Loaded applies it once pages exist.
    if (ComponentState().Contains(csLoading)) {
        storedTabIndex_ = value;
        return;
    }
    // The same, negative or out-of-range values are ignored, which is what makes the arrow keys
    // stop at the ends.
    if (value == tabIndex_ || value < 0 || value > GetTabCount() - 1) return;
    const int old = tabIndex_;
    tabIndex_ = value;  // OnChanging reads the new index
    // A veto restores the old index and still repaints, since OnChanging may have drawn with the
    // new one.
    if (!CanChange()) {
        tabIndex_ = old;
        InvalidateTabs();
        return;
    }
    ScrollIntoView();
    InvalidateTabs();
    // In page mode the matching page is activated and children realigned. Without pages, OnChange
    // fires instead.
    if (usePages_) {
        SetActivePageIndex(GetPageIndexFromTabIndex(tabIndex_));
        Realign();
    } else {
        Change();
    }
}

// ---- mouse and keys -----------------------------------------------------------------------

void TTeTabControl::SelectNextTab(bool forward) {
    const int n = GetTabCount();
    if (n == 0) return;
    // Wraps around: going back adds n - 1, which equals -1 modulo n, so with 4 tabs going back
    // from 0 gives 3. No selection counts as tab 0.
    SetTabIndex(((tabIndex_ < 0 ? 0 : tabIndex_) + (forward ? 1 : n - 1)) % n);
}

void TTeTabControl::KeyDown(WORD& key, TShiftState shift) {
    TTeControl::KeyDown(key, shift);
    // Arrows move one tab without wrapping; SetTabIndex drops the out-of-range index at either
    // end.
    if (key == VK_LEFT || key == VK_UP)
        SetTabIndex(tabIndex_ - 1);
    else if (key == VK_RIGHT || key == VK_DOWN)
        SetTabIndex(tabIndex_ + 1);
}

void TTeTabControl::MouseMove(TShiftState shift, int x, int y) {
    TTeControl::MouseMove(shift, x, y);
    const bool left = PtInLeftBtn(x, y), right = PtInRightBtn(x, y);
    const int hot = PtInTab(x, y);
    // Repaints only when hover over a button or the hot tab changes, not on every move.
    if (left == hoverLeft_ && right == hoverRight_ && hot == hotTab_) return;
    hoverLeft_ = left;
    hoverRight_ = right;
    hotTab_ = hot;
    InvalidateTabs();
}

void TTeTabControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TTeControl::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    // A newly pressed button also counts as hovered, because Get*BtnPressed requires hover. A
    // fresh press starts auto-repeat and skips tab selection.
    const bool wasPressed = GetLeftBtnPressed() || GetRightBtnPressed();
    pressedLeft_ = PtInLeftBtn(x, y);
    pressedRight_ = PtInRightBtn(x, y);
    hoverLeft_ = hoverLeft_ || pressedLeft_;
    hoverRight_ = hoverRight_ || pressedRight_;
    if (!wasPressed && (GetLeftBtnPressed() || GetRightBtnPressed())) {
        InvalidateTabs();
        PartPress(true);
        return;
    }
    // Focus is taken only at run time. A click off every tab passes -1, which SetTabIndex ignores.
    if (!ComponentState().Contains(csDesigning) && CanFocus() && !Focused()) SetFocus();
    SetTabIndex(PtInTab(x, y));
}

void TTeTabControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TTeControl::MouseUp(button, shift, x, y);
    if (button != mbLeft) return;
    // Releasing the left button ends any press and stops auto-repeat.
    pressedLeft_ = pressedRight_ = false;
    if (timer_) timer_->SetEnabled(false);
    InvalidateTabs();
}

void TTeTabControl::MouseLeave() {
    TTeControl::MouseLeave();
    // Skips the repaint when nothing was hot.
    if (!hoverLeft_ && !hoverRight_ && hotTab_ < 0) return;
    hoverLeft_ = hoverRight_ = false;
    hotTab_ = -1;
    InvalidateTabs();
}

void TTeTabControl::HasFocus() {
    TTeControl::HasFocus();
    // The focus rectangle sits on the selected tab, so focus changes repaint the strip.
    InvalidateTabs();
}

void TTeTabControl::KillFocus() {
    TTeControl::KillFocus();
    InvalidateTabs();
}

void TTeTabControl::PartPress(bool first) {
    // At design time a press scrolls one step and no timer is used.
    if (ComponentState().Contains(csDesigning)) {
        ScrollTabs(GetLeftBtnPressed() ? -1 : 1);
        return;
    }
    // The timer is created once and reused; it belongs to timer_ and is freed in the destructor.
    if (!timer_) {
        timer_ = new TTimer(nullptr);
        timer_->SetEnabled(false);
        timer_->OnTimer = [this](TObject* sender) { TimerExpired(sender); };
    }
    // The first press scrolls at once and waits kFirstRepeatMs for the next step; TimerExpired
    // then shortens the interval.
    if (first) {
        TimerExpired(timer_);
        timer_->SetInterval(kFirstRepeatMs);
    } else {
        timer_->SetInterval(kRepeatMs);
    }
    timer_->SetEnabled(true);
}

void TTeTabControl::TimerExpired(TObject*) {
    // After the first tick the interval stays at kRepeatMs. The direction is read on each tick, so
    // releasing a button or leaving it stops the scrolling.
    timer_->SetInterval(kRepeatMs);
    try {
        if (GetLeftBtnPressed())
            ScrollTabs(-1);
        else if (GetRightBtnPressed())
            ScrollTabs(1);
    } catch (...) {
        // Disables the timer before rethrowing so a failing scroll does not keep firing.
        timer_->SetEnabled(false);
        throw;
    }
}

// ---- size ---------------------------------------------------------------------------------

void TTeTabControl::SetBounds(int left, int top, int width, int height) {
    // Only a multi-line strip can gain or lose rows on resize, and it realigns only when the row
    // count actually changes.
    const int before = multiLine_ ? static_cast<int>(rows_.size()) : 0;
    TTeControl::SetBounds(left, top, width, height);
    if (!multiLine_) return;
    UpdateTabRows();
    if (static_cast<int>(rows_.size()) != before) {
        Realign();
        Invalidate();
    }
}

void TTeTabControl::Resize() {
    TTeControl::Resize();
    // The active page repaints because its frame depends on the control's size.
    if (TTeTabSheet* page = GetActivePage()) page->Invalidate();
}

void TTeTabControl::GetChildren(const std::function<void(TComponent* child)>& proc) {
    // In page mode only the pages are reported as children, in pages_ order.
    if (!usePages_) return TTeControl::GetChildren(proc);
    for (TTeTabSheet* page : pages_) proc(page);
}

void TTeTabControl::Loaded() {
    TTeControl::Loaded();
    // The theme link is resolved once loading has finished. The index stored by SetTabIndex during
    // loading then picks the active page.
    UpdateThemeLink(this, themeLink_, themeObject_, false);
    if (!usePages_) return;
    SetActivePageIndex(GetPageIndexFromTabIndex(storedTabIndex_));
    UpdateTabRows();
    Realign();
}

// ---- painting -----------------------------------------------------------------------------

void TTeTabControl::InvalidateTabs() {
    // Without a parent or window handle there is nothing to invalidate.
    if (!Parent() || !HandleAllocated()) return;
    // A buffered control paints whole from its buffer.
    if (ComponentState().Contains(csDesigning) || scrollOpposite_ || Performance() != qvpNoBuffer) {
        Invalidate();
        return;
    }
    TRect strip;
    // Union of every tab rect, widened 2 px across the strip and stretched along its full length,
    // so edges and scroll buttons repaint too.
    for (int i = 0; i < GetTabCount(); ++i) strip = Unite(strip, GetTabRect(i));
    if (strip.IsEmpty()) return;
    if (Horizontal()) {
        strip.top -= 2;
        strip.bottom += 2;
        strip.left = 0;
        strip.right = Width();
    } else {
        strip.left -= 2;
        strip.right += 2;
        strip.top = 0;
        strip.bottom = Height();
    }
    InvalidateRect(strip);
}

void TTeTabControl::PaintBuffer() {
    TCanvas& c = *Canvas();
    // The page area is clipped out so painting the strip does not overdraw the page.
    if (usePages_ && !pages_.empty()) {
        TRect page{};
        AdjustClientRect(page);
        ExcludeClipRect(c.Handle(), page.left, page.top, page.right, page.bottom);
    }
    // Order matters: unselected tabs go under the border, and the selected tab is drawn after it
    // so it joins the frame. Buttons go on top of the tabs.
    DrawControlBackground(this, c);
    DrawTabs(false);
    DrawBorder();
    DrawTabs(true);
    if (GetScrlBtnsVisible()) {
        DrawLeftScrlBtn();
        DrawRightScrlBtn();
    }
}

void TTeTabControl::DrawTabs(bool selectedOnly) {
    UpdateTabRows();
    const int count = GetTabCount();
    if (count == 0) return;
    if (selectedOnly) {
        // The second pass draws only the selected tab, over the border.
        if (tabIndex_ >= 0 && tabIndex_ < count) DrawTab(tabIndex_);
        return;
    }
    if (multiLine_ && !rows_.empty()) {
        const int a = SelectedRow(), rows = static_cast<int>(rows_.size());
        auto drawRow = [&](int r) {
            for (int i = r == 0 ? 0 : rows_[r - 1].last + 1; i <= rows_[r].last; ++i) DrawTab(i);
        };
        // Rows are drawn from the outermost in, so each nearer row paints over the part of the
        // farther rows that extends under it. The selected tab is drawn here too and again after
        // the border.
        if (!scrollOpposite_) {
            for (int r = a - 1; r >= 0; --r) drawRow(r);
            for (int r = rows - 1; r >= a; --r) drawRow(r);
        } else {
            for (int r = rows - 1; r >= a; --r) drawRow(r);
            for (int r = 0; r < a; ++r) drawRow(r);
        }
        return;
    }
    // A single line draws the visible range and leaves the selected tab for the second pass.
    const int last = GetLastVisibleTab(false);
    for (int i = firstVisibleTab_; i <= last; ++i)
        if (i != tabIndex_) DrawTab(i);
}

void TTeTabControl::DrawTab(int index) {
    if (index < 0) return;
    // The font is selected first so owner draw and themed drawing both see the tab's font.
    SelectTabFont(*Canvas(), index);
    TRect r = GetTabRect(index);
    const TTeTabPosition position = IsTabOnOpositeSide(index) ? Opposite(tabPosition_) : tabPosition_;
    // Owner draw gets the full rect and the active flag; nothing else is drawn.
    if (ownerDraw_) {
        DoDrawTab(index, r, index == tabIndex_);
        return;
    }
    DrawTabFace(index, position, r);
    if (TabHasGlyph(index)) {
        DrawTabGlyph(index, position, r);
        const int th = GetTabHeight();
        // A glyph takes a square of tab height at the tab's leading end, and the text gets the
        // rest.
        switch (position) {
            case kttpTop:
            case kttpBottom: r.left += th; break;
            case kttpLeft: r.bottom -= th; break;
            case kttpRight: r.top += th; break;
        }
    }
    const bool horizontal = position == kttpTop || position == kttpBottom;
    // Text is skipped when less than 9 px remain along the tab.
    if ((horizontal ? r.Width() : r.Height()) > 8) DrawTabText(index, position, r);
}

void TTeTabControl::DrawTabFace(int index, TTeTabPosition position, const TRect& rect) {
    TCanvas& c = *Canvas();
    if (Themed()) {
        SelectTabFont(c, index);
        // Only top tabs tell first and last apart by visible position; other sides always use the
        // middle item.
        TteTabItemClass cls = ktisTopMiddle;
        switch (position) {
            case kttpTop:
                cls = index == firstVisibleTab_          ? ktisTopFirst
                      : index == GetLastVisibleTab(true) ? ktisTopLast
                                                         : ktisTopMiddle;
                break;
            case kttpBottom: cls = ktisBottomMiddle; break;
            case kttpLeft: cls = ktisLeftMiddle; break;
            case kttpRight: cls = ktisRightMiddle; break;
        }
        Theme()->TabDrawItem(ktscTab, c, TabItemInfo(rect, cls, TabState(index)), themeObject_);
        // A skin draws no focus of its own: the strip is a tab stop all
        // the same, and shows when it has the keyboard.
        DrawTabFocus(index, rect);
        return;
    }
    DrawClassicTabFace(index, position, rect);
}

void TTeTabControl::DrawTabFocus(int index, const TRect& r) {
    // Shown only on the selected tab of a focused control, 3 px inside the tab.
    if (Focused() && index == tabIndex_)
        DrawFocusRect(*Canvas(), TRect{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3}, clBtnShadow);
}

void TTeTabControl::DrawClassicTabFace(int index, TTeTabPosition position, TRect r) {
    TCanvas& c = *Canvas();
    c.Font()->Assign(Font());
    // The selected tab is offset by 2 on every side, then its frame-side edge is moved back 2 px.
    if (index == tabIndex_) {
        r = RectOffset(r, -2);
        switch (position) {
            case kttpTop: r.bottom -= 2; break;
            case kttpBottom: r.top += 2; break;
            case kttpLeft: r.right -= 2; break;
            case kttpRight: r.left += 2; break;
        }
    }
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    const TColor light = clBtnHighlight, dark = cl3DDkShadow, shadow = clBtnShadow;
    switch (position) {
        case kttpTop:
            // A rounded body with radius 4, plus a plain fill that squares off the corners on the
            // frame side.
            FillRoundRect(c, TRect{L + 1, T + 1, R - 1, B}, 4, clBtnFace);
            FillRect(c, L + 1, T + 2, R - 1, B, clBtnFace);
            break;
        case kttpBottom:
            FillRoundRect(c, TRect{L + 1, T, R - 1, B}, 4, clBtnFace);
            FillRect(c, L + 1, T, R - 1, B - 2, clBtnFace);
            break;
        case kttpLeft:
            FillRoundRect(c, TRect{L, T + 1, R, B - 1}, 4, clBtnFace);
            FillRect(c, L + 2, T + 1, R, B, clBtnFace);
            break;
        case kttpRight:
            FillRoundRect(c, TRect{L, T + 1, R, B - 1}, 4, clBtnFace);
            FillRect(c, L, T + 1, R - 2, B - 1, clBtnFace);
            break;
    }
    // Edges: highlight on top and left, a dark-plus-shadow double line on right and bottom, and
    // corner dots for a three-pixel bevel. The side facing the frame gets no edge so the tab
    // merges into it.
    DrawTabFocus(index, r);
    auto topEdge = [&](int x1, int x2) { HLine(c, x1, x2, T, light); };
    auto leftEdge = [&](int y1, int y2) { VLine(c, L, y1, y2, light); };
    auto rightEdge = [&](int y1, int y2) {
        VLine(c, R - 1, y1, y2, dark);
        VLine(c, R - 2, y1, y2, shadow);
    };
    auto bottomEdge = [&](int x1, int x2) {
        HLine(c, x1, x2, B - 1, dark);
        HLine(c, x1, x2, B - 2, shadow);
    };
    auto topLeft = [&] {
        Dot(c, L, T + 2, light);
        Dot(c, L + 1, T + 1, light);
        Dot(c, L + 2, T, light);
    };
    auto topRight = [&] {
        Dot(c, R - 3, T, light);
        Dot(c, R - 2, T + 1, dark);
        Dot(c, R - 1, T + 2, dark);
        Dot(c, R - 2, T + 2, shadow);
    };
    auto bottomLeft = [&] {
        Dot(c, L, B - 3, light);
        Dot(c, L + 1, B - 2, light);
        Dot(c, L + 2, B - 1, dark);
        Dot(c, L + 2, B - 2, shadow);
    };
    auto bottomRight = [&] {
        Dot(c, R - 1, B - 3, dark);
        Dot(c, R - 2, B - 2, dark);
        Dot(c, R - 3, B - 1, dark);
        Dot(c, R - 2, B - 3, shadow);
        Dot(c, R - 3, B - 2, shadow);
    };
    switch (position) {
        case kttpTop:
            topEdge(L + 3, R - 3);
            leftEdge(T + 3, B - 1);
            rightEdge(T + 3, B - 1);
            topLeft();
            topRight();
            break;
        case kttpBottom:
            leftEdge(T, B - 3);
            rightEdge(T + 1, B - 3);
            bottomEdge(L + 3, R - 3);
            bottomLeft();
            bottomRight();
            break;
        case kttpLeft:
            topEdge(L + 3, R - 1);
            leftEdge(T + 3, B - 3);
            bottomEdge(L + 3, R - 1);
            topLeft();
            bottomLeft();
            break;
        case kttpRight:
            topEdge(L, R - 3);
            rightEdge(T + 3, B - 3);
            bottomEdge(L + 1, R - 3);
            topRight();
            bottomRight();
            break;
    }
}

void TTeTabControl::DrawTabGlyph(int index, TTeTabPosition position, const TRect& rect) {
    TRect r = rect;
    // The selected tab is offset by 1 before the 3 px padding. Left-side glyphs go in the bottom
    // corner and right-side glyphs in the top corner, matching the space DrawTab reserves.
    if (index == tabIndex_) r = RectOffset(r, -1);
    TTeTabSheet* page = PageOfTab(index);
    if (!page || !images_) return;
    r = RectOffset(r, 3);
    const int th = GetTabHeight();
    TPoint at{r.left, r.top};
    if (position == kttpLeft) at = {r.left, r.bottom - th};
    if (position == kttpRight) at = {r.right - th, r.top};
    images_->Draw(Canvas(), at.x, at.y, page->ImageIndex(), true);
}

void TTeTabControl::DrawTabText(int index, TTeTabPosition position, const TRect& rect) {
    TCanvas& c = *Canvas();
    const int th = GetTabHeight();
    // Limits text to a band one tab height deep at the tab's outer edge, because outer-row rects
    // reach down under the inner rows.
    TRect band = rect;
    switch (position) {
        case kttpTop: band.bottom = band.top + th; break;
        case kttpBottom: band.top = band.bottom - th; break;
        case kttpLeft: band.right = band.left + th; break;
        case kttpRight: band.left = band.right - th; break;
    }
    const WideString caption = Utf8ToWide(tabs_->Get(index));
    const unsigned flags = DrawTextBiDiModeFlags(DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (Themed()) {
        SelectTabFont(c, index);
        // middle[] is indexed by the position value, so its order must match that of
        // TTeTabPosition. Themed text always uses the normal state; state shows through the font
        // from SelectTabFont.
        static const TteTabItemClass middle[] = {ktisTopMiddle, ktisBottomMiddle, ktisLeftMiddle,
                                                 ktisRightMiddle};
        Theme()->TabDrawText(ktscTab, c, TabItemInfo(rect, middle[position], ktidsNormal),
                             TextInfo(band, caption, flags), themeObject_);
        return;
    }
    c.Font()->Assign(Font());
    // Classic drawing colours the hot tab only when HotTrack is on. Unselected top tabs drop 1 px
    // to sit lower than the raised selected tab.
    if (hotTrack_ && index == hotTab_) c.Font()->SetColor(clHighlight);
    if (position == kttpTop && index != tabIndex_) band.Offset(0, 1);
    if (position == kttpTop || position == kttpBottom)
        DrawText(c, caption, band, flags);
    else
        DrawVerticalText(c, caption, band, flags, position == kttpRight);
}

void TTeTabControl::DrawBorder() {
    TCanvas& c = *Canvas();
    TRect r = GetFrameRect();
    // The frame is drawn by the theme, or classically as two nested bevels.
    if (Themed()) {
        Theme()->TabDraw(ktscTab, c, TabInfo(r), themeObject_);
        return;
    }
    FillRect(c, r, clBtnFace);
    DrawEdge(c, r, clBtnHighlight, cl3DDkShadow);
    DrawEdge(c, RectOffset(r, -1), clBtnFace, clBtnShadow);
}

namespace {

// Disabled takes priority over pressed, and pressed over hot.
TteTabButtonDrawState ButtonState(bool enabled, bool pressed, bool hot) {
    if (!enabled) return ktbdsDisabled;
    if (pressed) return ktbdsPressed;
    return hot ? ktbdsHot : ktbdsNormal;
}

}  // namespace

void TTeTabControl::DrawLeftScrlBtn() {
    TRect r = GetLeftBtnRect();
    // Themed drawing shows the full button state. The classic frame control shows only whether it
    // is pushed.
    if (Themed()) {
        Theme()->TabDrawButton(
            ktscTab, *Canvas(),
            TabButtonInfo(r, ktbcLeft, ButtonState(Enabled(), GetLeftBtnPressed(), hoverLeft_)),
            themeObject_);
        return;
    }
    DrawFrameControl(Canvas()->Handle(), &r, DFC_SCROLL,
                     DFCS_SCROLLLEFT | (GetLeftBtnPressed() ? unsigned{DFCS_PUSHED} : 0u));
}

void TTeTabControl::DrawRightScrlBtn() {
    TRect r = GetRightBtnRect();
    // Same as the left button, mirrored with ktbcRight and the right-hand hover and press state.
    if (Themed()) {
        Theme()->TabDrawButton(
            ktscTab, *Canvas(),
            TabButtonInfo(r, ktbcRight, ButtonState(Enabled(), GetRightBtnPressed(), hoverRight_)),
            themeObject_);
        return;
    }
    DrawFrameControl(Canvas()->Handle(), &r, DFC_SCROLL,
                     DFCS_SCROLLRIGHT | (GetRightBtnPressed() ? unsigned{DFCS_PUSHED} : 0u));
}

}  // namespace tarvel
