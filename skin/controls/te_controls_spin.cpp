/*
 * Builds two arrow controls into a spin button and places that button inside a numeric edit. Each
 * arrow turns a press into clicks, once on release or repeatedly by a timer, and draws itself
 * through the spin button's theme link or as a classic button. The spin button turns arrow clicks,
 * arrow keys and drags on the strip between the arrows into an integer position held between its
 * limits. It writes that position into an associate's text, and a timer reads the text back. The
 * spin edit points the arrows at its own text value, reads and writes that text as integer,
 * fixed-point or hexadecimal, and copies the result into the spin button without events.
 */
#include "skin/controls/te_controls_spin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/classlib/Forms.h"
#include "platform/classlib/StdCtrlMessages.h"
#include "skin/controls/te_controls_button.h"
#include "skin/core/te_bitmap.h"
#include "skin/core/te_theme_api.h"
#include "skin/core/te_utils_draw.h"

namespace tarvel {

namespace {

constexpr char16_t kDecimalSeparator = u'.';

// Converts with saturation: values at or beyond the int64 range return INT64_MAX or INT64_MIN, so
// the cast runs only on values that fit; NaN gives 0.
int64_t SaturatedInt64(long double x) {
    if (std::isnan(x)) return 0;
    if (x >= 9.2233720368547758e18L) return INT64_MAX;
    if (x <= -9.2233720368547758e18L) return INT64_MIN;
    return static_cast<int64_t>(x);
}

// Truncates toward zero before clamping to the int32 range: 3.9 gives 3, -3.9 gives -3, 1e12 gives
// INT32_MAX.
int SaturatedInt(long double x) {
    if (std::isnan(x)) return 0;
    return static_cast<int>(std::clamp<long double>(std::trunc(x), INT32_MIN, INT32_MAX));
}

// Digits with an optional sign, in the base given; none when anything else
// is there or nothing is.
std::optional<long double> ReadWhole(const String& text, int base) {
    size_t i = 0;
    bool negative = false;
    // A lone sign with no digits after it falls through to the empty check below, so "-" and ""
    // both read as none.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i == text.size()) return std::nullopt;
    long double v = 0;
    for (; i < text.size(); ++i) {
        const char ch = text[i];
        // Any character that is not a hex digit maps to 99, which is at least any base used here,
        // so it always rejects. For example, "1F" reads as 31 in base 16, but in base 10 the F is
        // digit 15 ≥ 10 and the read fails.
        int d = ch >= '0' && ch <= '9'   ? ch - '0'
                : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                         : 99;
        if (d >= base) return std::nullopt;
        v = v * base + d;
    }
    return negative ? -v : v;
}

std::optional<long double> ReadFloat(const String& text) {
    // Admits only signs, digits, dots and exponent letters, so strtold never sees whitespace,
    // "inf", "nan" or a hex float.
    if (text.empty() || text.find_first_not_of("+-0123456789.eE") != String::npos) return std::nullopt;
    char* end = nullptr;
    const long double v = std::strtold(text.c_str(), &end);
    // The whole text must be consumed, and overflow to infinity is refused: "1e" stops after "1"
    // and gives none, and so does "1e99999".
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

String Hex(long double magnitude) {
    // Rounds to the nearest whole number and caps it below the uint64 maximum before the cast, so
    // the conversion cannot overflow. For example, 255.4 becomes 255 and prints as "FF".
    uint64_t n = static_cast<uint64_t>(std::min<long double>(std::nearbyint(magnitude), 1.8e19L));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(n));
    return buffer;
}

}  // namespace

std::optional<int> ReadInteger(const String& text) {
    const auto v = ReadWhole(text, 10);
    // Reads base 10 only and refuses values outside int32: "2147483648" gives none.
    if (!v || *v > INT32_MAX || *v < INT32_MIN) return std::nullopt;
    return static_cast<int>(*v);
}

// ---- the arrow ---------------------------------------------------------------------------------

namespace {

// Our stock arrows: a black triangle, 9 x 6, on white (the key colour).
std::unique_ptr<TBitmap> MakeSpinGlyph(bool up) {
    auto bitmap = std::make_unique<TBitmap>(9, 6);
    TCanvas& c = *bitmap->Canvas();
    FillRect(c, TRect{0, 0, 9, 6}, clWhite);
    // Four rows, each one pixel taller and two wider than the last: the tip is a single pixel at x
    // 4 and the base runs x 1 to 8. Up puts the tip at y 1, down puts it at y 4, and rows 0 and 5
    // stay key-white.
    for (int row = 0; row < 4; ++row) {
        const int y = up ? 1 + row : 4 - row;
        FillRect(c, TRect{4 - row, y, 5 + row, y + 1}, clBlack);
    }
    return bitmap;
}

}  // namespace

TTeSpinArrow::TTeSpinArrow(TComponent* owner, bool up) : TTeGraphicControl(owner), up_(up) {
    // The arrow clicks itself: once on release, or by the repeat instead.
    ControlStyle.Exclude(csClickEvents);
    // Stays off until a press. The first tick comes after the 400 ms set in MouseDown.
    timer_ = new TTimer(this);
    timer_->SetEnabled(false);
    timer_->OnTimer = [this](TObject* s) { Repeat(s); };
    glyph_ = MakeSpinGlyph(up);
}

void TTeSpinArrow::SetGlyph(TBitmap* value) {
    if (value && !value->Empty()) {
        // Copies into the existing bitmap and keeps the present cell count.
        glyph_->Assign(value);
    } else {
        glyph_ = MakeSpinGlyph(up_);
        numGlyphs_ = 1;
    }
    Invalidate();
}

void TTeSpinArrow::SetNumGlyphs(int value) {
    // Capped at four because DrawGlyphCell picks among at most four cells.
    value = std::clamp(value, 1, 4);
    if (value == numGlyphs_) return;
    numGlyphs_ = value;
    Invalidate();
}

void TTeSpinArrow::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TTeGraphicControl::MouseDown(button, shift, x, y);
    if (button != mbLeft || !Enabled()) return;
    // Lets the spin button move focus before the press is drawn.
    if (auto* spin = dynamic_cast<TTeSpinButton*>(Parent())) spin->ButtonPressed(this);
    pressed_ = true;
    repeated_ = false;
    // Each press restarts from the long delay, because Repeat shortens the interval on every tick.
    timer_->SetInterval(400);
    timer_->SetEnabled(true);
    Invalidate();
}

