/*
 * Puts free functions in front of the single theme manager. Each forwarder does nothing, or
 * answers null, false or empty, while ThemeManager is null, which is before InitThemeCore or after
 * DoneThemeCore. Three process-wide lists live in function-local statics: background painters
 * keyed by parent class, font copies keyed by object, and integer properties keyed by object and
 * lower-cased name. Theme messages reach a subscriber through DeliverThemeMessage, which uses
 * Perform for controls and Dispatch for any other object. DrawControlBackground paints what lies
 * behind a control: a registered painter is tried first, then the parent's own painting.
 */
#include "skin/core/te_theme_api.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/classlib/Bitmaps.h"
#include "platform/classlib/StdCtrls_Check.h"
#include "platform/winsys/Winsys.h"
#include "skin/core/te_canvas_state.h"
#include "skin/core/te_engine.h"
#include "skin/core/te_utils_system.h"

namespace tarvel {

// When true, the HWND overload of DrawControlBackground asks the parent with
// WM_BACKGROUNDDESCRIPTION instead of sending it erase and paint messages.
bool CustomBackroundDrawing = false;

namespace {

// FindBackgroundPainter picks an entry when the parent inherits from ParentClass, so a subclass of
// ParentClass is covered too.
struct TPainterEntry {
    TClass ParentClass;
    TteBackgroundPainter Painter;
};
// Function-local static, built on first use, so the list exists whatever order static
// initialisation runs in.
std::vector<TPainterEntry>& Painters() {
    static std::vector<TPainterEntry> painters;
    return painters;
}

// The unique_ptr owns the copy, so erasing the entry frees the font copy as well.
struct TStoredObject {
    TPersistent* Object;
    std::unique_ptr<TFont> Copy;
};
std::vector<TStoredObject>& ObjectStore() {
    static std::vector<TStoredObject> store;
    return store;
}

// Name is stored lower-cased, so every lookup ignores case.
struct TStoredProp {
    TObject* Object;
    String Name;
    int32_t Value;
};
std::vector<TStoredProp>& PropStore() {
    static std::vector<TStoredProp> store;
    return store;
}

}  // namespace

// A control gets the message through Perform, and the answer lands in message.Result. Any other
// object gets it through Dispatch. Only tmSystemChanged is held back from an invisible control;
// every other code and message still reaches it.
void DeliverThemeMessage(TObject* subscriber, TMessage& message) {
    if (auto* control = dynamic_cast<TControl*>(subscriber)) {
        if (message.Msg == SNM_THEMEMESSAGE && message.WParam == tmSystemChanged && !control->Visible())
            return;
        message.Result = control->Perform(message.Msg, message.WParam, message.LParam);
        return;
    }
    subscriber->Dispatch(message);
}

// ---- start and end -------------------------------------------------------------

void InitThemeCore() {
    // A second call returns at once, so the built-in theme and the group-box painter are
    // registered only once per manager.
    if (ThemeManager) return;
    // Double buffers follow the screen: alpha bitmaps on a 24- or 32-bit one.
    GetPixelFormat();
    // Created without an owner, so only DoneThemeCore frees it.
    ThemeManager = new TteThemeManager(nullptr);
    // Registered first, so the base class is the earliest entry that name and extension lookups
    // search.
    ThemeManager->RegisterTheme(ThemeClassOf<TteTheme>());
    // What lies behind a control on a group box is the box's colour.
    RegisterDrawControlBackground(TGroupBox::StaticClass(),
                                  [](TCanvas* canvas, const TteBackground& background) {
                                      // The painter is only chosen for parents inheriting from
                                      // TGroupBox, so the cast holds. The fill covers
                                      // background.Rect in whatever coordinates the caller set on
                                      // the canvas.
                                      if (auto* box = dynamic_cast<TGroupBox*>(background.Parent)) {
                                          canvas->Brush()->SetColor(box->Color());
                                          canvas->FillRect(background.Rect);
                                      }
                                      return true;
                                  });
    // Form data name the item class of theme lists.
    if (!GetClass(TTeThemeStream::StaticClass()->ClassName())) RegisterClass(TTeThemeStream::StaticClass());
}

// Clears the painters first, then deletes the manager, which frees the current theme. The stores
// are cleared last. Because ThemeManager is null again afterwards, InitThemeCore can run anew and
// re-registers its painter.
void DoneThemeCore() {
    Painters().clear();
    delete ThemeManager;
    ThemeManager = nullptr;
    ObjectStore().clear();
    PropStore().clear();
}

// ---- forwarders -------------------------------------------------------------------

void RegisterTheme(TteThemeClass cls) {
    if (ThemeManager) ThemeManager->RegisterTheme(cls);
}
void UnregisterTheme(TteThemeClass cls) {
    if (ThemeManager) ThemeManager->UnregisterTheme(cls);
}
// True only for the very object that is current, not for another instance of the same class.
bool IsThemeAvailable(const TteTheme* theme) { return ThemeManager && ThemeManager->IsThemeAvailable(theme); }
bool IsThemeAvailable(std::string_view themeName) {
    return ThemeManager && ThemeManager->IsThemeAvailable(themeName);
}
void AddThemeNotification(TObject* subscriber) {
    if (ThemeManager) ThemeManager->AddNotification(subscriber);
}
void RemoveThemeNotification(TObject* subscriber) {
    if (ThemeManager) ThemeManager->RemoveNotification(subscriber);
}
// Takes ownership in both branches: with a manager the theme becomes current and is freed when it
// is replaced, and without one it is deleted here, so the caller must not use the pointer after
// the call.
void ChangeTheme(TteTheme* theme) {
    if (ThemeManager)
        ThemeManager->ChangeTheme(theme);
    else
        delete theme;  // nobody could own it
}
void ChangeTheme(std::string_view themeName) {
    if (ThemeManager) ThemeManager->ChangeTheme(themeName);
}
void ChangeTheme(TteThemeClass cls) {
    if (ThemeManager) ThemeManager->ChangeTheme(cls);
}
TteThemeClass GetThemeByFileName(const String& fileName) {
    return ThemeManager ? ThemeManager->GetThemeByFileName(fileName) : nullptr;
}
String GetDialogFilter() { return ThemeManager ? ThemeManager->GetDialogFilter() : String(); }
// The caller owns the returned theme. Null means there is no manager or the load failed.
TteTheme* LoadThemeFromFile(const String& fileName) {
    return ThemeManager ? ThemeManager->LoadFromFile(fileName) : nullptr;
}
TteTheme* LoadThemeFromStream(TStream& stream) {
    return ThemeManager ? ThemeManager->LoadFromStream(stream) : nullptr;
}
void SaveThemeToFile(TteTheme* theme, const String& fileName) {
    if (ThemeManager) ThemeManager->SaveToFile(theme, fileName);
}
void SaveThemeToStream(TteTheme* theme, TStream& stream) {
    if (ThemeManager) ThemeManager->SaveToStream(theme, stream);
}
void ReleaseTheme() {
    if (ThemeManager) ThemeManager->ReleaseTheme();
}
void ResetTheme() {
    if (ThemeManager) ThemeManager->ResetTheme();
}
void ResetThemeColors() {
    if (ThemeManager) ThemeManager->ResetThemeColors();
}
TteThemeClass GetThemeClass(std::string_view className) {
    return ThemeManager ? ThemeManager->GetThemeClass(className) : nullptr;
}

// ---- notification -------------------------------------------------------------------

namespace {
// Dropped silently while no manager exists.
void BroadcastThemeMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    if (ThemeManager) ThemeManager->Broadcast(msg, wParam, lParam);
}
}  // namespace

