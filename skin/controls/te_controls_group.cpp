/*
 * Draws a group frame whose top line breaks for a caption, which a check box may replace, and lays
 * out one radio button per item in columns for a radio group. While the check box is in use the
 * group's own enabled state stays on, and each tick or untick sends CM_ENABLEDCHANGED so every
 * other child follows checked_. Streamed values take effect only in Loaded: SetUseCheckBox and
 * UpdateButtons run again there, because item changes, layout and index clamping wait while
 * reading. Radio buttons enter and leave the group's list in their own constructor and destructor.
 */
#include "skin/controls/te_controls_group.h"

#include <algorithm>

#include "platform/classlib/Application.h"
#include "platform/classlib/StdCtrlMessages.h"
#include "skin/core/te_const.h"
#include "skin/core/te_theme_api.h"
#include "skin/core/te_utils.h"
#include "skin/core/te_utils_draw.h"

namespace tarvel {

namespace {

constexpr unsigned kCaptionFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

// True while the component is being streamed in.
bool Reading(const TComponent* c) { return c->ComponentState().Contains(csReading); }

// A mismatch in any field, or anywhere in the face name array, only costs CaptionHeight a fresh
// measurement.
bool SameFont(const LOGFONTW& a, const LOGFONTW& b) {
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
           a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
           a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
           a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision &&
           a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily &&
           std::equal(std::begin(a.lfFaceName), std::end(a.lfFaceName), std::begin(b.lfFaceName));
}

}  // namespace

// ---- TTeGroupBox --------------------------------------------------------------------------

void TTeGroupBox::DeclareMessages(TMessageTable& t) {
    t.Add<&TTeGroupBox::CMDialogChar>(CM_DIALOGCHAR);
    t.Add<&TTeGroupBox::CMTextChanged>(CM_TEXTCHANGED);
    t.Add<&TTeGroupBox::CMEnabledChanged>(CM_ENABLEDCHANGED);
    t.Add<&TTeGroupBox::WMSize>(WM_SIZE);
    t.Add<&TTeGroupBox::SNMThemeMessage>(SNM_THEMEMESSAGE);
}

TTeGroupBox::TTeGroupBox(TComponent* owner) : TTeControl(owner), TTeThemeLinked(this, {ktlrRepaintOnly}) {
    ControlStyle =
        ControlStyle + TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,
                                     csOpaque,          csDoubleClicks, csReplicatable};
    SetColor(clBtnFace);
    SetBounds(Left(), Top(), 100, 90);
    AddThemeNotification(this);
}

TTeGroupBox::~TTeGroupBox() {
    RemoveThemeNotification(this);
    // The pointer is cleared before the delete, so anything that reaches the group while the box
    // is torn down finds no box.
    delete std::exchange(checkBox_, nullptr);
}

// The caption is the group's own; the window text is left alone.
void TTeGroupBox::SetCaption(const WideString& value) {
    caption_ = value;
    if (checkBox_) {
        checkBox_->SetCaption(caption_);
        // The box's width follows its new caption, so its bounds are worked out again.
        AdjustCheckBounds();
    }
    Invalidate();
}

void TTeGroupBox::SetCaptionMargin(int value) {
    captionMargin_ = value;
    if (checkBox_) AdjustCheckBounds();
    Invalidate();
}

TTeLeftRight TTeGroupBox::CheckBoxAlignment() const {
    // While a box exists its own alignment is the answer, since it may have been set on the box
    // directly.
    return checkBox_ ? checkBox_->Alignment() : checkBoxAlignment_;
}

void TTeGroupBox::SetCheckBoxAlignment(TTeLeftRight value) {
    checkBoxAlignment_ = value;
    if (checkBox_) checkBox_->SetAlignment(value);
}

void TTeGroupBox::SetChecked(bool value) {
    if (value != checked_) ModifyChecked(value);
}

void TTeGroupBox::ModifyChecked(bool value) {
    checked_ = value;
    if (!checkBox_) return;
    // Unticking traced: SetEnabled(false) keeps the group enabled because useCheckBox_ holds, so
    // it sends CM_ENABLEDCHANGED and every child but the box is disabled.
    checkBox_->SetChecked(value);
    SetEnabled(value);
}

void TTeGroupBox::SetTransparent(bool value) {
    transparent_ = value;
    Invalidate();
}

TTeCheckBox* TTeGroupBox::CreateCheckBox() { return new TTeCheckBox(this); }

