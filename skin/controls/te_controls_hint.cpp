#include "skin/controls/te_controls_hint.h"

#include <vector>

#include "platform/base/Ticks.h"
#include "platform/classlib/Application.h"
#include "platform/classlib/Timers.h"
#include "platform/winsys/InputApi.h"
#include "platform/winsys/WindowApi.h"
#include "skin/controls/te_controls_init.h"
#include "skin/core/te_theme_api.h"
#include "skin/core/te_utils.h"
#include "skin/core/te_utils_draw.h"
#include "skin/core/te_winapi.h"

namespace tarvel {

namespace {

constexpr int kMaxHintWidth = 1000;

std::vector<TTeHint*>& AllHints() {
    static std::vector<TTeHint*> hints;
    return hints;
}

bool HintThemed(const String& object) {
    return IsObjectDefined(khscHintWindow, object, nullptr) && CurrentTheme;
}

bool AtRunTime(const TComponent& c) {
    return !c.ComponentState().Contains(csDesigning) && !c.ComponentState().Contains(csLoading);
}

// The hint window class the component puts in the application.
struct TTeHintWindowClass {
    THintWindow* operator()(TComponent* owner) const { return new TTeHintWindow(owner); }
};

}  // namespace

// The application's OnShowHint while a component is active: it reaches the
// component only while that lives.
struct TTeHint::THandler {
    std::shared_ptr<TTeHint*> hint;
    void operator()(String& hintStr, bool& canShow, THintInfo& hintInfo) const {
        if (*hint) (*hint)->DoShowHint(hintStr, canShow, hintInfo);
    }
};

TRect ClampHintRect(TRect r, const TRect& area) {
    if (r.bottom > area.bottom) r.Offset(0, area.bottom - r.bottom);
    if (r.right > area.right) r.Offset(area.right - r.right, 0);
    if (r.left < area.left) r.Offset(area.left - r.left, 0);
    if (r.top < area.top) r.Offset(0, area.top - r.top);
    return r;
}

// ---- TTeHint --------------------------------------------------------------------------------

TTeHint::TTeHint(TComponent* owner) : TComponent(owner), self_(std::make_shared<TTeHint*>(this)) {
    animation_.SetTime(400);
    AllHints().push_back(this);
}

TTeHint::~TTeHint() {
    *self_ = nullptr;
    std::erase(AllHints(), this);
    // Given back only while this one is the handler: a component activated
    // later keeps what it put there.
    if (saved_ && Application && IsApplicationHandler()) {
        Application->OnShowHint = savedShowHint_;
        Application->SetHintWindowClass(savedHintClass_);
    }
}

bool TTeHint::IsApplicationHandler() const {
    const auto* handler = Application->OnShowHint.target<THandler>();
    return handler && handler->hint == self_;
}

void TTeHint::Loaded() {
    TComponent::Loaded();
    if (active_) SetActive(true);
}

void TTeHint::SetActive(bool value) {
    active_ = value;
    // Deactivating gives nothing back: the application keeps the handler.
    if (!value || !AtRunTime(*this) || !Application) return;
    if (!IsApplicationHandler()) {
        saved_ = true;
        savedHintClass_ = Application->HintWindowClass;
        savedShowHint_ = Application->OnShowHint;
    }
    // The hint shown now goes; the next one is of the new class.
    Application->SetHintWindowClass(TTeHintWindowClass{});
    Application->OnShowHint = THandler{self_};
    // One hint of the main form is active at a time; whatever owns this one,
    // the main form's others step back (their flag only: the handler is ours).
    TCustomForm* mainForm = Application->MainForm();
    for (TTeHint* other : AllHints())
        if (other != this && mainForm && other->Owner() == mainForm) other->active_ = false;
}

void TTeHint::DoShowHint(String& hintStr, bool& canShow, THintInfo& hintInfo) {
    hintInfo.HintData = this;
    if (OnShowHint) OnShowHint(hintStr, canShow, hintInfo);
}

// The hint reads as the windowed control that owns it.
unsigned TTeHint::HintTextFlags(unsigned flags) const {
    const auto* owner = dynamic_cast<const TWinControl*>(Owner());
    return owner ? owner->DrawTextBiDiModeFlags(flags) : flags;
}

TRect TTeHint::GetHintBounds(TCanvas& canvas, const String& hint) {
    TRect r{0, 0, kMaxHintWidth, kMaxHintWidth};
    DrawText(canvas, Utf8ToWide(hint), r, HintTextFlags(DT_CALCRECT | DT_NOPREFIX | DT_WORDBREAK));
    if (HintThemed(themeObject_)) {
        const TRect content = CurrentTheme->HintGetClientRect(khscHintWindow, canvas,
                                                              HintInfo(TRect{0, 0, 100, 100}), "default");
        r.right += content.left - content.right + 100;
        r.bottom += content.top - content.bottom + 100;
    } else {
        r.right += 6;
        r.bottom += 6;
    }
    if (shadow_.Enabled()) {
        r.right += shadow_.Size();
        r.bottom += shadow_.Size();
    }
    return r;
}

void TTeHint::PaintHint(TCanvas& canvas, const TRect& rect, const String& hint) {
    TRect area = rect;
    if (HintThemed(themeObject_)) {
        CurrentTheme->HintDraw(khscHintWindow, canvas, HintInfo(rect), "default");
        area = CurrentTheme->HintGetClientRect(khscHintWindow, canvas, HintInfo(rect), "default");
    } else {
        FillRect(canvas, rect, Application ? Application->HintColor : clInfoBk);
        if (UseThemes())
            DrawRect(canvas, rect, clBtnShadow);
        else
            DrawEdge(canvas, rect, cl3DLight, cl3DDkShadow);
    }
    const WideString text = Utf8ToWide(hint);
    TRect measured = area;
    DrawText(canvas, text, measured, HintTextFlags(DT_CALCRECT | DT_WORDBREAK | DT_CENTER));
    RectCenter(measured, area);
    DrawText(canvas, text, measured, HintTextFlags(DT_WORDBREAK | DT_CENTER));
}

// ---- TTeHintForm ----------------------------------------------------------------------------

TTeHintForm::TTeHintForm(TComponent* owner) : TTeDefaultForm(owner) {
    Dragging()->Sizeable = false;
    Dragging()->Moveable = false;
    SetBorderStyle(kbsNone);
    SetPerformance(qvfpDoubleBuffer);
}

void TTeHintForm::PaintClientArea(TCanvas& canvas) {
    auto* window = dynamic_cast<TTeHintWindow*>(Owner());
    TTeHint* hints = window ? window->Attached() : nullptr;
    // Without a component the window paints the plain hint itself.
    if (!hints) return;
    if (HintFont) canvas.Font()->Assign(HintFont);
    hints->PaintHint(canvas, TRect{0, 0, FormWidth(), FormHeight()}, window->Caption());
}

// ---- TTeHintWindow --------------------------------------------------------------------------

TTeHintWindow::TTeHintWindow(TComponent* owner) : THintWindow(owner), hintForm_(new TTeHintForm(this)) {
    // The background is the frame's to paint: the window is erased.
    ControlStyle.Exclude(csOpaque);
    hintForm_->SetWinControl(this);
    hintForm_->SetActive(true);
}

TTeHintWindow::~TTeHintWindow() = default;

void TTeHintWindow::DeclareMessages(TMessageTable& t) {
    t.Add<&TTeHintWindow::CMTextChanged>(CM_TEXTCHANGED);
}

void TTeHintWindow::CreateParams(TCreateParams& params) {
    THintWindow::CreateParams(params);
    // The frame has no border; layered, so that it can fade in.
    params.Style = WS_POPUP;
    params.ExStyle |= WS_EX_LAYERED;
}

void TTeHintWindow::Attach(TObject* data) {
    auto* hint = dynamic_cast<TTeHint*>(data);
    if (hint == attached_) return;
    if (attached_) attached_->RemoveFreeNotification(this);
    attached_ = hint;
    if (attached_) attached_->FreeNotification(this);
}

void TTeHintWindow::Notification(TComponent* component, TOperation operation) {
    THintWindow::Notification(component, operation);
    if (operation == TOperation::opRemove && component == attached_) attached_ = nullptr;
}

// A hint that came without a component looks plain.
TRect TTeHintWindow::CalcHintRect(int maxWidth, const String& hint, TObject* data) {
    Attach(data);
    TTeHint* hints = attached_;
    if (!hints) return THintWindow::CalcHintRect(maxWidth, hint, data);
    TteBitmap scratch;
    scratch.SetSize(1, 1);
    TCanvas& c = *scratch.GetCanvas();
    if (HintFont) c.Font()->Assign(HintFont);
    return hints->GetHintBounds(c, hint);
}

void TTeHintWindow::ActivateHint(const TRect& screenRect, const String& hint) {
    TPoint cursor;
    GetCursorPos(cursor);
    activating_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{activating_};
    TTeHint* hints = attached_;
    if (hints) {
        // The frame blends the hint with what lies behind it and draws the shadow.
        hintForm_->Blending()->Assign(hints->Blending());
        hintForm_->Shadow()->Assign(hints->Shadow());
        hintForm_->Animation()->Assign(hints->Animation());
        hintForm_->Loaded();
        HandleNeeded();
        // Shown at the start of its fade, never first at full strength.
        SetOpacity(hints->Animation()->Enabled() ? 0 : 255);
    }
    THintWindow::ActivateHint(ClampHintRect(screenRect, GetRectOfMonitorContainingPoint(cursor, true)), hint);
    if (hints) ShowFaded(hints);
}

void TTeHintWindow::ActivateHintData(const TRect& screenRect, const String& hint, TObject* data) {
    ActivateHint(screenRect, hint);
    Attach(data);
}

void TTeHintWindow::CMTextChanged(TMessage& m) {
    DispatchFrom(inherited::StaticClass(), m);
    if (activating_ || !attached_) return;
    // A text set from outside: the window fits it with a margin.
    TteBitmap scratch;
    scratch.SetSize(1, 1);
    TCanvas& c = *scratch.GetCanvas();
    if (HintFont) c.Font()->Assign(HintFont);
    const WideString text = Utf8ToWide(Caption());
    SetBounds(Left(), Top(), TextWidth(c, text) + 30, TextHeight(c, text) + 20);
}

void TTeHintWindow::SetOpacity(uint8_t value) {
    opacity_ = value;
    if (HandleAllocated()) SetLayeredWindowAttributes(Handle(), 0, value, LWA_ALPHA);
}

void TTeHintWindow::ShowFaded(TTeHint* hint) {
    if (!hint->Animation()->Enabled() || hint->Animation()->Time() <= 0) {
        SetOpacity(255);
        return;
    }
    fadeTime_ = hint->Animation()->Time();
    fadeStart_ = GetTickCount();
    if (!fadeTimer_) {
        fadeTimer_ = std::make_unique<TTimer>(nullptr);
        fadeTimer_->SetInterval(20);
        fadeTimer_->OnTimer = [this](TObject*) { FadeStep(); };
    }
    fadeTimer_->SetEnabled(true);
}

void TTeHintWindow::FadeStep() {
    const uint32_t passed = GetTickCount() - fadeStart_;
    if (!Visible() || passed >= static_cast<uint32_t>(fadeTime_)) {
        fadeTimer_->SetEnabled(false);
        SetOpacity(255);
        return;
    }
    SetOpacity(static_cast<uint8_t>(255 * passed / static_cast<uint32_t>(fadeTime_)));
}

// The hint form paints the skinned hint as the window's background.
void TTeHintWindow::Paint() {
    if (!attached_) THintWindow::Paint();
}

}  // namespace tarvel