void TTeSpinArrow::Repeat(TObject*) {
    timer_->SetInterval(100);
    // The interval is already shortened, and the timer keeps running while the pointer is off the
    // arrow. Moving back over it resumes the repeat without a new delay.
    if (!pressed_ || !IsHot()) return;
    // Once set, this stops the release from adding one more click.
    repeated_ = true;
    Click();
}

void TTeSpinArrow::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // The repeat ends with every release, wherever it happens.
    timer_->SetEnabled(false);
    // A click needs a press that never repeated and a release inside the arrow. A release dragged
    // outside cancels the click.
    const bool click = pressed_ && !repeated_ && ClientRect().Contains(TPoint{x, y});
    // Cleared before the base handler and Click run, so any repaint or handler sees the arrow as
    // released.
    pressed_ = false;
    Invalidate();
    TTeGraphicControl::MouseUp(button, shift, x, y);
    if (click) Click();
}

void TTeSpinArrow::MouseEnter() {
    TTeGraphicControl::MouseEnter();
    // Tells the spin button to drop the slider cursor, since arrows show the plain one.
    if (auto* spin = dynamic_cast<TTeSpinButton*>(Parent())) spin->ArrowEntered();
    Invalidate();
}

void TTeSpinArrow::MouseLeave() {
    TTeGraphicControl::MouseLeave();
    Invalidate();
}

TteCustomThemeLink* TTeSpinArrow::ArrowLink() const {
    auto* spin = dynamic_cast<TTeSpinButton*>(Parent());
    return spin ? spin->ThemeLink() : nullptr;
}

TteTheme* TTeSpinArrow::ArrowTheme() const { return GetThemeLink(ArrowLink()); }

