#pragma once
// What the tests of the skinned controls share: the UI driver with the
// theme core and the control bases started, a shown white form to put
// controls on, the mouse on a control, and the pixels a control shows on
// screen.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/classlib/Forms.h"
#include "platform/classlib/testing/UiDriver.h"
#include "platform/gdi/Surface.h"
#include "skin/core/te_forms.h"
#include "skin/core/te_theme_api.h"
#include "skin/core/te_winapi.h"
#include "tests/platform/gdi/ReferencePictureFixture.h"
#include "tests/skin/PaperFixture.h"

namespace tarvel::testing {

// A theme link that always gives the same theme.
class TFixedLink : public TteCustomThemeLink {
    TARVEL_CLASS(TFixedLink, TteCustomThemeLink)

public:
    explicit TFixedLink(TteTheme* theme) : TteCustomThemeLink(nullptr), theme_(theme) {}
    TteTheme* GetTheme() override { return theme_; }

private:
    TteTheme* theme_;
};

// What the system's visual style was asked to draw while a TStylesInForce
// lived: the class opened, the part, the state and the rectangle.
struct TStyledDraw {
    std::u16string cls;
    int part, state;
    TRect rect;
    friend bool operator==(const TStyledDraw&, const TStyledDraw&) = default;
};

class TStylesInForce {
public:
    TStylesInForce() {
        Draws().clear();
        Opened().clear();
        TUxThemeEntryPoints ux;
        ux.IsAppThemed = [] { return 1; };
        ux.IsThemeActive = [] { return 1; };
        ux.OpenThemeData = [](HWND, const char16_t* cls) {
            Opened().emplace_back(cls);
            return reinterpret_cast<HTHEME>(Opened().size());
        };
        ux.CloseThemeData = [](HTHEME) { return 0; };
        ux.DrawThemeBackground = [](HTHEME theme, HDC, int part, int state, const TRect* r, const TRect*) {
            Draws().push_back({Opened()[reinterpret_cast<size_t>(theme) - 1], part, state, *r});
            return 0;
        };
        InstallUxThemeForTests(ux);
    }
    ~TStylesInForce() { InstallUxThemeForTests(TUxThemeEntryPoints{}); }
    TStylesInForce(const TStylesInForce&) = delete;
    TStylesInForce& operator=(const TStylesInForce&) = delete;

    static std::vector<TStyledDraw>& Draws() {
        static std::vector<TStyledDraw> draws;
        return draws;
    }

private:
    static std::vector<std::u16string>& Opened() {
        static std::vector<std::u16string> opened;
        return opened;
    }
};

// A control's text read and aligned from the right: `shown` (mode,
// alignment, text) gives what a control shows; in every right-to-left mode
// "ab!" must show as a left-to-right "!ab" does, aligned as the mode makes
// of the alignment (bdRightToLeft swaps left and right).
template <class Shown>
void ExpectReadAndAlignedFromTheRight(const Shown& shown) {
    struct Case {
        TBiDiMode mode;
        TAlignment alignment, shownAs;
    };
    const Case cases[] = {{bdRightToLeft, taLeftJustify, taRightJustify},
                          {bdRightToLeft, taRightJustify, taLeftJustify},
                          {bdRightToLeft, taCenter, taCenter},
                          {bdRightToLeftNoAlign, taLeftJustify, taLeftJustify},
                          {bdRightToLeftReadingOnly, taRightJustify, taRightJustify}};
    for (const Case& c : cases) {
        const auto rtl = shown(c.mode, c.alignment, u"ab!");
        EXPECT_EQ(rtl, shown(bdLeftToRight, c.shownAs, u"!ab")) << c.mode << " " << c.alignment;
        EXPECT_NE(rtl, shown(bdLeftToRight, c.alignment, u"ab!")) << c.mode << " " << c.alignment;
    }
}

class SkinControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitThemeCore();
        InitControlBases();
        form_ = new TForm(Application);
        form_->SetBounds(40, 40, 400, 300);
        form_->SetColor(clWhite);
        form_->Show();
        ui_.RunUntilIdle();
    }
    void TearDown() override {
        delete form_;
        DoneControlBases();
        DoneThemeCore();
    }

    TForm* Form() { return form_; }
    TUiDriver& Ui() { return ui_; }

    // A control of class T on the form, at (left, top).
    template <class T>
    T* Make(int left, int top) {
        T* control = new T(form_);
        control->SetParent(form_);
        control->SetLeft(left);
        control->SetTop(top);
        ui_.RunUntilIdle();
        return control;
    }