// Sent as tmSystemChanged, so DeliverThemeMessage skips invisible controls. UpdateThemedControls
// sends tmChanged, which reaches every subscriber.
void RepaintThemedControls() { BroadcastThemeMessage(SNM_THEMEMESSAGE, tmSystemChanged, 0); }
void UpdateThemedControls() { BroadcastThemeMessage(SNM_THEMEMESSAGE, tmChanged, 0); }
void UpdateLinkedControls(TteCustomThemeLink* link) {
    // The link travels in both parameters, so a handler can read it from either one.
    BroadcastThemeMessage(SNM_LINKCHANGED, reinterpret_cast<uintptr_t>(link),
                          reinterpret_cast<intptr_t>(link));
}

// With a zero delta or no current theme, nothing happens, not even a broadcast. Otherwise
// subscribers hear tmSystemChanged with lParam 1, while the hidden window's system notifications
// send 0.
void ChangeThemeHue(int delta) {
    if (!CurrentTheme || delta == 0) return;
    CurrentTheme->ChangeThemeHue(delta);
    BroadcastThemeMessage(SNM_THEMEMESSAGE, tmSystemChanged, 1);
}

void ChangeThemeBrightness(int delta) {
    if (!CurrentTheme || delta == 0) return;
    CurrentTheme->ChangeThemeBrightness(delta);
    BroadcastThemeMessage(SNM_THEMEMESSAGE, tmSystemChanged, 1);
}

