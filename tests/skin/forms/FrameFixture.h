#pragma once
// What the frame tests share: the UI driver with the theme core, the flat
// theme and the frames' unit started, and a shown form carrying a full or a
// light frame - the classic one or one linked to the flat theme - built as
// form data would build it.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classlib/Forms.h"
#include "platform/classlib/testing/UiDriver.h"
#include "skin/core/te_engine.h"
#include "skin/core/te_forms.h"
#include "skin/core/te_theme_api.h"
#include "skin/forms/te_forms_frame.h"
#include "skin/forms/te_forms_frame2.h"
#include "skin/forms/te_forms_resources.h"
#include "skin/themes/theme_flat.h"

namespace tarvel::testing {

// The colour of a screen pixel.
inline uint32_t PixelAt(TUiDriver& ui, TPoint screen) {
    return ui.Backend().ScreenPixels()->Pixel(screen.x, screen.y) & 0xFFFFFF;
}

// The top `rows` rows of a window as the screen shows them, row by row.
inline std::vector<uint32_t> WindowTopRows(TUiDriver& ui, HWND h, int rows) {
    const TRect r = WindowRect(h);
    std::unique_ptr<Surface> screen = ui.Backend().ScreenPixels();
    std::vector<uint32_t> pixels;
    for (int y = r.top; y < r.top + rows; ++y)
        for (int x = r.left; x < r.right; ++x) pixels.push_back(screen->Pixel(x, y) & 0xFFFFFF);
    return pixels;
}

// The first and the last column where two pictures `width` wide differ;
// {width, -1} when they do not.
inline std::pair<int, int> ChangedColumns(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
                                          int width) {
    std::pair<int, int> columns{width, -1};
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) {
            const int x = static_cast<int>(i) % width;
            columns = {std::min(columns.first, x), std::max(columns.second, x)};
        }
    return columns;
}

// A classic caption band in each reading order. `band`(mode, caption)
// shows the caption in that mode and answers the band's pixels, `width`
// wide. Left to right the text stands in the left half; in bdRightToLeft
// it stands in the right half, whole and ending before `textEnd` (the
// first caption button); the other right-to-left modes read it from the
// right ("ab!" shows as "!ab") and place it as left to right.
inline void ExpectCaptionReadsAndAlignsFromTheRight(
    const std::function<std::vector<uint32_t>(TBiDiMode, const std::string&)>& band, int width, int textEnd) {
    auto textColumns = [&](TBiDiMode mode) {
        return ChangedColumns(band(mode, ""), band(mode, "Volts"), width);
    };
    const auto ltr = textColumns(bdLeftToRight);
    ASSERT_GE(ltr.second, 0);
    EXPECT_LT(ltr.second, width / 2);
    const auto rtl = textColumns(bdRightToLeft);
    ASSERT_GE(rtl.second, 0);
    EXPECT_GT(rtl.first, width / 2) << "columns " << rtl.first << "-" << rtl.second << " of " << width;
    EXPECT_LT(rtl.second, textEnd);
    EXPECT_EQ(rtl.second - rtl.first, ltr.second - ltr.first) << "the whole caption shows";
    for (const TBiDiMode mode : {bdRightToLeftNoAlign, bdRightToLeftReadingOnly}) {
        EXPECT_EQ(textColumns(mode), ltr) << mode << ": read from the right, placed as left to right";
        EXPECT_TRUE(band(mode, "ab!") == band(bdLeftToRight, "!ab")) << mode;
        EXPECT_FALSE(band(mode, "ab!") == band(bdLeftToRight, "ab!")) << mode;
    }
}

// A 16 x 16 icon: an opaque square of `rgb` (0xRRGGBB) from 4 to 12 on a
// see-through ring. The caller destroys it.
inline HICON MakeSquareIcon(uint32_t rgb) {
    HBITMAP colour = CreateCompatibleBitmap(nullptr, 16, 16);
    {
        auto px = GetBitmapSurface(colour);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                px->SetPixel(x, y, x >= 4 && x < 12 && y >= 4 && y < 12 ? 0xFF000000u | rgb : 0u);
    }
    ICONINFO ii;
    ii.hbmColor = colour;
    HICON icon = CreateIconIndirect(&ii);
    DeleteObject(colour);
    return icon;
}
inline HICON MakeGreenSquareIcon() { return MakeSquareIcon(0x40C040); }

// The colour at the middle of an icon's picture; 0 for no icon.
inline uint32_t IconCentre(HICON icon) {
    ICONINFO info;
    if (!GetIconInfo(icon, &info)) return 0u;
    auto px = GetBitmapSurface(info.hbmColor);
    const uint32_t centre = px->Pixel(px->Width() / 2, px->Height() / 2) & 0xFFFFFF;
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return centre;
}