public:
    // The left button and the mouse at client points of a control.
    void Down(TControl* c, TPoint p) {
        const TPoint s = c->ClientToScreen(p);
        ui_.Backend().MouseMove(s);
        ui_.Backend().MouseDown(s);
        ui_.RunUntilIdle();
    }
    void MoveTo(TControl* c, TPoint p) {
        ui_.Backend().MouseMove(c->ClientToScreen(p));
        ui_.RunUntilIdle();
    }
    void Up(TControl* c, TPoint p) {
        ui_.Backend().MouseUp(c->ClientToScreen(p));
        ui_.RunUntilIdle();
    }

protected:
    // The control's pixels as the screen shows them (alpha dropped).
    std::vector<uint32_t> Shown(TControl* control) {
        ui_.RunUntilIdle();
        const auto screen = ui_.Backend().ScreenPixels();
        const TPoint origin = control->ClientToScreen(TPoint{0, 0});
        std::vector<uint32_t> pixels;
        for (int y = 0; y < control->Height(); ++y)
            for (int x = 0; x < control->Width(); ++x)
                pixels.push_back(screen->Pixel(origin.x + x, origin.y + y) & 0xFFFFFF);
        return pixels;
    }
    // The form as the screen shows it (or the screen's `area`, for lists
    // and calendars dropped over and beyond it), saved as gallery/<file> in
    // the build folder for people to look at and compared with its
    // reference skin/gallery/<file>.
    ::testing::AssertionResult GalleryMatches(const std::string& file) {
        ui_.RunUntilIdle();
        const std::unique_ptr<Surface> picture = ui_.Backend().WindowPixels(form_->Handle());
        if (!picture) return ::testing::AssertionFailure() << file << ": the form is not on the screen";
        return GalleryPictureMatches(*picture, file);
    }
    ::testing::AssertionResult GalleryMatches(const TRect& area, const std::string& file) {
        ui_.RunUntilIdle();
        const std::unique_ptr<Surface> screen = ui_.Backend().ScreenPixels();
        if (!screen || area.left < 0 || area.top < 0 || area.right > screen->Width() ||
            area.bottom > screen->Height())
            return ::testing::AssertionFailure() << file << ": the area is not on the screen";
        Surface picture(area.Width(), area.Height());
        for (int y = 0; y < area.Height(); ++y)
            for (int x = 0; x < area.Width(); ++x)
                picture.SetPixel(x, y, screen->Pixel(area.left + x, area.top + y) | 0xFF000000u);
        return GalleryPictureMatches(picture, file);
    }
    uint32_t ShownAt(TControl* control, int x, int y) {
        ui_.RunUntilIdle();
        const auto screen = ui_.Backend().ScreenPixels();
        const TPoint p = control->ClientToScreen(TPoint{x, y});
        return screen->Pixel(p.x, p.y) & 0xFFFFFF;
    }

    TUiDriver ui_;
    TForm* form_ = nullptr;

private:
    static ::testing::AssertionResult GalleryPictureMatches(const Surface& picture, const std::string& file) {
        return reference::ShownMatchesReference(
            picture, std::filesystem::path(TARVEL_BINARY_DIR) / "gallery" / file, "skin/gallery/" + file);
    }
};

}  // namespace tarvel::testing
