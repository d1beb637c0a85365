#pragma once
// The hint of the control under the mouse: a small window with the
// control's Hint, or its text for the point, shown after the application's
// hint pause.

#include <functional>

#include "platform/classlib/Controls.h"

namespace tarvel {

class TTimer;

// A hint about to show, as the application's OnShowHint sees it: the
// handler may change any of it, and the hint shows as it then stands.
struct THintInfo {
    TControl* HintControl = nullptr;
    TPoint CursorPos;  // screen
    TPoint HintPos;    // screen: where the hint's top-left goes
    int HintMaxWidth = 300;
    TColor HintColor = clInfoBk;
    int HideTimeout = 0;  // ms; 0 keeps it until the mouse moves on
    String HintStr;
    // Handed to the hint window with the text (CalcHintRect, ActivateHintData).
    TObject* HintData = nullptr;
};
// `hintStr` is the info's HintStr; clearing `canShow` shows no hint.
using TShowHintEvent = std::function<void(String& hintStr, bool& canShow, THintInfo& hintInfo)>;

class THintWindow : public TCustomControl {
    TARVEL_CLASS(THintWindow, TCustomControl)

public:
    explicit THintWindow(TComponent* owner);
    // The window's size for the text wrapped at `maxWidth`, at the origin;
    // `data` is the hint's HintData.
    virtual TRect CalcHintRect(int maxWidth, const String& hint, TObject* data);
    TRect CalcHintRect(const String& hint) { return CalcHintRect(kDefaultMaxWidth, hint, nullptr); }
    // Shows the text in `screenRect` without taking the focus.
    virtual void ActivateHint(const TRect& screenRect, const String& hint);
    // As ActivateHint, for a hint that came with HintData.
    virtual void ActivateHintData(const TRect& screenRect, const String& hint, TObject*) {
        ActivateHint(screenRect, hint);
    }
    void ReleaseHint();
    static constexpr int kDefaultMaxWidth = 300;

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint() override;
};

// Follows the control under the mouse for the application: after
// HintPause ms over a control with ShowHint, its hint shows below the
// pointer for HintHidePause ms, as the control's answer to CM_HINTSHOW and
// then the application's OnShowHint leave it (none when empty). Moving to
// another control hides it (the next one then comes after HintShortPause);
// a click or a key hides it until the mouse goes to another control.
class THintTracker : public TComponent {
    TARVEL_CLASS(THintTracker, TComponent)

public:
    explicit THintTracker(TComponent* owner);
    void MouseControl(TControl* control);
    void Cancel();
    THintWindow* Window() const { return window_; }
    // Frees the window, so the next hint makes one of the application's class.
    void DropWindow();

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    enum class Phase { idle, pause, shown };
    // Whether the control may show a hint; its text comes when it shows.
    static bool MayHint(TControl* control);
    void TimerFired();
    void Show();
    void Hide();

    TControl* control_ = nullptr;
    Phase phase_ = Phase::idle;
    TTimer* timer_ = nullptr;
    THintWindow* window_ = nullptr;
};

}  // namespace tarvel