void TTeSpinArrow::DrawGlyphCell(TCanvas& c, const TRect& r, TPoint offset, const TteToolItemInfo* themed) {
    if (glyph_->Empty()) return;
    TteBitmap whole;
    whole.Assign(glyph_.get());
    // The strip is split evenly: a 36-pixel-wide glyph with 4 cells gives 9-pixel cells.
    const TSize cell{whole.Width() / numGlyphs_, whole.Height()};
    // Cell 1 is used for disabled, and 2 added for pressed when there are more than two cells. The
    // index is then capped, so with 3 cells a disabled, held arrow (1 + 2 = 3) uses cell 2.
    int index = numGlyphs_ > 1 && !Enabled() ? 1 : 0;
    if (numGlyphs_ > 2 && Down()) index += 2;
    TteBitmap face;
    // The bottom-left pixel, without its top byte, gives the transparent colour. A single-cell
    // glyph is greyed instead of using a disabled cell.
    MakeGlyphFace(whole, whole.GetPixel(0, whole.Height() - 1) & 0xFFFFFF, std::min(index, numGlyphs_ - 1),
                  cell, {.disabledGrey = numGlyphs_ == 1 && !Enabled()}, face);
    // Centres the cell: a 15-pixel-wide arrow with a 9-pixel cell puts it 3 pixels in, plus the
    // offset.
    const int left = r.left + (r.Width() - cell.cx) / 2 + offset.x;
    const int top = r.top + (r.Height() - cell.cy) / 2 + offset.y;
    if (themed) {
        const TRect at{left, top, left + cell.cx, top + cell.cy};
        TteToolItemInfo item = *themed;
        item.Rect = at;
        ArrowTheme()->ToolDrawItemGlyph(ktscToolBar, c, item, ToolGlyphInfo(at, &face, kgfaCenter, ktigGlyph),
                                        "default");
        return;
    }
    face.Draw(c, left, top);
}

// A theme with arrow buttons of its own draws them and nothing else; a theme
// with tool items only draws the face, and our glyph goes on it; without a
// theme the glyph sits on a classic button.
void TTeSpinArrow::PaintBuffer() {
    TCanvas& c = *Canvas();
    const TRect r = ClientRect();
    TteTheme* theme = ArrowTheme();
    TteCustomThemeLink* link = ArrowLink();
    if (theme && IsObjectDefined(kbscSpinUp, "default", link) &&
        IsObjectDefined(kbscSpinDown, "default", link)) {
        const TteButtonDrawState s = !Enabled() ? kbdsDisabled
                                     : Down()   ? kbdsPressed
                                     : IsHot()  ? kbdsHot
                                                : kbdsNormal;
        theme->ButtonDraw(up_ ? kbscSpinUp : kbscSpinDown, c, ButtonInfo(r, s), "default");
        return;
    }
    if (theme && IsObjectDefined(ktscToolBar, "default", link)) {
        const TteToolItemDrawState s = !Enabled() ? mtidsDisabled
                                       : Down()   ? mtidsPressed
                                       : IsHot()  ? mtidsHot
                                                  : mtidsNormal;
        const TteToolItemInfo item = ToolItemInfo(r, kticNormal, s);
        theme->ToolDrawItem(ktscToolBar, c, item, "default");
        DrawGlyphCell(c, r, TPoint{}, &item);
        return;
    }
    // Classic: raised while up; pressed, the flat button's sunken edge.
    if (Down()) {
        FillRect(c, r, clBtnFace);
        DrawEdge(c, r, clBtnShadow, clBtnHighlight);
    } else {
        TRect face = r;
        DrawFrameControl(c.Handle(), &face, DFC_BUTTON, DFCS_BUTTONPUSH);
    }
    // The glyph moves one pixel right and down while held, to match the sunken edge.
    DrawGlyphCell(c, r, Down() ? TPoint{1, 1} : TPoint{}, nullptr);
}

// ---- the spin button ---------------------------------------------------------------------------

void TTeSpinButton::DeclareMessages(TMessageTable& t) {
    t.Add<&TTeSpinButton::WMGetDlgCode>(WM_GETDLGCODE);
    t.Add<&TTeSpinButton::CMEnabledChanged>(CM_ENABLEDCHANGED);
}

// The arrows grey with the spin button (and so with a spin edit).
void TTeSpinButton::CMEnabledChanged(TMessage& m) {
    // The base handling runs first, so Enabled() already reports the new state when the arrows
    // copy it.
    DispatchFrom(inherited::StaticClass(), m);
    for (TTeSpinArrow* b : {up_, down_})
        if (b) b->SetEnabled(Enabled());
}

TTeSpinButton::TTeSpinButton(TComponent* owner)
    : TTeSpinButton(owner, [](TTeSpinButton* self, bool up) { return new TTeSpinArrow(self, up); }) {}