// A skinned combo box's list, dropped down while it lives: records who
// closed it, and is closed once as the combo box's close-up does.
class TDroppedComboList {
public:
    TDroppedComboList() {
        ActiveComboBox = &list_;
        DoCloseActiveComboBox = [this](TObject* sender) {
            closedBy.push_back(sender);
            ActiveComboBox = nullptr;
            DoCloseActiveComboBox = nullptr;
        };
    }
    ~TDroppedComboList() {
        ActiveComboBox = nullptr;
        DoCloseActiveComboBox = nullptr;
    }
    TDroppedComboList(const TDroppedComboList&) = delete;
    TDroppedComboList& operator=(const TDroppedComboList&) = delete;
    std::vector<TObject*> closedBy;

private:
    TControl list_{nullptr};
};

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitThemeCore();
        InitThemeFlat();
        InitControlBases();
        InitForms();
    }
    void TearDown() override {
        delete form_;
        form_ = nullptr;
        ui_.RunUntilIdle();
        DoneForms();
        DoneControlBases();
        DoneThemeCore();
    }

    // A shown 400 x 300 form at (100, 100) whose frame is themed when asked;
    // `setup` sees the frame while the form data is still loading. The form
    // is `form` when one is given, else a new one.
    template <class Frame = TTeDefaultForm>
    Frame* MakeForm(bool themed,
                    TTeBorderIcons icons = TTeBorderIcons{kbiClose, kbiSystemMenu, kbiMinimize, kbiMaximize,
                                                          kbiRollup, kbiTray},
                    TSize size = TSize{400, 300}, const std::function<void(Frame*)>& setup = {},
                    TForm* form = nullptr) {
        form_ = form ? form : new TForm(Application);
        form_->SetCaption("Tarvel frame");
        form_->SetColor(clWhite);
        Frame* frame = nullptr;
        {
            TLoadingScope scope(form_);
            if (themed) {
                auto* link = new TTeThemeLink(form_);
                link->SetThemeBuilding("Flat");
                auto* f = new TTeForm(form_);
                f->SetThemeLink(link);
                frame = dynamic_cast<Frame*>(static_cast<TTeDefaultForm*>(f));
            } else {
                frame = new Frame(form_);
                frame->SetActive(true);
            }
            frame->SetBorderIcons(icons);
            if (setup) setup(frame);
            scope.Finish();
        }
        form_->SetBounds(100, 100, size.cx, size.cy);
        form_->Show();
        ui_.RunUntilIdle();
        return frame;
    }

    // A shown form at (100, 100) with a light frame, drawn from the flat
    // theme when `themed`.
    TTeDefaultForm2* MakeLightForm(TFormBorderStyle style, TBorderIcons icons, bool themed,
                                   TSize size = TSize{360, 240}) {
        form_ = new TForm(Application);
        form_->SetCaption("Port settings");
        form_->SetColor(clYellow);
        form_->SetBorderStyle(style);
        form_->SetBorderIcons(icons);
        TTeDefaultForm2* frame = nullptr;
        {
            TLoadingScope scope(form_);
            if (themed) {
                auto* link = new TTeThemeLink(form_);
                link->SetThemeBuilding("Flat");
                auto* f = new TTeForm2(form_);
                f->SetThemeLink(link);
                frame = f;
            } else {
                frame = new TTeDefaultForm2(form_);
                frame->SetActive(true);
            }
            scope.Finish();
        }
        form_->SetBounds(100, 100, size.cx, size.cy);
        form_->Show();
        ui_.RunUntilIdle();
        return frame;
    }

    // A borderless form in one colour over the screen, to lie behind the
    // form under test; the caller frees it.
    TForm* MakeBackdrop(TColor color) {
        auto* backdrop = new TForm(Application);
        backdrop->SetBorderStyle(bsNone);
        backdrop->SetColor(color);
        backdrop->SetBounds(0, 0, 1024, 700);
        backdrop->Show();
        ui_.RunUntilIdle();
        return backdrop;
    }

    HWND Window() { return form_->Handle(); }
    TRect Bounds() { return WindowRect(Window()); }
    TPoint Screen(TPoint window) { return TPoint{Bounds().left + window.x, Bounds().top + window.y}; }
    static TPoint Centre(const TRect& r) { return TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

    // Mouse input at window points, the loop run after each step.
    void Down(TPoint window, MouseButton b = MouseButton::Left) {
        const TPoint s = Screen(window);
        ui_.Backend().MouseMove(s);
        ui_.Backend().MouseDown(s, b);
        ui_.RunUntilIdle();
    }
    void MoveScreen(TPoint screen) {
        ui_.Backend().MouseMove(screen);
        ui_.RunUntilIdle();
    }
    void UpScreen(TPoint screen, MouseButton b = MouseButton::Left) {
        ui_.Backend().MouseUp(screen, b);
        ui_.RunUntilIdle();
    }
    int HitCode(TPoint window) {
        return static_cast<int>(SendMessage(Window(), WM_NCHITTEST, 0, PointToLParam(Screen(window))));
    }

    TUiDriver ui_;
    TForm* form_ = nullptr;
};

}  // namespace tarvel::testing