void ChangeThemeHueAndBrightness(int hue, int brightness) {
    // Returns early only when both values are zero; a change to just one of them still applies.
    if (!CurrentTheme || (hue == 0 && brightness == 0)) return;
    CurrentTheme->ChangeThemeHueAndBrightness(hue, brightness);
    BroadcastThemeMessage(SNM_THEMEMESSAGE, tmSystemChanged, 1);
}

// ---- theme choice -----------------------------------------------------------------------

TteTheme* GetThemeLink(TteCustomThemeLink* link) {
    if (link)
        if (TteTheme* theme = link->GetTheme()) return theme;
    return CurrentTheme;
}

namespace {

// A link's own theme is asked only for obj. The current theme is asked for obj and then for
// "default". For example, IsObjectDefined(kwscDialog, "MainForm", nullptr) is true when the
// current theme defines either "MainForm" or "default" for dialog windows.
template <class S>
bool ObjectDefined(bool (TteTheme::*defined)(S, const String&), S s, const String& obj,
                   TteCustomThemeLink* link) {
    if (link)
        if (TteTheme* theme = link->GetTheme()) return (theme->*defined)(s, obj);
    if (!CurrentTheme) return false;
    return (CurrentTheme->*defined)(s, obj) || (CurrentTheme->*defined)(s, "default");
}

}  // namespace

// Expands to one IsObjectDefined overload per subclass type, each passing the matching TteTheme
// member as a pointer-to-member.
#define TTE_OBJECT_DEFINED(Subclass, Operation)                                     \
    bool IsObjectDefined(Subclass s, const String& obj, TteCustomThemeLink* link) { \
        return ObjectDefined(&TteTheme::Operation, s, obj, link);                   \
    }
TTE_OBJECT_DEFINED(TteWindowSubclass, IsWindowDefined)
TTE_OBJECT_DEFINED(TteHintSubclass, IsHintDefined)
TTE_OBJECT_DEFINED(TteLabelSubclass, IsLabelDefined)
TTE_OBJECT_DEFINED(TtePanelSubclass, IsPanelDefined)
TTE_OBJECT_DEFINED(TteButtonSubclass, IsButtonDefined)
TTE_OBJECT_DEFINED(TteCheckSubclass, IsCheckDefined)
TTE_OBJECT_DEFINED(TteSplitterSubclass, IsSplitterDefined)
TTE_OBJECT_DEFINED(TteScrollSubclass, IsScrollDefined)
TTE_OBJECT_DEFINED(TteProgressSubclass, IsProgressDefined)
TTE_OBJECT_DEFINED(TteTrackSubclass, IsTrackDefined)
TTE_OBJECT_DEFINED(TteHeaderSubclass, IsHeaderDefined)
TTE_OBJECT_DEFINED(TteStatusSubclass, IsStatusDefined)
TTE_OBJECT_DEFINED(TteEditSubclass, IsEditDefined)
TTE_OBJECT_DEFINED(TteGroupSubclass, IsGroupDefined)
TTE_OBJECT_DEFINED(TteMemoSubclass, IsMemoDefined)
TTE_OBJECT_DEFINED(TteMenuSubclass, IsMenuDefined)
TTE_OBJECT_DEFINED(TteToolSubclass, IsToolDefined)
TTE_OBJECT_DEFINED(TteBarSubclass, IsBarDefined)
TTE_OBJECT_DEFINED(TteTabSubclass, IsTabDefined)
TTE_OBJECT_DEFINED(TteListSubclass, IsListDefined)
TTE_OBJECT_DEFINED(TteTreeSubclass, IsTreeDefined)
TTE_OBJECT_DEFINED(TteGridSubclass, IsGridDefined)
TTE_OBJECT_DEFINED(TteDockSubclass, IsDockDefined)
TTE_OBJECT_DEFINED(TteBarDockSubclass, IsBarDockDefined)
#undef TTE_OBJECT_DEFINED