void TTeGroupBox::SetUseCheckBox(bool value) {
    useCheckBox_ = value;
    if (value) {
        // An existing box is reused, and every setting is applied again on each call, which lets
        // Loaded hand the box the streamed values whatever order they were read in.
        if (!checkBox_) checkBox_ = CreateCheckBox();
        checkBox_->SetParent(this);
        checkBox_->OnClick = [this](TObject* sender) { CheckBoxClick(sender); };
        checkBox_->SetTransparent(true);
        checkBox_->SetAlignment(checkBoxAlignment_);
        checkBox_->SetChecked(checked_);
        checkBox_->SetTop(0);
        checkBox_->SetCaption(caption_);
        checkBox_->SetAutoSize(true);
        AdjustCheckBounds();
    } else {
        delete std::exchange(checkBox_, nullptr);
    }
    // The children follow the box, or the group again.
    Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TTeGroupBox::CheckBoxClick(TObject*) {
    if (OnClick) OnClick(this);
    // The group's OnClick fires before the state changes; OnCheckBoxClick fires after it and sees
    // the new Checked. A missing box reads as unchecked.
    ModifyChecked(checkBox_ && checkBox_->Checked());
    if (OnCheckBoxClick) OnCheckBoxClick(this);
}

// The check box keeps the group usable: the group reads enabled while it
// is in use, and disabling reaches only the other children.
void TTeGroupBox::SetEnabled(bool value) {
    const bool stored = useCheckBox_ || value;
    // With the box in use the stored value is always true. The base setter sends nothing when the
    // value is unchanged, so the message is sent here and the children still follow checked_.
    if (stored == Enabled())
        Perform(CM_ENABLEDCHANGED, 0, 0);
    else
        TTeControl::SetEnabled(stored);
}

void TTeGroupBox::CMEnabledChanged(TMessage& m) {
    // After the inherited handling, and with a box, every child but the box follows checked_, so
    // the box stays clickable. Without a box the children follow the group.
    DispatchFrom(inherited::StaticClass(), m);
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* child = Controls(i);
        if (checkBox_) {
            if (child != checkBox_) child->SetEnabled(checked_);
        } else {
            child->SetEnabled(Enabled());
        }
    }
    Invalidate();
}

void TTeGroupBox::AdjustCheckBounds() {
    if (!checkBox_) return;
    // The caption rectangle takes the box's current width; AdjustWidth then sizes the box to its
    // caption.
    checkBox_->SetBoundsRect(GetCaptionRect());
    checkBox_->AdjustWidth();
}

void TTeGroupBox::Loaded() {
    TTeControl::Loaded();
    // Run again after streaming, so a wanted box gets the streamed caption, alignment and checked
    // state.
    SetUseCheckBox(useCheckBox_);
}

void TTeGroupBox::Notification(TComponent* component, TOperation operation) {
    TTeControl::Notification(component, operation);
    ForgetThemeLink(component, operation);
    if (operation != TOperation::opRemove) return;
    // A box freed elsewhere is forgotten, so checkBox_ no longer names it.
    if (component == checkBox_) checkBox_ = nullptr;
}

void TTeGroupBox::WMSize(TMessage& m) {
    DispatchFrom(inherited::StaticClass(), m);
    AdjustCheckBounds();
}

void TTeGroupBox::SNMThemeMessage(TMessage& m) {
    switch (m.WParam) {
        case tmChanged:
        case tmApply:
        case tmReleased:
            Invalidate();
            // A theme change can change the caption font, and with it the rectangle the box is set
            // to.
            AdjustCheckBounds();
            break;
        case tmSystemChanged: Invalidate(); break;
        default: break;
    }
}

void TTeGroupBox::CMTextChanged(TMessage& m) {
    DefaultHandler(m);
    Invalidate();
}

void TTeGroupBox::CMDialogChar(TMessage& m) {
    if (IsAccel(static_cast<char16_t>(m.WParam), WideToUtf8(caption_)) && CanFocus()) {
        // The caption's accelerator moves focus to the first tab-stop child, and Result 1 marks
        // the key handled; any other key goes to the inherited handler.
        if (TWinControl* first = FindNextControl(nullptr, true, true, false)) first->SetFocus();
        m.Result = 1;
        return;
    }
    DispatchFrom(inherited::StaticClass(), m);
}

// ---- geometry -----------------------------------------------------------------------------

bool TTeGroupBox::Themed() { return IsObjectDefined(kgscGroupBox, themeObject_, themeLink_) && Theme(); }