TTeSpinButton::TTeSpinButton(TComponent* owner, const TArrowFactory& makeArrow)
    : TTeControl(owner), TTeThemeLinked(this, {ktlrRepaintOnly, ktlrDefaultKeepsPlace}) {
    // The up arrow is made first, and it is also the one Space clicks until another arrow is
    // chosen.
    up_ = makeArrow(this, true);
    down_ = makeArrow(this, false);
    focusedButton_ = up_;
    for (TTeSpinArrow* b : {up_, down_}) b->SetParent(this);
    up_->OnClick = [this](TObject*) { UpClick(); };
    down_->OnClick = [this](TObject*) { DownClick(); };
    // Polls the associate's text every 400 ms once an associate is set (see CheckAssosiate).
    timer_ = new TTimer(this);
    timer_->SetEnabled(false);
    timer_->SetInterval(400);
    timer_->OnTimer = [this](TObject* s) { CheckAssosiate(s); };
    SetTabStop(false);
    // Both arrows exist by this point, so the AdjustSize called inside SetBounds can lay them out.
    SetBounds(Left(), Top(), 15, 21);
    AddThemeNotification(this);
}

TTeSpinButton::~TTeSpinButton() {
    RemoveThemeNotification(this);
    // The arrows' handlers capture this object, so they are cleared before it goes away.
    up_->OnClick = nullptr;
    down_->OnClick = nullptr;
}

void TTeSpinButton::SetThemeLink(TteCustomThemeLink* value) {
    TTeThemeLinked::SetThemeLink(value);
    for (TTeSpinArrow* b : {up_, down_})
        if (b) b->Invalidate();
}

// The layout waited for the end of loading.
void TTeSpinButton::Loaded() {
    TTeControl::Loaded();
    AdjustSize();
    UpdateAssociatePosition();
}

void TTeSpinButton::Notification(TComponent* component, TOperation operation) {
    TTeControl::Notification(component, operation);
    ForgetThemeLink(component, operation);
    // A destroyed associate is forgotten, and polling stops with it.
    if (operation == TOperation::opRemove && component == associate_) {
        associate_ = nullptr;
        if (timer_) timer_->SetEnabled(false);
    }
}

int TTeSpinButton::Clamp(int64_t p) const {
    // Equal limits mean no limit; only the int32 range then applies. With min 0 and max 10, a
    // value of 12 becomes 10; with both limits at 0, it stays 12.
    if (min_ != max_) p = std::clamp<int64_t>(p, min_, max_);
    return static_cast<int>(std::clamp<int64_t>(p, INT32_MIN, INT32_MAX));
}

void TTeSpinButton::SetPosition(int value) {
    if (value == position_) return;
    const int old = position_;
    // The clamped value is stored before OnChanging fires, so the handler reads the new position.
    // A refusal restores the old one and leaves the associate untouched.
    position_ = Clamp(value);
    bool allow = true;
    if (OnChanging) OnChanging(this, allow);
    if (!allow) {
        position_ = old;
        return;
    }
    UpdateAssociate();
}

void TTeSpinButton::IntSetPos(int value) { position_ = Clamp(value); }

void TTeSpinButton::SetMax(int value) {
    if (value == max_) return;
    // Max is kept at or above min. With min 5, SetMax(3) makes max 5, and then the equal limits
    // lift the range altogether.
    max_ = std::max(value, min_);
    if (max_ != min_ && position_ > max_) position_ = max_;
    UpdateAssociate();
}

void TTeSpinButton::SetMin(int value) {
    if (value == min_) return;
    min_ = std::min(value, max_);
    if (max_ != min_ && position_ < min_) position_ = min_;
    UpdateAssociate();
}

void TTeSpinButton::UpClick() {
    // The sum is taken in int64, so a step past INT32_MAX clamps instead of overflowing.
    SetPosition(Clamp(int64_t{position_} + increment_));
    if (OnUpClick) OnUpClick(this);
}

void TTeSpinButton::DownClick() {
    SetPosition(Clamp(int64_t{position_} - increment_));
    if (OnDownClick) OnDownClick(this);
}

void TTeSpinButton::ButtonPressed(TTeSpinArrow* button) {
    if (TabStop() && CanFocus()) {
        focusedButton_ = button;
        if (Focused()) Invalidate();
    }
    // Focus goes to the associate when it can take it; only otherwise does the spin button focus
    // itself.
    if (associate_ && associate_->TabStop() && associate_->CanFocus() && !associate_->Focused())
        associate_->SetFocus();
    else if (TabStop() && !Focused() && CanFocus())
        SetFocus();
}

void TTeSpinButton::WMGetDlgCode(TMessage& m) {
    DispatchFrom(inherited::StaticClass(), m);
    // Asks the dialog to pass the arrow keys here instead of moving focus with them.
    m.Result = DLGC_WANTARROWS;
}