// ---- metrics ------------------------------------------------------------------------------

TRect TteThemeMetrics::GetMargin(TktlMarginId id) {
    // Maps margin ids 0–7 to window subclasses; ids 6, 7 and any id past the table use
    // kwscStandard.
    static constexpr TteWindowSubclass kSubclass[] = {kwscStandard, kwscDialog,   kwscBorder,
                                                      kwscMessage,  kwscTextured, kwscToolWindow,
                                                      kwscStandard, kwscStandard};
    TteWindowSubclass w = id < std::size(kSubclass) ? kSubclass[id] : kwscStandard;
    // A subclass without a "default" object falls back to the standard window, and a zero margin
    // is answered when even that is missing.
    if (!IsObjectDefined(w, "default", nullptr)) {
        w = kwscStandard;
        if (!IsObjectDefined(w, "default", nullptr)) return Margin(0, 0, 0, 0);
    }
    // CurrentTheme is non-null here, because with a null link IsObjectDefined is true only when a
    // current theme exists. Margins are read off a 400×400 window: a client rect of {4, 23, 396,
    // 396} gives Margin(4, 23, 4, 4).
    const TRect c = CurrentTheme->WindowGetClientRect(w, TRect{0, 0, 400, 400}, "default");
    return Margin(c.left, c.top, 400 - c.right, 400 - c.bottom);
}

// ---- backgrounds --------------------------------------------------------------------------

void RegisterDrawControlBackground(TClass parentClass, TteBackgroundPainter painter) {
    // A null class or an empty painter is ignored. A second painter for the same class is
    // appended, not swapped in; FindBackgroundPainter then prefers the earlier one.
    if (parentClass && painter) Painters().push_back(TPainterEntry{parentClass, std::move(painter)});
}

// The answer points into the vector, so a later registration that reallocates it, or
// DoneThemeCore, leaves the pointer dangling.
const TteBackgroundPainter* FindBackgroundPainter(const TObject* parent) {
    if (!parent) return nullptr;
    const TPainterEntry* chosen = nullptr;
    auto& painters = Painters();
    for (auto it = painters.rbegin(); it != painters.rend(); ++it) {
        if (!parent->InheritsFrom(it->ParentClass)) continue;
        // Walking backwards, a later-visited entry of the same or a more
        // derived class wins: the most derived class, registered earliest.
        if (!chosen || it->ParentClass->InheritsFrom(chosen->ParentClass)) chosen = &*it;
    }
    return chosen ? &chosen->Painter : nullptr;
}

// With a null control both rectangles are NullRect.
TteBackgroundInfo BackgroundInfo(TControl* control) {
    const TRect r = control ? control->ClientRect() : NullRect;
    return TteBackgroundInfo{r, control, r};
}