TFont* TTeGroupBox::CaptionFont(bool painting) {
    if (Themed()) {
        // The disabled font is used only while painting a disabled group. Measuring always uses
        // the normal font, so the layout does not shift when the group is disabled; a theme
        // without a font for this object falls back to Font.
        const TteThemeFont index = painting && !Enabled() ? ktfGroupBoxTextDisabled : ktfGroupBoxTextNormal;
        if (TFont* font = Theme()->Fonts()->GetFontForObject(index, themeObject_)) return font;
    }
    return Font();
}

void TTeGroupBox::SelectFont(TCanvas& canvas, bool painting) { canvas.Font()->Assign(CaptionFont(painting)); }

// Realignment asks for this many times over; the measurement is kept with
// the text and font it was made for, so any change of either measures again.
int TTeGroupBox::CaptionHeight() {
    TFont* font = CaptionFont(false);
    const LOGFONTW log = font->LogFont();
    if (captionHeight_ < 0 || !SameFont(measuredFont_, log) || measuredCaption_ != caption_) {
        TteBitmap scratch;
        scratch.SetSize(1, 1);
        scratch.GetCanvas()->Font()->Assign(font);
        // An empty caption is measured as "Tg", so the frame's top keeps the height of a line of
        // text.
        captionHeight_ = TextHeight(*scratch.GetCanvas(), caption_.empty() ? u"Tg" : caption_);
        measuredFont_ = log;
        measuredCaption_ = caption_;
    }
    return captionHeight_;
}

TRect TTeGroupBox::GetCaptionRect() {
    TteBitmap scratch;
    scratch.SetSize(1, 1);
    TCanvas& c = *scratch.GetCanvas();
    SelectFont(c, false);
    const int h = TextHeight(c, caption_);
    // A box's rectangle takes the box's width and 6 pixels more than the text height: margin 12
    // and a 60-pixel box over 13-pixel text give {12,0,72,19}. Without a box it is the text's
    // size: text 40 x 13 gives {12,0,52,13}.
    if (checkBox_) return TRect{captionMargin_, 0, captionMargin_ + checkBox_->Width(), h + 6};
    return TRect{captionMargin_, 0, captionMargin_ + TextWidth(c, caption_), h};
}

TRect TTeGroupBox::GetBoxRect() {
    const int h = checkBox_ ? checkBox_->Height() : CaptionHeight();
    // The frame's top line runs through the middle of the caption: a 13-pixel caption puts it at
    // 13 / 2 + 1 = 7.
    return TRect{3, h / 2 + 1, Width() - 2, Height() - 2};
}

TRect TTeGroupBox::GetClientRect() {
    const int top = checkBox_ ? checkBox_->Height() : CaptionHeight();
    // A 100 x 90 group with a 13-pixel caption gives children {12,13,88,82}.
    return TRect{12, top, Width() - 12, Height() - 8};
}

// ---- painting -----------------------------------------------------------------------------

void TTeGroupBox::PaintBuffer() {
    TCanvas& c = *Canvas();
    const bool themed = Themed();
    // A themed group asks the theme whether it is transparent; Transparent counts only in the
    // classic look.
    const bool see = themed ? Theme()->IsGroupTransparent(kgscGroupBox, themeObject_) : transparent_;
    if (see)
        DrawControlBackground(this, c);
    else
        FillRect(c, TRect{0, 0, Width(), Height()}, Color());
    SelectFont(c, true);
    const TRect frame = GetBoxRect();
    const TRect caption = GetCaptionRect();
    if (themed) {
        // The frame is drawn by the default object whatever ThemeObject names.
        const TteGroupInfo info = GroupInfo(frame, caption, Enabled() ? kgdsNormal : kgdsDisabled);
        Theme()->GroupDraw(kgscGroupBox, c, info, "default");
        // With a box, the box draws the caption, so only the frame is painted here; the classic
        // path below does the same.
        if (!checkBox_)
            Theme()->GroupDrawText(kgscGroupBox, c, info, TextInfo(caption, caption_, kCaptionFormat),
                                   "default");
        return;
    }
    PaintClassicFrame(c, frame, caption);
    if (checkBox_) return;
    TRect t = caption;
    // A disabled caption is embossed: first the text in highlight one pixel down and right, then
    // the text in shadow in place.
    if (!Enabled()) {
        TRect shadow = t;
        shadow.Offset(1, 1);
        c.Font()->SetColor(clBtnHighlight);
        DrawText(c, caption_, shadow, kCaptionFormat);
        c.Font()->SetColor(clBtnShadow);
    }
    DrawText(c, caption_, t, kCaptionFormat);
}