// Up and Down also choose the arrow that a later Space clicks.
void TTeSpinButton::KeyDown(WORD& key, TShiftState) {
    if (key == VK_UP)
        focusedButton_ = up_;
    else if (key == VK_DOWN)
        focusedButton_ = down_;
    else if (key != VK_SPACE)
        return;
    ClickFocusedButton();
}

// Through the arrow's own click, which a spin edit binds to its value.
void TTeSpinButton::ClickFocusedButton() {
    if (focusedButton_) focusedButton_->Click();
}

void TTeSpinButton::SetBounds(int left, int top, int width, int height) {
    TTeControl::SetBounds(left, top, width, height);
    AdjustSize();
}

void TTeSpinButton::SetEnabledSlider(bool value) {
    if (value == enabledSlider_) return;
    enabledSlider_ = value;
    AdjustSize();
}

void TTeSpinButton::AdjustSize() {
    if (!up_ || ComponentState().Contains(csLoading)) return;
    const int w = Width(), h = Height();
    const int half = h / 2;
    // Each arrow takes half the height, one pixel less with the slider. With a height of 21, half
    // is 10: no slider leaves row 10 between the arrows, and the slider leaves rows 9 to 11.
    const int b = std::max(enabledSlider_ ? half - 1 : half, 0);
    up_->SetBounds(0, 0, w, b);
    down_->SetBounds(0, h - b, w, b);
}

void TTeSpinButton::SetSpinAlign(TTeSpinAlign value) {
    spinAlign_ = value;
    UpdateAssociatePosition();
}

void TTeSpinButton::SetAssociate(TWinControl* value) {
    if (value == associate_) return;
    if (associate_) associate_->RemoveFreeNotification(this);
    associate_ = value;
    timer_->SetEnabled(value != nullptr);
    if (!value) return;
    value->FreeNotification(this);
    UpdateAssociate();
    UpdateAssociatePosition();
}

// Beside any associate but the edit that holds this spin button inside it,
// which places it itself.
void TTeSpinButton::UpdateAssociatePosition() {
    if (!associate_ || associate_ == Parent()) return;
    // Always 15 pixels wide. Left alignment ends exactly at the associate's left edge, right
    // alignment starts at its right edge.
    const int left =
        spinAlign_ == saRight ? associate_->Left() + associate_->Width() : associate_->Left() - 15;
    SetBounds(left, associate_->Top(), 15, associate_->Height());
}

void TTeSpinButton::UpdateAssociate() {
    // A spin edit writes its own text, so it is skipped here.
    if (!associate_ || dynamic_cast<TTeSpinEdit*>(associate_)) return;
    // Guards the write from the poll in CheckAssosiate. It is cleared on the exception path as
    // well, before the exception is rethrown.
    syncingAssociate_ = true;
    try {
        // Text that is no number is rewritten whatever the position.
        const auto shown = ReadInteger(associate_->Text());
        if (!shown || *shown != position_) {
            associate_->SetText(IntToStr(position_));
            associate_->Refresh();
        }
    } catch (...) {
        syncingAssociate_ = false;
        throw;
    }
    syncingAssociate_ = false;
}

void TTeSpinButton::CheckAssosiate(TObject*) {
    if (syncingAssociate_ || !associate_ || dynamic_cast<TTeSpinEdit*>(associate_)) return;
    const auto typed = ReadInteger(associate_->Text());
    // Typed numbers go through SetPosition, so they are clamped and pass OnChanging. Text that is
    // no number is left until the next UpdateAssociate.
    if (typed && *typed != position_) SetPosition(*typed);
}

void TTeSpinButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TTeControl::MouseDown(button, shift, x, y);
    const int h = Height();
    // Only the two rows just above the middle start a drag: with a height of 21, these are y 9 and
    // 10.
    if (enabledSlider_ && button == mbLeft && y >= h / 2 - 1 && y < h / 2 + 1) {
        sliderDragging_ = true;
        dragStartY_ = y;
        dragStartPosition_ = position_;
    }
}