namespace {

// Reaches a custom control's protected Paint: the name is looked up
// through a class derived from it, which may name it.
struct TOwnPaint : TCustomControl {
    static void Run(TCustomControl* control) { (control->*&TOwnPaint::Paint)(); }
};

// Paints the parent's look into dc, whose origin already stands at the
// control's place in the parent. A custom control paints only its own face:
// its windowless children, the control itself among them, are not part of
// what lies behind.
void PaintParentInto(TWinControl* parent, HDC dc) {
    // The custom control's canvas draws on dc for as long as `on` lives, so its Paint lands in the
    // caller's dc.
    if (auto* custom = dynamic_cast<TCustomControl*>(parent)) {
        TCanvasOnDC on(*custom->Canvas(), dc);
        TOwnPaint::Run(custom);
        return;
    }
    // The dc rides in WPARAM, so the parent erases and paints into it rather than into its own
    // window.
    parent->Perform(WM_ERASEBKGND, static_cast<WPARAM>(dc.Value()), 0);
    parent->Perform(WM_PAINT, static_cast<WPARAM>(dc.Value()), 0);
}

// csPaintCopy for the length of one call, also when the call raises.
template <class F>
void AsPaintCopy(TControl* control, F&& body) {
    // While csPaintCopy is set, DrawControlBackground returns at once for this control, so a
    // painter or parent paint that asks for the same control's background again does not recurse.
    control->ControlState.Include(csPaintCopy);
    try {
        body();
    } catch (...) {
        control->ControlState.Exclude(csPaintCopy);
        throw;
    }
    control->ControlState.Exclude(csPaintCopy);
}

}  // namespace

void DrawControlBackground(TControl* control, HDC dc) {
    // Returns with no control, no parent, no area, or during a paint already in progress for this
    // control.
    if (!control || !control->Parent() || control->Width() <= 0 || control->Height() <= 0 ||
        control->ControlState.Contains(csPaintCopy))
        return;
    TWinControl* parent = control->Parent();
    const bool graphic = dynamic_cast<TGraphicControl*>(control) != nullptr;
    // Paired with the call that sends 0 at the end, so a graphic control is bracketed for the
    // whole paint.
    if (graphic) control->Perform(WM_DISABLEDRAWING, 1, 0);

    // SaveDC and RestoreDC bracket the clip and origin changes, so the caller's dc state comes
    // back.
    const int saved = SaveDC(dc);
    // p is the control's top-left in parent client coordinates. After the shift, a control at (10,
    // 20) sees the parent's point (10, 20) at its own dc's top-left.
    const TPoint p = parent->ScreenToClient(control->ClientOrigin());
    MoveWindowOrg(dc, -p.x, -p.y);
    // What lies behind the control is its own rectangle of the parent's
    // face: the parent paints there alone, not its whole face again for
    // each child.
    IntersectClipRect(dc, p.x, p.y, p.x + control->Width(), p.y + control->Height());
    // A registered painter for the parent's class takes precedence over the parent's own painting.
    if (const TteBackgroundPainter* painter = FindBackgroundPainter(parent)) {
        const TteBackground background{control->BoundsRect(), control->BoundsRect(), control, parent};
        TCanvas canvas;
        // The temporary canvas borrows dc and is detached again before it goes out of scope.
        canvas.SetHandle(dc);
        AsPaintCopy(control, [&] { (*painter)(&canvas, background); });
        canvas.SetHandle(HDC{});
    } else if (graphic) {
        TBitmap bitmap;
        bitmap.SetSize(control->Width(), control->Height());
        HDC memory = bitmap.Canvas()->Handle();
        MoveWindowOrg(memory, -p.x, -p.y);
        AsPaintCopy(control, [&] { PaintParentInto(parent, memory); });
        // The origin goes back first, so the copy reads from the bitmap's top-left.
        MoveWindowOrg(memory, p.x, p.y);
        BitBlt(dc, p.x, p.y, control->Width(), control->Height(), memory, 0, 0, SRCCOPY);
    } else {
        // A windowed control lets the parent paint straight into dc, limited by the clip rectangle
        // set above.
        AsPaintCopy(control, [&] { PaintParentInto(parent, dc); });
    }
    MoveWindowOrg(dc, p.x, p.y);
    RestoreDC(dc, saved);
    if (graphic) control->Perform(WM_DISABLEDRAWING, 0, 0);
}

void DrawControlBackground(TControl* control, TCanvas& canvas) {
    // The DC is saved and restored underneath: the canvas steps out meanwhile.
    const TCanvasDCState state(canvas);
    DrawControlBackground(control, state.DC());
}