// Two passes, light then dark one pixel up and left, each leaving a gap
// for the caption in the top line.
void TTeGroupBox::PaintClassicFrame(TCanvas& c, const TRect& frame, const TRect& caption) {
    const TColor colours[2] = {clBtnHighlight, clBtnShadow};
    for (int pass = 0; pass < 2; ++pass) {
        TRect r = frame;
        // The second pass lies one pixel up and left: a frame {3,7,98,88} is drawn light there and
        // dark at {2,6,97,87}.
        r.Offset(-pass, -pass);
        const TColor col = colours[pass];
        MoveTo(c, r.left, r.top);
        LineTo(c, caption.left, r.top, col);
        MoveTo(c, caption.right, r.top);
        LineTo(c, r.right, r.top, col);
        LineTo(c, r.right, r.bottom, col);
        LineTo(c, r.left, r.bottom, col);
        LineTo(c, r.left, r.top, col);
    }
}

// ---- TTeGroupButton -----------------------------------------------------------------------

TTeGroupButton::TTeGroupButton(TTeRadioGroup* group) : TTeRadioButton(group), group_(group) {
    // The button enters the group's list first and stays hidden until ArrangeButtons places and
    // shows it.
    group->buttons_.push_back(this);
    SetVisible(false);
    SetEnabled(group->Enabled());
    SetParentShowHint(false);
    OnClick = [group](TObject* sender) { group->ButtonClick(sender); };
    SetParent(group);
    SetTransparent(true);
}

// Leaving the list here is what lets the group delete buttons_.back() in a loop until the list is
// short enough.
TTeGroupButton::~TTeGroupButton() { std::erase(group_->buttons_, this); }

void TTeGroupButton::DeclareMessages(TMessageTable& t) { t.Add<&TTeGroupButton::CNCommand>(CN_COMMAND); }

void TTeGroupButton::KeyDown(WORD& key, TShiftState shift) {
    TTeRadioButton::KeyDown(key, shift);
    group_->KeyDown(key, shift);
}

// A group that may not change swallows the keys that would change it.
void TTeGroupButton::KeyPress(char16_t& key) {
    TTeRadioButton::KeyPress(key);
    group_->KeyPress(key);
    // The key is cleared only after both the button and the group have had it.
    if ((key == u'\b' || key == u' ') && !group_->CanModify()) key = 0;
}

// A click notification goes on only while the group may change, and never
// re-enters; what it throws is reported, not passed up the message loop.
void TTeGroupButton::CNCommand(TMessage& m) {
    if (inClick_) return;
    inClick_ = true;
    try {
        const WORD code = HIWORD(m.WParam);
        // Only notification codes 0 and 5 go on to the inherited handler, and only while CanModify
        // allows; all others are dropped.
        if ((code == 0 || code == 5) && group_->CanModify()) DispatchFrom(inherited::StaticClass(), m);
    } catch (...) {
        if (Application) Application->HandleException(this);
    }
    // Cleared after the catch, so a throw does not leave the button refusing every later click.
    inClick_ = false;
}

// ---- TTeRadioGroup ------------------------------------------------------------------------

void TTeRadioGroup::DeclareMessages(TMessageTable& t) {
    t.Add<&TTeRadioGroup::CMEnabledChanged>(CM_ENABLEDCHANGED);
    t.Add<&TTeRadioGroup::CMFontChanged>(CM_FONTCHANGED);
    t.Add<&TTeRadioGroup::WMSize>(WM_SIZE);
}

TTeRadioGroup::TTeRadioGroup(TComponent* owner)
    : TTeGroupBox(owner), items_(std::make_unique<TStringList>()) {
    // The style is replaced, not added to, so the group box's flags other than these two are
    // dropped.
    ControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
    items_->OnChange = [this](TObject* sender) { ItemsChange(sender); };
}

// Each deleted button erases itself from buttons_, so the loop ends when the list is empty;
// OnChange is then detached so the list's teardown cannot call back into the group.
TTeRadioGroup::~TTeRadioGroup() {
    while (!buttons_.empty()) delete buttons_.back();
    items_->OnChange = nullptr;
}

void TTeRadioGroup::ItemsChange(TObject*) {
    // While reading, the buttons are built later in Loaded.
    if (Reading(this)) return;
    // The index only moves down to fit: index 4 with the list shrunk to 3 items becomes 2, and an
    // empty list gives -1.
    itemIndex_ = std::min(itemIndex_, items_->Count() - 1);
    UpdateButtons();
}