// The strip between the arrows shows that it drags the position up and down;
// the arrows show the plain cursor.
void TTeSpinButton::MouseMove(TShiftState shift, int x, int y) {
    TTeControl::MouseMove(shift, x, y);
    if (enabledSlider_) SetCursor(InSliderStrip(TPoint{x, y}) ? crSizeNS : crDefault);
    if (!sliderDragging_) return;
    // Moving up gives a positive step: an increment of 2 and 3 pixels up makes 6.
    const int64_t step = int64_t{increment_} * (dragStartY_ - y);
    // Held within int32 before Clamp applies the limits, so a large step cannot overflow the int
    // conversion.
    SetPosition(Clamp(std::clamp<int64_t>(int64_t{position_} + step, INT32_MIN, INT32_MAX)));
}

void TTeSpinButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    sliderDragging_ = false;
    TTeControl::MouseUp(button, shift, x, y);
}

bool TTeSpinButton::InSliderStrip(TPoint p) {
    return ClientRect().Contains(p) && !up_->BoundsRect().Contains(p) && !down_->BoundsRect().Contains(p);
}

void TTeSpinButton::MouseLeave() {
    TTeControl::MouseLeave();
    // An arrow's leaving is told here too: when it was left for the strip,
    // the mouse is still ours.
    if (enabledSlider_ && MouseControl() != this) SetCursor(crDefault);
}

void TTeSpinButton::ArrowEntered() {
    if (enabledSlider_) SetCursor(crDefault);
}

void TTeSpinButton::PaintBuffer() {
    // Outside design time, or with a theme, the arrows cover the control and nothing is painted
    // here.
    if (ComponentState().Contains(csDesigning) && !IsThemeAvailable(GetThemeLink(ThemeLink())))
        FillRect(*Canvas(), ClientRect(), Parent() ? Parent()->Color() : Color());
}

// ---- the spin edit -----------------------------------------------------------------------------

TTeSpinEdit::TTeSpinEdit(TComponent* owner)
    : TTeSpinEdit(owner, [](TTeInplaceControlEdit* self) { return new TTeSpinButton(self); }) {}

TTeSpinEdit::TTeSpinEdit(TComponent* owner,
                         const std::function<TTeSpinButton*(TTeInplaceControlEdit*)>& makeSpin)
    : TTeInplaceControlEdit(owner, [&makeSpin](TTeInplaceControlEdit* self) { return makeSpin(self); }) {
    // The component name must not become the text, which starts as "0".
    ControlStyle.Exclude(csSetCaption);
    TTeEdit::SetText("0");
    SpinButton()->SetWidth(19);
    SpinButton()->OnUpClick = [this](TObject*) { BtnClick(true); };
    SpinButton()->OnDownClick = [this](TObject*) { BtnClick(false); };
    // The arrows step the edit's value; the spin button's own position only
    // follows it.
    SpinButton()->UpButton()->OnClick = [this](TObject*) { BtnClick(true); };
    SpinButton()->DownButton()->OnClick = [this](TObject*) { BtnClick(false); };
    // A position change on the spin button, for example from a slider drag, is turned into the
    // edit's value.
    SpinButton()->OnChanging = [this](TObject* s, bool& allow) { SpinButtonChanging(s, allow); };
    UpdateButtonBounds();
}

void TTeSpinEdit::DeclareMessages(TMessageTable& t) { t.Add<&TTeSpinEdit::WMContextMenu>(WM_CONTEXTMENU); }

// A locked editor offers only what a read-only edit does.
void TTeSpinEdit::WMContextMenu(TMessage& m) {
    // Read-only mode is set only for the base handler's menu.
    if (!EditorEnabled) SetContextReadOnly(1);
    DispatchFrom(inherited::StaticClass(), m);
    SetContextReadOnly(-1);
}

TTeSpinEdit::~TTeSpinEdit() {
    // Muting first stops Change from firing during teardown.
    changeMuted_ = true;
    SpinButton()->OnChanging = nullptr;
    SpinButton()->UpButton()->OnClick = nullptr;
    SpinButton()->DownButton()->OnClick = nullptr;
}

void TTeSpinEdit::CreateWnd() {
    TTeInplaceControlEdit::CreateWnd();
    // The spin button's associate is this edit. Its UpdateAssociate then does nothing, because the
    // edit keeps its own text.
    if (SpinButton()->Associate() != this) SpinButton()->SetAssociate(this);
    UpdateButtonBounds();
}

void TTeSpinEdit::Loaded() {
    TTeInplaceControlEdit::Loaded();
    // SetValue stored the value during loading; it is applied now that loading is over.
    SetValue(loadedValue_);
}