// Works on bare windows. The window's screen rectangle is turned into the parent's client
// coordinates, and the dc origin is shifted by it and shifted back afterwards. Unlike the TControl
// overload, no clip is set and no DC state is saved.
void DrawControlBackground(HWND wnd, TCanvas& canvas) {
    HWND parent = GetParent(wnd);
    // A window without a parent gets nothing drawn.
    if (!parent) return;
    TRect r = WindowRect(wnd);
    TPoint topLeft{r.left, r.top};
    ScreenToClient(parent, topLeft);
    r = Bounds(topLeft.x, topLeft.y, r.Width(), r.Height());
    HDC dc = canvas.Handle();
    MoveWindowOrg(dc, -r.left, -r.top);
    if (CustomBackroundDrawing) {
        // Named by the controls of the two windows (none for a bare window).
        TteBackground background{r, r, FindControl(wnd), FindControl(parent)};
        // SendMessage is synchronous, so the pointers to the stack objects stay valid while the
        // parent handles them.
        SendMessage(parent, WM_BACKGROUNDDESCRIPTION, reinterpret_cast<WPARAM>(&canvas),
                    reinterpret_cast<LPARAM>(&background));
    } else {
        SendMessage(parent, WM_ERASEBKGND, static_cast<WPARAM>(dc.Value()), 0);
        SendMessage(parent, WM_PAINT, static_cast<WPARAM>(dc.Value()), 0);
    }
    MoveWindowOrg(dc, r.left, r.top);
}

// ---- stores ---------------------------------------------------------------------------------

void AddObjectToStore(TPersistent* object) {
    auto* font = dynamic_cast<TFont*>(object);
    if (!font) return;  // only fonts can be copied faithfully
    auto& store = ObjectStore();
    // One entry per object: a repeated call reuses the existing copy, so the latest state wins.
    auto it =
        std::find_if(store.begin(), store.end(), [&](const TStoredObject& s) { return s.Object == object; });
    if (it == store.end()) {
        store.push_back(TStoredObject{object, std::make_unique<TFont>()});
        it = std::prev(store.end());
    }
    it->Copy->Assign(font);
}

void RemoveObjectFromStore(TPersistent* object) {
    auto& store = ObjectStore();
    // Frees the stored copy together with its entry; an object that is not in the store is
    // ignored.
    std::erase_if(store, [&](const TStoredObject& s) { return s.Object == object; });
}

void AssignFromStoredObject(TPersistent* object) {
    auto& store = ObjectStore();
    auto it =
        std::find_if(store.begin(), store.end(), [&](const TStoredObject& s) { return s.Object == object; });
    // An object with no entry is left unchanged. The entry stays, so the same state can be
    // restored again.
    if (it != store.end()) object->Assign(it->Copy.get());
}

void AddPropToStore(TObject* object, const String& name, int32_t value) {
    // Lower-cased, so "Color" and "color" share one slot; a repeated add overwrites the value.
    const String key = LowerCase(name);
    for (TStoredProp& p : PropStore())
        if (p.Object == object && p.Name == key) {
            p.Value = value;
            return;
        }
    PropStore().push_back(TStoredProp{object, key, value});
}

void RemovePropFromStore(TObject* object, const String& name) {
    const String key = LowerCase(name);
    std::erase_if(PropStore(), [&](const TStoredProp& p) { return p.Object == object && p.Name == key; });
}

int32_t GetPropFromStore(TObject* object, const String& name) {
    const String key = LowerCase(name);
    for (const TStoredProp& p : PropStore())
        if (p.Object == object && p.Name == key) return p.Value;
    // A missing property answers 0, which looks the same as a stored zero.
    return 0;
}

namespace {
// Acts only on components at design time and only while a theme is current. The message goes
// straight to the component, not as a broadcast, so no other subscriber sees it.
void TellDesigned(TComponent* component, TteThemeMessageCode code) {
    if (!component || !component->ComponentState().Contains(csDesigning) || !CurrentTheme) return;
    TMessage m{SNM_THEMEMESSAGE, code, 0, 0};
    DeliverThemeMessage(component, m);
}
}  // namespace

// The pair brackets a component's write: tmReleased before it, tmApply after it.
void BeforeWriteState(TComponent* component) { TellDesigned(component, tmReleased); }
void AfterWriteState(TComponent* component) { TellDesigned(component, tmApply); }

}  // namespace tarvel