void TTeRadioGroup::UpdateButtons() {
    // New buttons add themselves to buttons_ and deleted ones remove themselves, so the two loops
    // bring the count to the item count.
    const auto count = static_cast<size_t>(items_->Count());
    while (buttons_.size() < count) new TTeGroupButton(this);
    while (buttons_.size() > count) delete buttons_.back();
    // While set, a check that leads to ButtonClick neither changes ItemIndex nor fires OnClick.
    updating_ = true;
    for (size_t i = 0; i < count; ++i)
        buttons_[i]->SetCaption(Utf8ToWide(items_->Strings(static_cast<int>(i))));
    // Assumes itemIndex_ is below the item count.
    if (itemIndex_ >= 0) buttons_[static_cast<size_t>(itemIndex_)]->SetChecked(true);
    updating_ = false;
    ArrangeButtons();
    Invalidate();
}

void TTeRadioGroup::ArrangeButtons() {
    if (buttons_.empty() || Reading(this)) return;
    TteBitmap scratch;
    scratch.SetSize(1, 1);
    TCanvas& c = *scratch.GetCanvas();
    c.Font()->Assign(Font());
    TEXTMETRICW metrics;
    GetTextMetricsW(c.Handle(), &metrics);
    const int count = ButtonCount();
    // Buttons fill each column top to bottom: rows is the item count divided by the column count,
    // rounded up, so 5 items in 2 columns give 3 rows and item 3 starts the second column.
    const int rows = (count + columns_ - 1) / columns_;
    const int columnWidth = ClientWidth() / columns_;
    // The height below the caption line, less 5 pixels, is split evenly, and half the remainder
    // goes to the top margin: height 90 and tmHeight 13 give 72 free, rows of 24 and a top of 14.
    const int freeHeight = Height() - metrics.tmHeight - 5;
    const int buttonHeight = freeHeight / rows;
    const int topMargin = (freeHeight % rows) / 2 + metrics.tmHeight + 1;
    for (int i = 0; i < count; ++i) {
        TTeGroupButton* b = buttons_[static_cast<size_t>(i)];
        // In a 200-pixel client with 2 columns, column 1 starts at 1 * 100 + 8 = 108.
        int x = (i / rows) * columnWidth + 8;
        // Right-to-left mirrors the column: item 0 moves from 8 to 200 - 8 - 100 = 92.
        if (UseRightToLeftAlignment()) x = ClientWidth() - x - columnWidth;
        const int y = (i % rows) * buttonHeight + topMargin;
        b->SetBounds(x, y, columnWidth, buttonHeight);
        b->SetVisible(true);
    }
}

void TTeRadioGroup::Loaded() {
    TTeGroupBox::Loaded();
    UpdateButtons();
}

void TTeRadioGroup::SetColumns(int value) {
    // A floor of 1 keeps ArrangeButtons from dividing by zero.
    value = std::clamp(value, 1, 16);
    if (value == columns_) return;
    columns_ = value;
    ArrangeButtons();
    Invalidate();
}

void TTeRadioGroup::SetItemIndex(int value) {
    if (Reading(this)) {
        // While reading, the value is kept as given, since no buttons exist yet to check.
        itemIndex_ = value;
        return;
    }
    // With 3 buttons, 7 becomes 2 and -5 becomes -1.
    value = std::clamp(value, -1, ButtonCount() - 1);
    if (value == itemIndex_) return;
    if (itemIndex_ >= 0) buttons_[static_cast<size_t>(itemIndex_)]->SetChecked(false);
    itemIndex_ = value;
    if (itemIndex_ >= 0) buttons_[static_cast<size_t>(itemIndex_)]->SetChecked(true);
}

void TTeRadioGroup::ButtonClick(TObject* sender) {
    if (updating_) return;
    const auto it = std::find(buttons_.begin(), buttons_.end(), sender);
    if (it == buttons_.end()) return;
    // The clicked button's position in buttons_ becomes the new index; checks made by
    // UpdateButtons were ignored above.
    itemIndex_ = static_cast<int>(it - buttons_.begin());
    TControl::Changed();
    if (OnClick) OnClick(this);
}

void TTeRadioGroup::CMEnabledChanged(TMessage& m) {
    DispatchFrom(inherited::StaticClass(), m);
    for (TTeGroupButton* b : buttons_) b->SetEnabled(Enabled());
}

void TTeRadioGroup::CMFontChanged(TMessage& m) {
    DispatchFrom(inherited::StaticClass(), m);
    // Font and size feed the row height and caption offset, so the buttons are laid out again.
    ArrangeButtons();
}

void TTeRadioGroup::WMSize(TMessage& m) {
    DispatchFrom(inherited::StaticClass(), m);
    ArrangeButtons();
}

}  // namespace tarvel