TTeSpinEdit::Extended TTeSpinEdit::Value() {
    // Reads as 0 while loading, when the text has not been set yet.
    if (ComponentState().Contains(csLoading)) return 0;
    const String text = GetText();
    std::optional<Extended> v;
    switch (valueType_) {
        case vtFloat: v = ReadFloat(text); break;
        case vtHex: v = ReadWhole(text, 16); break;
        case vtInt: v = ReadWhole(text, 10); break;
    }
    if (v) return *v;
    // Text that does not parse reads as the minimum, truncated except for floats: in hex, "G"
    // gives trunc(minValue).
    return valueType_ == vtFloat ? minValue_ : std::trunc(minValue_);
}

TTeSpinEdit::Extended TTeSpinEdit::CheckValue(Extended x) const {
    // Equal limits mean no limit, as in the spin button. With limits 0 to 100, 150 becomes 100.
    if (maxValue_ != minValue_) return std::clamp(x, minValue_, maxValue_);
    return x;
}

String TTeSpinEdit::FormatValue(Extended x) const {
    const Extended v = CheckValue(x);
    switch (valueType_) {
        case vtFloat: {
            char buffer[128];
            std::snprintf(buffer, sizeof buffer, "%.*Lf", static_cast<int>(decimal_), v);
            return buffer;
        }
        // The sign is written before the magnitude: -255 gives "-FF".
        case vtHex: return v >= 0 ? Hex(v) : "-" + Hex(-v);
        case vtInt:
        // Rounds to the nearest whole number and saturates to int64: 2.6 gives "3".
        default: return IntToStr(SaturatedInt64(std::nearbyint(v)));
    }
}

void TTeSpinEdit::SetValue(Extended x) {
    if (ComponentState().Contains(csLoading)) {
        loadedValue_ = x;
        return;
    }
    // Compares with the value as the text reads now, so writing the same value again raises no
    // events.
    if (x != Value()) {
        const Extended old = Value();
        settingValue_ = true;
        // Change is heard only while SetText runs, so the write fires it once. The restore after a
        // refusal stays silent.
        changeMuted_ = false;
        TTeEdit::SetText(FormatValue(x));
        changeMuted_ = true;
        bool allow = true;
        if (OnChanging) OnChanging(this, allow);
        if (!allow) TTeEdit::SetText(FormatValue(old));
        settingValue_ = false;
    }
    // Runs even when the value did not change. It keeps the spin button's position at the
    // truncated value, without firing its events or touching its associate.
    SpinButton()->IntSetPos(SaturatedInt(Value()));
}

void TTeSpinEdit::SetValueType(TTeSpinValueType value) {
    if (value == valueType_) return;
    valueType_ = value;
    // The text must read in the new type: write the present value in it.
    TTeEdit::SetText(FormatValue(std::trunc(loadedValue_)));
    SetValue(loadedValue_);
    if (value != vtFloat) {
        // Integer types step by whole numbers, and a step rounded to 0 becomes 1: 0.3 gives 1, and
        // 1.6 gives 2.
        increment_ = std::nearbyint(increment_);
        if (increment_ == 0) increment_ = 1;
        UpdateSpinLimits();
    }
}

void TTeSpinEdit::UpdateSpinLimits() {
    // Each limit is saturated to int32 before it reaches the spin button, which holds ints.
    SpinButton()->SetMax(SaturatedInt(maxValue_));
    SpinButton()->SetMin(SaturatedInt(minValue_));
    SpinButton()->SetIncrement(SaturatedInt(increment_));
}

void TTeSpinEdit::SetMinValue(Extended value) {
    minValue_ = value;
    UpdateSpinLimits();
}

void TTeSpinEdit::SetMaxValue(Extended value) {
    maxValue_ = value;
    UpdateSpinLimits();
}

void TTeSpinEdit::SetIncrement(Extended value) {
    increment_ = value;
    UpdateSpinLimits();
}

int TTeSpinEdit::AsInteger() { return SaturatedInt(Value()); }
int64_t TTeSpinEdit::AsInt64() { return SaturatedInt64(std::trunc(Value())); }

void TTeSpinEdit::Change() {
    // Only text written by SetValue passes Change on; typing does not.
    if (settingValue_ && !changeMuted_) TTeInplaceControlEdit::Change();
}

void TTeSpinEdit::ChangeValueBy(bool up, Extended step) {
    try {
        SetValue(up ? Value() + step : Value() - step);
    } catch (...) {
        // The mute that SetValue leaves on is cleared on the exception path as well, before the
        // exception is rethrown.
        changeMuted_ = false;
        throw;
    }
    changeMuted_ = false;
}

