// The theme preview: what it repaints on, where its caption buttons stand,
// and what it shows (pictures written for people to look at).
#include <gtest/gtest.h>

#include "platform/classlib/Application.h"
#include "platform/winsys/Winsys.h"
#include "skin/core/te_bitmap_colors.h"
#include "skin/core/te_engine_preview.h"
#include "skin/core/te_winapi.h"
#include "te_themeFixture.h"

namespace tarvel {
namespace {

// Counts invalidations instead of repainting, so tests can tell which events ask for a repaint.
class TCountingPreview : public TTeThemePreview {
public:
    explicit TCountingPreview(TComponent* owner) : TTeThemePreview(owner) {}
    int Invalidations = 0;
    void Invalidate() override { ++Invalidations; }
};

class ThemePreviewTest : public testing::ThemeCoreTest {
protected:
    // The preview's picture in a white bitmap of its size.
    void Render(TTeThemePreview& preview) {
        // The picture takes the preview's size and starts white, so pixels the preview leaves
        // alone read as white.
        picture.SetSize(preview.Width(), preview.Height());
        picture.Clear(0xFFFFFFFF);
        // The canvas draws into the bitmap only while PaintBuffer runs. The handle is then cleared
        // so the canvas does not keep the picture's device context.
        preview.Canvas()->SetHandle(picture.DC());
        preview.PaintBuffer();
        preview.Canvas()->SetHandle(HDC{});
    }
    // Drops the alpha byte so pixels compare as 0xRRGGBB.
    uint32_t At(int x, int y) const { return picture.GetPixel(x, y) & 0xFFFFFF; }
    // A colour as the picture holds it (0xRRGGBB).
    static uint32_t Pixel(TColor c) { return FromRGB(ColorToRGB(c)) & 0xFFFFFF; }
    void Save(const char* name) const {
        // Writes into the build's binary directory, for people to look at.
        const String path = String(TARVEL_BINARY_DIR) + "/" + name;
        ASSERT_TRUE(WritePng(*GetBitmapSurface(picture.Handle()), path.c_str()));
    }
    TteBitmap picture;
};

TEST_F(ThemePreviewTest, RepaintsOnItsOwnLinkAndOnThemeChangesOnly) {
    TTeThemeLink link(nullptr), other(nullptr);
    TCountingPreview preview(nullptr);
    EXPECT_EQ(preview.Width(), 100);
    EXPECT_EQ(preview.Height(), 100);
    // Setting a new link repaints once; setting the same link again does not.
    preview.SetThemeLink(&link);
    EXPECT_EQ(preview.Invalidations, 1);
    preview.SetThemeLink(&link);  // the same link: nothing
    EXPECT_EQ(preview.Invalidations, 1);

    link.SetThemeBuilding("Flat");
    EXPECT_EQ(preview.Invalidations, 2);
    // A theme change on another link does not touch this preview.
    other.SetThemeBuilding("Flat");
    EXPECT_EQ(preview.Invalidations, 2);

    // Before-change and after-change messages ask for nothing. Changed, apply, released and
    // system-changed messages each ask for one repaint.
    const struct {
        TteThemeMessageCode code;
        int more;
    } codes[] = {{tmBeforeChange, 0}, {tmAfterChange, 0}, {tmChanged, 1},
                 {tmApply, 1},        {tmReleased, 1},    {tmSystemChanged, 1}};
    for (const auto& c : codes) {
        const int before = preview.Invalidations;
        ThemeManager->Broadcast(SNM_THEMEMESSAGE, c.code, 0);
        EXPECT_EQ(preview.Invalidations, before + c.more) << int(c.code);
    }
    RemoveThemeNotification(&preview);  // gone from the manager, as its destructor would
    UpdateLinkedControls(&link);
}

TEST_F(ThemePreviewTest, AFreedLinkIsForgotten) {
    auto* link = new TTeThemeLink(nullptr);
    TCountingPreview preview(nullptr);
    preview.SetThemeLink(link);
    // Deleting the link clears the preview's pointer to it.
    delete link;
    EXPECT_EQ(preview.ThemeLink(), nullptr);
}

TEST_F(ThemePreviewTest, ClassicCaptionButtonsStandRightToLeft) {
    TTeThemePreview preview(nullptr);
    const TteFrameMetrics m = SystemFrameMetrics();
    const TRect f{5, 23, 95, 95};
    // h is the caption band's height, from just inside the border to the frame's top.
    const int h = f.top - (m.BorderWidth + 1);
    const TRect close = preview.GetCaptionButtonRect(kbiClose, f);
    // Close sits 2 pixels in from the frame's right and 2 pixels below the band's top, and is 2
    // pixels narrower and 4 shorter than the band.
    EXPECT_EQ(close.right, f.right - 2);
    EXPECT_EQ(close.top, m.BorderWidth + 3);
    EXPECT_EQ(close.Width(), h - 2);
    EXPECT_EQ(close.Height(), h - 4);
    const TTeBorderIcon order[] = {kbiClose, kbiMaximize, kbiMinimize, kbiRollup, kbiTray, kbiHelp};
    // Gaps between neighbours, right to left: close, maximize and minimize stand 2 apart, rollup
    // is 4 from minimize, tray 2 from rollup and help 4 from tray.
    const int gaps[] = {2, 2, 4, 2, 4};
    for (int i = 0; i + 1 < 6; ++i) {
        const TRect right = preview.GetCaptionButtonRect(order[i], f);
        const TRect left = preview.GetCaptionButtonRect(order[i + 1], f);
        EXPECT_EQ(right.left - left.right, gaps[i]) << i;
        EXPECT_EQ(left.top, right.top);
    }
    // The system menu fills a square h wide at the frame's left, down the caption band. Top and
    // custom give an empty rect.
    EXPECT_EQ(preview.GetCaptionButtonRect(kbiSystemMenu, f), (TRect{5, m.BorderWidth + 1, 5 + h, 23}));
    EXPECT_EQ(preview.GetCaptionButtonRect(kbiTop, f), (TRect{0, 0, 0, 0}));
    EXPECT_EQ(preview.GetCaptionButtonRect(kbiCustom, f), (TRect{0, 0, 0, 0}));
}

// The icon is the application's, at the small-icon size; none without one.
TEST_F(ThemePreviewTest, ItsIconIsASmallCopyOfTheApplicationsIcon) {
    TApplication application(nullptr);
    TTeThemePreview preview(nullptr);
    EXPECT_TRUE(preview.GetIcon()->Empty());
    // A solid-colour 32-pixel picture, made into the application's icon.
    HBITMAP colour = CreateCompatibleBitmap(nullptr, 32, 32);
    {
        auto px = GetBitmapSurface(colour);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) px->SetPixel(x, y, 0xFF40C040u);
    }
    ICONINFO ii;
    ii.hbmColor = colour;
    HICON green = CreateIconIndirect(&ii);
    DeleteObject(colour);
    application.SetIcon(green);
    // Both handles are freed before the preview's icon is read, so what it shows does not depend
    // on them.
    DestroyIcon(green);
    const TIcon* icon = preview.GetIcon();
    // The preview scales the icon to the small-icon size.
    EXPECT_EQ(icon->Width(), GetSystemMetrics(SM_CXSMICON));
    EXPECT_EQ(icon->Height(), GetSystemMetrics(SM_CYSMICON));
    EXPECT_EQ(icon->Pixel(8, 8), 0xFF40C040u);
}

TEST_F(ThemePreviewTest, WithoutAThemeItShowsTheClassicMiniature) {
    ASSERT_FALSE(UseThemes());
    TTeThemePreview preview(nullptr);
    preview.SetBounds(0, 0, 220, 140);
    Render(preview);
    // The classic miniature has a raised edge: light at the top-left, dark shadow at the
    // bottom-right.
    EXPECT_EQ(At(0, 0), Pixel(cl3DLight));  // the raised edge
    EXPECT_EQ(At(219, 139), Pixel(cl3DDkShadow));
    const TteFrameMetrics m = SystemFrameMetrics();
    // The caption band starts in the active-caption colour at its left edge.
    EXPECT_EQ(At(5, m.BorderWidth + 1), Pixel(clActiveCaption));
    // The inside of the miniature shows the button face.
    EXPECT_EQ(At(110, 100), Pixel(clBtnFace));
    Save("skin_theme_preview_classic.png");
}

TEST_F(ThemePreviewTest, WithALinkedThemeItShowsThatThemesWindow) {
    TTeThemeLink link(nullptr);
    link.SetThemeBuilding("Flat");
    TTeThemePreview preview(nullptr);
    preview.SetBounds(0, 0, 220, 140);
    preview.SetThemeLink(&link);
    Render(preview);
    // These colours are the linked test theme's own, read as 0xRRGGBB.
    EXPECT_EQ(At(0, 50), 0u);                 // the frame's black line
    EXPECT_EQ(At(10, 8), 0x0000FFu);          // the active caption band
    EXPECT_EQ(At(100, 100), 0xFFFFFFu);       // the theme's own window colour
    EXPECT_EQ(At(30, 38), 0u);                // the inner button's frame
    EXPECT_EQ(At(33, 41), Pixel(clBtnFace));  // and its face
    Save("skin_theme_preview_flat.png");
}

}  // namespace
}  // namespace tarvel
