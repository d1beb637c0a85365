// The global theme functions: theme choice, background painting behind
// transparent controls, the stores and the window margins.
#include <gtest/gtest.h>

#include <optional>

#include "platform/classlib/Forms.h"
#include "platform/classlib/StdCtrls_Check.h"
#include "platform/winsys/Winsys.h"
#include "te_themeFixture.h"

namespace tarvel {
namespace {

using testing::FlatClass;
using testing::TRecorded;
using testing::TRecordingControl;
using testing::TTestFlatTheme;

class ThemeApiTest : public testing::ThemeCoreTest {};

// With no current theme, GetThemeLink returns null both for a null link and for a link holding no
// theme. After ChangeTheme, both of those fall back to CurrentTheme. A link that has built its own
// theme (here "Flat") yields that theme rather than the current one.
TEST_F(ThemeApiTest, ThemeChoiceFallsFromLinkToCurrentToNone) {
    EXPECT_EQ(GetThemeLink(nullptr), nullptr);
    TTeThemeLink empty(nullptr);
    EXPECT_EQ(GetThemeLink(&empty), nullptr);
    ChangeTheme(new TteTheme);
    EXPECT_EQ(GetThemeLink(nullptr), CurrentTheme);
    EXPECT_EQ(GetThemeLink(&empty), CurrentTheme);
    TTeThemeLink flat(nullptr);
    flat.SetThemeBuilding("Flat");
    EXPECT_EQ(GetThemeLink(&flat), flat.GetTheme());
}

// IsObjectDefined asks about a kind (such as kwscStandard) and an object name. When a link carries
// a theme, only that theme is consulted. When the link is null or holds no theme, the current
// theme is consulted, so the answer changes once ChangeTheme has run.
TEST_F(ThemeApiTest, ObjectsAreDefinedByTheLinkAloneOrByTheCurrentThemesDefault) {
    TTeThemeLink flat(nullptr);
    flat.SetThemeBuilding("flat");
    EXPECT_FALSE(IsObjectDefined(kwscStandard, "toolbar", nullptr));  // no current theme
    // The link's own flat theme defines "default" for kwscStandard but not for kbscButton, as the
    // next two checks show.
    EXPECT_TRUE(IsObjectDefined(kwscStandard, "default", &flat));
    EXPECT_FALSE(IsObjectDefined(kwscStandard, "toolbar", &flat));  // no fall-back through a link
    EXPECT_FALSE(IsObjectDefined(kbscButton, "default", &flat));
    ChangeTheme("flat");
    EXPECT_TRUE(IsObjectDefined(kwscStandard, "toolbar", nullptr));  // the current theme's default
    EXPECT_FALSE(IsObjectDefined(kgscGrid, "toolbar", nullptr));
    TTeThemeLink none(nullptr);
    // `none` holds no theme, so the lookup goes through to the current flat theme, which answers
    // true for kwscDialog as well.
    EXPECT_TRUE(IsObjectDefined(kwscDialog, "toolbar", &none));  // a link without a theme falls through
}

// GetMargin on any theme object reads the current theme's window, not the probe's own state. So
// the same untouched probe gives zeros with no current theme, zeros with a theme lacking a window,
// and Flat's margins afterwards.
TEST_F(ThemeApiTest, MarginsComeFromTheCurrentThemesWindow) {
    TteTheme probe;
    EXPECT_EQ(probe.Metrics()->GetMargin(ktmiWindowToolbarVert), Margin(0, 0, 0, 0));
    ChangeTheme(new TteTheme);  // defines no window
    EXPECT_EQ(probe.Metrics()->GetMargin(ktmiWindowStandard), Margin(0, 0, 0, 0));
    ChangeTheme("Flat");
    // Flat gives Margin(3, 20, 5, 6) for every window kind, standard, dialog and both toolbar
    // orientations alike; the streamed id names the failing kind.
    for (TktlMarginId id :
         {ktmiWindowStandard, ktmiWindowDialog, ktmiWindowToolbarVert, ktmiWindowToolbarHorz})
        EXPECT_EQ(probe.Metrics()->GetMargin(id), Margin(3, 20, 5, 6)) << int(id);
}

// The object store keeps one copy per font. A second AddObjectToStore overwrites it,
// AssignFromStoredObject copies it back onto the object, and once the copy is removed, assigning
// leaves the object unchanged.
TEST_F(ThemeApiTest, StoresKeepOneFontCopyAndLowerCasePropertyNames) {
    TFont font;
    font.SetName("Arial");
    AddObjectToStore(&font);
    font.SetName("Courier");
    AddObjectToStore(&font);  // the copy is brought up to date, not doubled
    font.SetName("Tahoma");
    // The stored copy is the "Courier" one from the second add, so "Tahoma" is overwritten.
    AssignFromStoredObject(&font);
    EXPECT_EQ(font.Name(), "Courier");
    RemoveObjectFromStore(&font);
    font.SetName("Tahoma");
    AssignFromStoredObject(&font);
    // With the copy removed there is nothing to assign from, so the name set just before stays
    // "Tahoma".
    EXPECT_EQ(font.Name(), "Tahoma");
    TPen pen;
    AddObjectToStore(&pen);  // only fonts are kept
    pen.SetColor(clRed);
    // The pen was never stored, so assigning from the store leaves the red set after the add.
    AssignFromStoredObject(&pen);
    EXPECT_EQ(pen.Color(), clRed);

    // Property names are matched case-insensitively: "Color" and "color" name one entry, so the
    // second add replaces 5 with 7, and "COLOR" and "CoLoR" reach the same entry.
    AddPropToStore(&font, "Color", 5);
    AddPropToStore(&font, "color", 7);
    EXPECT_EQ(GetPropFromStore(&font, "COLOR"), 7);
    // An object or name with no stored entry reads as 0, which is also what the removed entry
    // reads as below.
    EXPECT_EQ(GetPropFromStore(&pen, "color"), 0);
    RemovePropFromStore(&font, "CoLoR");
    EXPECT_EQ(GetPropFromStore(&font, "color"), 0);
}

// BeforeWriteState and AfterWriteState only message a control that is in design state while a
// theme is current. For such a control they send tmReleased before writing and tmApply after, both
// as SNM_THEMEMESSAGE.
TEST_F(ThemeApiTest, WrittenDesignedComponentsHearReleaseThenApply) {
    TRecordingControl control(nullptr);
    AddThemeNotification(&control);
    // With no theme and no design state, this call only has to return without effect on the
    // control.
    BeforeWriteState(&control);  // not designed, no theme
    ChangeTheme(new TteTheme);
    // ChangeTheme may itself notify registered controls, so the record is cleared to check only
    // what the write-state calls send.
    control.Heard.clear();
    BeforeWriteState(&control);  // not designed
    EXPECT_TRUE(control.Heard.empty());
    control.SetDesigning(true);
    BeforeWriteState(&control);
    AfterWriteState(&control);
    EXPECT_EQ(control.Heard,
              (std::vector<TRecorded>{{SNM_THEMEMESSAGE, tmReleased, 0}, {SNM_THEMEMESSAGE, tmApply, 0}}));
    RemoveThemeNotification(&control);
}

// ---- background painters ----------------------------------------------------------

class TPaintedParent : public TCustomControl {
    TARVEL_CLASS(TPaintedParent, TCustomControl)

public:
    explicit TPaintedParent(TComponent* owner) : TCustomControl(owner) {}

protected:
    // Red, with a blue square where the child's top-left corner sits.
    void Paint() override {
        Canvas()->Brush()->SetColor(clRed);
        Canvas()->FillRect(TRect{0, 0, Width(), Height()});
        Canvas()->Brush()->SetColor(clBlue);
        Canvas()->FillRect(TRect{12, 40, 22, 50});
    }
};

// A windowless child that records the WParam of every WM_DISABLEDRAWING it gets. This lets the
// tests see that drawing was switched off and back on around a background paint.
class TGraphicChild : public TGraphicControl {
    TARVEL_CLASS(TGraphicChild, TGraphicControl)

public:
    explicit TGraphicChild(TComponent* owner) : TGraphicControl(owner) {}
    std::vector<uintptr_t> DisableDrawing;

protected:
    static void DeclareMessages(TMessageTable& t) { t.Add<&TGraphicChild::Disable>(WM_DISABLEDRAWING); }
    void Disable(TMessage& m) { DisableDrawing.push_back(m.WParam); }
};

class BackgroundTest : public testing::ThemeCoreTest {
protected:
    // The alpha byte is masked off, so expectations are plain 0xRRGGBB values; for example
    // 0x00FF00 is lime.
    uint32_t At(int x, int y) const { return target.GetPixel(x, y) & 0xFFFFFF; }
    void PrepareTarget(int w, int h) {
        target.SetSize(w, h);
        // Opaque white marks every pixel the background code must not touch.
        target.Clear(0xFFFFFFFF);
    }
    TteBitmap target;
};

// FindBackgroundPainter walks a control's class chain and returns the painter registered for the
// nearest class. TPaintedParent derives from TCustomControl, so it gets the TCustomControl
// painter, while a plain TWinControl gets the TWinControl one.
TEST_F(BackgroundTest, PainterOfTheMostDerivedParentClassWins) {
    int winControl = 0, customEarly = 0, customLate = 0;
    RegisterDrawControlBackground(TCustomControl::StaticClass(), [&](TCanvas*, const TteBackground&) {
        ++customEarly;
        return true;
    });
    RegisterDrawControlBackground(TWinControl::StaticClass(), [&](TCanvas*, const TteBackground&) {
        ++winControl;
        return true;
    });
    RegisterDrawControlBackground(TCustomControl::StaticClass(), [&](TCanvas*, const TteBackground&) {
        ++customLate;
        return true;
    });
    TPaintedParent custom(nullptr);
    TWinControl plain(nullptr);
    TCanvas canvas;
    (*FindBackgroundPainter(&custom))(&canvas, {});
    (*FindBackgroundPainter(&plain))(&canvas, {});
    EXPECT_EQ(customEarly, 1);
    // The second registration for TCustomControl did not replace the first, whose counter went up
    // instead.
    EXPECT_EQ(customLate, 0);
    EXPECT_EQ(winControl, 1);
    TRecordingControl notWindowed(nullptr);
    // Neither a control without a windowed painter class in its chain nor a null control has a
    // painter.
    EXPECT_EQ(FindBackgroundPainter(&notWindowed), nullptr);
    EXPECT_EQ(FindBackgroundPainter(nullptr), nullptr);
}

// DrawControlBackground hands the painter the child's bounds in parent coordinates. Left 12 and
// top 40 with width 50 and height 20 give {12, 40, 62, 60}. The painter draws in those
// coordinates, yet its output lands at (0, 0) of the target DC.
TEST_F(BackgroundTest, APainterGetsTheControlsBoundsInItsParent) {
    TWinControl parent(nullptr);
    parent.SetBounds(0, 0, 200, 100);
    TGraphicChild child(nullptr);
    child.SetParent(&parent);
    child.SetBounds(12, 40, 50, 20);
    TteBackground seen;
    bool paintCopy = false;
    RegisterDrawControlBackground(TWinControl::StaticClass(), [&](TCanvas* c, const TteBackground& b) {
        seen = b;
        // csPaintCopy is read from inside the painter: it is set only while the painter runs and
        // cleared afterwards.
        paintCopy = child.ControlState.Contains(csPaintCopy);
        c->Brush()->SetColor(clLime);
        c->FillRect(b.Rect);  // in the parent's coordinates
        return true;
    });
    PrepareTarget(50, 20);
    DrawControlBackground(&child, target.DC());
    EXPECT_EQ(seen.Rect, (TRect{12, 40, 62, 60}));
    EXPECT_EQ(seen.ClipRect, seen.Rect);
    EXPECT_EQ(seen.Control, &child);
    EXPECT_EQ(seen.Parent, &parent);
    EXPECT_TRUE(paintCopy);
    EXPECT_FALSE(child.ControlState.Contains(csPaintCopy));
    EXPECT_EQ(At(0, 0), 0x00FF00u);
    EXPECT_EQ(At(49, 19), 0x00FF00u);
    // The child is sent WM_DISABLEDRAWING with 1 before the background is painted and with 0
    // afterwards.
    EXPECT_EQ(child.DisableDrawing, (std::vector<uintptr_t>{1, 0}));
    TPoint origin;
    GetWindowOrgEx(target.DC(), &origin);
    // The window origin shifted for the painter is put back to (0, 0) when DrawControlBackground
    // returns.
    EXPECT_EQ(origin, (TPoint{0, 0}));  // the DC is given back as it was
}

// A parent whose painter tiles its whole face paints, into a buffer larger
// than the child (a shared one), the child's rectangle of that face and
// nothing around it.
TEST_F(BackgroundTest, TheParentsFaceLandsOnlyInTheChildsRectangle) {
    TWinControl parent(nullptr);
    parent.SetBounds(0, 0, 200, 100);
    TGraphicChild child(nullptr);
    child.SetParent(&parent);
    child.SetBounds(12, 40, 50, 20);
    TteBitmap tile;
    tile.SetSize(3, 2);
    // Pixel i of the 3×2 tile sits at (i % 3, i / 3) with value 0x10 + i, so each tile position is
    // distinguishable.
    for (int i = 0; i < 6; ++i) tile.SetPixel(i % 3, i / 3, 0xFF000010u + i);
    RegisterDrawControlBackground(TWinControl::StaticClass(), [&](TCanvas* c, const TteBackground&) {
        // The tile is laid over the parent's full 200×100 face, starting at the parent's (0, 0).
        tile.Tile(c->Handle(), TRect{0, 0, 200, 100}, tile.BoundsRect());
        return true;
    });
    PrepareTarget(120, 70);
    DrawControlBackground(&child, target.DC());
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 120; ++x) {
            // Target pixel (x, y) shows the parent's face at (12 + x, 40 + y). For (0, 0) that
            // gives row 40 % 2 = 0 and column 12 % 3 = 0, so 0x10. For (1, 1) it gives 41 % 2 × 3
            // + 13 % 3 = 4, so 0x14.
            const uint32_t face = 0x10u + static_cast<uint32_t>((40 + y) % 2 * 3 + (12 + x) % 3);
            // Only the child's 50×20 rectangle is painted; every other pixel of the larger buffer
            // keeps its white.
            ASSERT_EQ(At(x, y), x < 50 && y < 20 ? face : 0xFFFFFFu) << x << "," << y;
        }
}

// With no painter registered by the test, a TGroupBox parent still gets its background painted in
// its Color. clTeal reads back as 0x008080 over the whole child rectangle.
TEST_F(BackgroundTest, TheCoreRegistersTheGroupBoxColour) {
    TGroupBox box(nullptr);
    box.SetBounds(0, 0, 200, 100);
    box.SetColor(clTeal);
    TGraphicChild child(nullptr);
    child.SetParent(&box);
    child.SetBounds(12, 40, 50, 20);
    PrepareTarget(50, 20);
    DrawControlBackground(&child, target.DC());
    EXPECT_EQ(At(0, 0), 0x008080u);
    EXPECT_EQ(At(49, 19), 0x008080u);
    // The child is detached before the box is destroyed.
    child.SetParent(nullptr);
}

// With no painter, the parent's own Paint supplies the background. The blue square at parent (12,
// 40)–(22, 50) covers child pixels (0..9, 0..9), and (10, 10) already falls on the red.
TEST_F(BackgroundTest, WithoutPainterTheParentPaintsItsLookBehindAGraphicControl) {
    TPaintedParent parent(nullptr);
    parent.SetBounds(0, 0, 200, 100);
    TGraphicChild child(nullptr);
    child.SetParent(&parent);
    child.SetBounds(12, 40, 50, 20);
    PrepareTarget(50, 20);
    DrawControlBackground(&child, target.DC());
    EXPECT_EQ(At(0, 0), 0x0000FFu);  // the parent's blue square at (12, 40)
    EXPECT_EQ(At(9, 9), 0x0000FFu);
    EXPECT_EQ(At(10, 10), 0xFF0000u);
    EXPECT_EQ(At(49, 19), 0xFF0000u);
}

// A plain windowless control of one colour that counts its paints.
class TColourChild : public TGraphicControl {
    TARVEL_CLASS(TColourChild, TGraphicControl)

public:
    explicit TColourChild(TComponent* owner) : TGraphicControl(owner) {}
    int Paints = 0;

protected:
    // Paints counts calls, so the test can show that a background request does not paint the
    // control itself.
    void Paint() override {
        ++Paints;
        Canvas()->Brush()->SetColor(Color());
        Canvas()->FillRect(ClientRect());
    }
};

// What lies behind a windowless control is its parent's own face: neither
// an overlapping sibling nor the control itself is painted into it.
TEST_F(BackgroundTest, WithoutPainterNoWindowlessChildIsPaintedBehindAnother) {
    TPaintedParent parent(nullptr);
    parent.SetBounds(0, 0, 200, 100);
    TColourChild under(nullptr), over(nullptr);
    under.SetColor(clLime);
    over.SetColor(clYellow);
    under.SetParent(&parent);
    over.SetParent(&parent);
    // Over sits at (30, 45), so it covers under from under's local x 18 and y 5 onwards.
    under.SetBounds(12, 40, 50, 20);
    over.SetBounds(30, 45, 50, 20);
    const struct {
        TColourChild* control;
        TPoint inSibling;  // a point of the control the sibling covers
    } cases[] = {{&under, {25, 10}}, {&over, {5, 5}}};
    for (const auto& c : cases) {
        PrepareTarget(50, 20);
        DrawControlBackground(c.control, target.DC());
        EXPECT_EQ(At(c.inSibling.x, c.inSibling.y), 0xFF0000u) << c.control->Color() << ": the parent's red";
        EXPECT_EQ(At(49, 19), 0xFF0000u) << c.control->Color();
    }
    // The last case is over: its (0, 0) is parent (30, 45), also outside the blue square.
    EXPECT_EQ(At(0, 0), 0xFF0000u);
    // Neither control's Paint ran during the background requests.
    EXPECT_EQ(under.Paints, 0) << "painted once, in its own paint";
    EXPECT_EQ(over.Paints, 0);
    under.SetParent(nullptr);
    over.SetParent(nullptr);
}

// A plain TWinControl parent with no painter fills the area behind a windowed child with its Color
// (yellow). A TPaintedParent instead shows its painted face.
TEST_F(BackgroundTest, WithoutPainterAPlainParentErasesBehindAWindowedControl) {
    TWinControl parent(nullptr);
    parent.SetBounds(0, 0, 200, 100);
    parent.SetColor(clYellow);
    TPaintedParent painted(nullptr);  // made before the child, which it would free
    painted.SetBounds(0, 0, 200, 100);
    TWinControl child(nullptr);
    child.SetParent(&parent);
    child.SetBounds(12, 40, 50, 20);
    PrepareTarget(50, 20);
    DrawControlBackground(&child, target.DC());
    EXPECT_EQ(At(0, 0), 0xFFFF00u);
    EXPECT_EQ(At(49, 19), 0xFFFF00u);

    child.SetParent(&painted);
    PrepareTarget(50, 20);
    DrawControlBackground(&child, target.DC());
    // The child at (12, 40) starts on the blue square, while its (20, 15), parent (32, 55), is
    // red.
    EXPECT_EQ(At(0, 0), 0x0000FFu);
    EXPECT_EQ(At(20, 15), 0xFF0000u);
}

// DrawControlBackground does nothing for a control with no parent, with zero width, or already
// carrying csPaintCopy. It also does nothing for a null control: no disable messages, and the
// target stays white.
TEST_F(BackgroundTest, NothingForAnEmptyOrOrphanOrCopiedControl) {
    TWinControl parent(nullptr);
    parent.SetBounds(0, 0, 200, 100);
    parent.SetColor(clYellow);
    TGraphicChild child(nullptr);
    child.SetBounds(12, 40, 50, 20);
    PrepareTarget(50, 20);
    DrawControlBackground(&child, target.DC());  // no parent
    child.SetParent(&parent);
    child.SetBounds(12, 40, 0, 20);
    DrawControlBackground(&child, target.DC());  // width 0
    child.SetBounds(12, 40, 50, 20);
    child.ControlState.Include(csPaintCopy);
    DrawControlBackground(&child, target.DC());  // already a copy
    EXPECT_TRUE(child.DisableDrawing.empty());
    EXPECT_EQ(At(0, 0), 0xFFFFFFu);
    DrawControlBackground(static_cast<TControl*>(nullptr), target.DC());
}

// A windowed parent that keeps the background description it is sent.
class TDescribedParent : public TWinControl {
    TARVEL_CLASS(TDescribedParent, TWinControl)

public:
    explicit TDescribedParent(TComponent* owner) : TWinControl(owner) {}
    // Stays empty until a WM_BACKGROUNDDESCRIPTION arrives, which lets the test tell whether the
    // message was sent.
    std::optional<TteBackground> Described;

protected:
    static void DeclareMessages(TMessageTable& t) {
        t.Add<&TDescribedParent::Describe>(WM_BACKGROUNDDESCRIPTION);
    }
    // LParam carries a pointer to the description; it is copied so the test can read it after the
    // call returns.
    void Describe(TMessage& m) { Described = *reinterpret_cast<const TteBackground*>(m.LParam); }
};

// The description names the control of the window and its parent, so the
// parent can tell whose background it paints.
TEST_F(BackgroundTest, TheDescriptionNamesTheWindowsControlAndItsParent) {
    TForm form(nullptr);
    form.SetBounds(100, 100, 400, 300);
    TDescribedParent parent(nullptr);
    parent.SetParent(&form);
    parent.SetBounds(10, 10, 300, 200);
    TWinControl child(nullptr);
    child.SetParent(&parent);
    child.SetBounds(30, 20, 40, 10);
    // Reading Handle() here also ensures both windows exist before the handle-based call below.
    ASSERT_TRUE(child.Handle() && parent.Handle());
    PrepareTarget(40, 10);
    TCanvas canvas;
    canvas.SetHandle(target.DC());
    // The flag switches the handle-based overload from painting to sending the description
    // message; it is reset straight after so other tests see the default.
    CustomBackroundDrawing = true;
    DrawControlBackground(child.Handle(), canvas);
    CustomBackroundDrawing = false;
    // The canvas is detached from the target's DC before either is destroyed.
    canvas.SetHandle(HDC{});
    ASSERT_TRUE(parent.Described.has_value());
    EXPECT_EQ(parent.Described->Rect, (TRect{30, 20, 70, 30}));
    EXPECT_EQ(parent.Described->ClipRect, parent.Described->Rect);
    EXPECT_EQ(parent.Described->Control, &child);
    EXPECT_EQ(parent.Described->Parent, &parent);
    child.SetParent(nullptr);
    parent.SetParent(nullptr);
}

// A window's background: its parent is asked with the canvas's DC shifted
// to the window's place, or with one description message.
TEST_F(BackgroundTest, AWindowAsksItsParentWindow) {
    std::vector<TRecorded> heard;
    TRect described;
    // The recording procedure answers 1 to erase, paint and description messages. On an erase it
    // also records the DC's window origin at that moment as a record with message 0.
    WNDPROC proc = MakeWindowProc([&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_ERASEBKGND || m == WM_PAINT || m == WM_BACKGROUNDDESCRIPTION) {
            heard.push_back(TRecorded{m, w, l});
            if (m == WM_BACKGROUNDDESCRIPTION) described = reinterpret_cast<const TteBackground*>(l)->Rect;
            if (m == WM_ERASEBKGND) {
                TPoint origin;
                // For WM_ERASEBKGND the WParam carries the DC.
                GetWindowOrgEx(HDC(static_cast<uint64_t>(w)), &origin);
                heard.push_back(TRecorded{0, static_cast<uintptr_t>(origin.x), origin.y});
            }
            return 1;
        }
        return DefWindowProc(h, m, w, l);
    });
    WNDCLASS wc;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = "ThemeBackgroundParent";
    ASSERT_TRUE(RegisterClass(wc));
    HWND parent = CreateWindowEx(0, "ThemeBackgroundParent", "", WS_OVERLAPPED, 100, 100, 300, 200, nullptr);
    HWND child = CreateWindowEx(0, "ThemeBackgroundParent", "", WS_CHILD, 30, 20, 40, 10, parent);
    ASSERT_TRUE(parent && child);
    PrepareTarget(40, 10);
    TCanvas canvas;
    canvas.SetHandle(target.DC());
    // Without the flag, the parent window gets WM_ERASEBKGND on the canvas's DC with the origin
    // shifted to the child's place (30, 20), then WM_PAINT.
    DrawControlBackground(child, canvas);
    const TPoint origin{30, 20};
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].Msg, WM_ERASEBKGND);
    EXPECT_EQ(heard[0].WParam, static_cast<uintptr_t>(target.DC().Value()));
    EXPECT_EQ(heard[1], (TRecorded{0, static_cast<uintptr_t>(origin.x), origin.y}));
    EXPECT_EQ(heard[2].Msg, WM_PAINT);
    heard.clear();
    CustomBackroundDrawing = true;
    DrawControlBackground(child, canvas);
    CustomBackroundDrawing = false;
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].Msg, WM_BACKGROUNDDESCRIPTION);
    // With the flag, only WM_BACKGROUNDDESCRIPTION is sent; its WParam carries the canvas's
    // address and its description holds the child's rectangle.
    EXPECT_EQ(heard[0].WParam, reinterpret_cast<uintptr_t>(&canvas));
    EXPECT_EQ(described, (TRect{30, 20, 70, 30}));
    TPoint after;
    GetWindowOrgEx(target.DC(), &after);
    // The DC's origin is back at (0, 0) after both calls.
    EXPECT_EQ(after, (TPoint{0, 0}));
    canvas.SetHandle(HDC{});
    heard.clear();
    // No message is sent because this window has no parent.
    DrawControlBackground(parent, canvas);  // a top-level window has no parent to ask
    EXPECT_TRUE(heard.empty());
    DestroyWindow(parent);
    UnregisterClass("ThemeBackgroundParent");
    // The window procedure made by MakeWindowProc is released last, after its windows and class
    // are gone.
    FreeWindowProc(proc);
}

}  // namespace
}  // namespace tarvel