void TTeSpinEdit::BtnClick(bool up) {
    if (ReadOnly()) {
        // A read-only edit counts a refusal and skips both the step and the click events.
        Refuse();
        return;
    }
    ChangeValueBy(up, increment_);
    if (up && OnUpClick) OnUpClick(this);
    if (!up && OnDownClick) OnDownClick(this);
}

void TTeSpinEdit::SpinButtonChanging(TObject*, bool& allow) {
    const Extended before = Value();
    SetValue(SpinButton()->Position());
    // The spin button's own change is always allowed; only the edit's handler can refuse, and then
    // the old value is written back.
    allow = true;
    if (OnChanging) OnChanging(this, allow);
    if (!allow) SetValue(before);
}

void TTeSpinEdit::Validate() {
    const Extended v = Value();
    const Extended c = CheckValue(v);
    // Rewrites only out-of-range values, so an in-range text keeps its own form.
    if (c != v) SetValue(c);
}

void TTeSpinEdit::KillFocus() {
    TTeInplaceControlEdit::KillFocus();
    Validate();
}

void TTeSpinEdit::KeyDown(WORD& key, TShiftState shift) {
    // Enter clamps the value and then goes on to the base handler.
    if (key == VK_RETURN) Validate();
    if (ArrowKeys && (key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN)) {
        const bool up = key == VK_PRIOR || key == VK_UP;
        // Up and Down go through BtnClick and fire the click events; Page Up and Page Down step by
        // LargeStep without them.
        if (key == VK_UP || key == VK_DOWN) {
            BtnClick(up);
        } else if (ReadOnly()) {
            Refuse();
        } else {
            ChangeValueBy(up, LargeStep);
        }
        // Zeroed so the base edit does not move the caret with the key.
        key = 0;
        return;
    }
    if (!EditorEnabled) {
        // Every key that would change the text the edit's way, and Insert's copy with them.
        const TEditKeyCommand command = EditKeyCommand(key, shift);
        if (key == VK_BACK || key == VK_DELETE || (key == VK_INSERT && command != TEditKeyCommand::None) ||
            command == TEditKeyCommand::Paste || command == TEditKeyCommand::Cut ||
            command == TEditKeyCommand::Undo) {
            key = 0;
            return;
        }
    }
    TTeInplaceControlEdit::KeyDown(key, shift);
}

void TTeSpinEdit::KeyPress(char16_t& key) {
    if (key == u'.' || key == u',') {
        const WideString& t = WideText();
        const int caret = CaretPos();
        // A separator typed just before an existing one only moves past it: in "1.5" with the
        // caret at 1, "," moves the caret to 2.
        if (caret < static_cast<int>(t.size()) && (t[caret] == u'.' || t[caret] == u',')) {
            SetSelStart(caret + 1);
            key = 0;
            return;
        }
        // Both separator keys write the same character, so the text always parses with one
        // separator.
        key = kDecimalSeparator;
    }
    if (!IsValidChar(key)) {
        Refuse();
        key = 0;
        return;
    }
    const char16_t typed = key;
    TTeInplaceControlEdit::KeyPress(key);
    if (typed == VK_RETURN || typed == VK_ESCAPE) {
        // Enter and Escape are passed to the form as dialog keys, so its default and cancel
        // buttons still act. Enter is then consumed.
        if (TCustomForm* form = GetParentForm(this)) form->Perform(CM_DIALOGKEY, typed, 0);
        if (typed == VK_RETURN) key = 0;
    }
}

bool TTeSpinEdit::IsValidChar(char16_t c) {
    // A locked editor accepts control characters only, and not Backspace.
    if (!EditorEnabled) return c < 32 && c != VK_BACK;
    if (c < 32) return true;
    // A minus only when the lowest value allowed lies below 0.
    if (c == u'-') return minValue_ < 0;
    if (c == u'+' || (c >= u'0' && c <= u'9')) return true;
    const WideString& t = WideText();
    if (valueType_ == vtFloat) {
        if (c == kDecimalSeparator) return t.find(kDecimalSeparator) == WideString::npos;
        // Floats allow one separator and one exponent letter in the whole text.
        if (c == u'e' || c == u'E') return t.find_first_of(u"eE") == WideString::npos;
    }
    // Hex letters are accepted only in hex mode. Any other character, including a separator
    // outside float mode, is refused.
    if (valueType_ == vtHex) return (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    return false;
}

}  // namespace tarvel
