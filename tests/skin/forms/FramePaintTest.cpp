// The frame's painting, the option groups it reads, and pictures of a
// frame for the eye.

#include <functional>
#include <string>

#include "platform/classlib/StdCtrls.h"
#include "skin/core/te_utils_draw.h"
#include "skin/forms/te_forms_mdichild.h"
#include "skin/forms/te_forms_options.h"
#include "skin/themes/theme_se3objects.h"
#include "tests/skin/forms/FrameFixture.h"

namespace tarvel::testing {
namespace {

// Makes a themed form, activates its frame with WM_NCACTIVATE, samples one caption pixel, then
// deactivates it and samples the same pixel again. The two colours must differ. A PNG of each
// state is written to the binary directory.
TEST_F(FrameTest, ThemedFramePaintsTheThemeAndInactiveChangesTheCaption) {
    auto* frame = dynamic_cast<TTeForm*>(MakeForm(true));
    ASSERT_TRUE(frame);
    SendMessage(Window(), WM_NCACTIVATE, 1, 0);
    ui_.RunUntilIdle();
    // The point (200, 12) is in window coordinates and lies in the caption band; Screen turns it
    // into the screen position that PixelAt reads.
    const TPoint caption = Screen(TPoint{200, 12});
    const uint32_t active = PixelAt(ui_, caption);
    const std::string dir = TARVEL_BINARY_DIR;
    EXPECT_TRUE(ui_.Backend().SaveWindowPng(Window(), dir + "/skin_forms_flat_active.png"));
    SendMessage(Window(), WM_NCACTIVATE, 0, 0);
    ui_.RunUntilIdle();
    const uint32_t inactive = PixelAt(ui_, caption);
    EXPECT_TRUE(ui_.Backend().SaveWindowPng(Window(), dir + "/skin_forms_flat_inactive.png"));
    EXPECT_NE(active, inactive);
    // The client area is the theme's window colour, not the frame.
    const TRect cb = frame->GetClientBounds();
    // The frame's client bounds must be exactly as wide as the window's real client rectangle.
    EXPECT_EQ(ClientRect(Window()).Width(), cb.Width());
}

// With no theme behind it, the frame draws the classic caption, whose first row takes the system's
// active caption colour.
TEST_F(FrameTest, ClassicFrameIsDrawnWhenNoThemeDefinesTheWindow) {
    TTeDefaultForm* frame = MakeForm(false);
    SendMessage(Window(), WM_NCACTIVATE, 1, 0);
    ui_.RunUntilIdle();
    const int b = DefaultBorderWidth;
    const uint32_t rgb = static_cast<uint32_t>(ColorToRGB(clActiveCaption));
    // TColor keeps red in the low byte, while PixelAt answers 0xRRGGBB, so red and blue trade
    // places. For example, clRed (0x0000FF) becomes 0xFF0000, the value the other tests compare
    // against.
    const uint32_t argb = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    // The point (b, b + 2) is the first column inside the left border and two rows into the
    // caption band.
    EXPECT_EQ(PixelAt(ui_, Screen(TPoint{b, b + 2})), argb)
        << "the caption band starts in the active caption colour";
    EXPECT_TRUE(
        ui_.Backend().SaveWindowPng(Window(), std::string(TARVEL_BINARY_DIR) + "/skin_forms_classic.png"));
    EXPECT_TRUE(frame->Active());
}

// A right-to-left form's classic caption reads from the right and, in
// bdRightToLeft, stands at the band's right end, clear of the caption
// buttons; the full and the light frame alike. The pairs are saved for the
// eye.
TEST_F(FrameTest, ARightToLeftFormsClassicCaptionReadsAndAlignsFromTheRight) {
    // Runs the four combinations of full or light frame, with or without caption buttons, each
    // under its own trace.
    for (const bool light : {false, true})
        for (const bool buttons : {false, true}) {
            SCOPED_TRACE(std::string(light ? "light frame" : "full frame") +
                         (buttons ? " with buttons" : ""));
            int width = 0, firstButton = 0;
            // Each call builds a fresh form with the given reading order and caption, repaints it,
            // and stores the window width and the left edge of the leftmost caption button in the
            // captured locals. It returns the pixel rows above the client bounds, that is, the
            // caption band.
            auto band = [&](TBiDiMode mode, const std::string& caption) {
                // The previous form is dropped first so that every call draws on a new window
                // rather than one that has already been painted.
                delete form_;
                form_ = nullptr;
                TTeDefaultForm* frame =
                    light ? MakeLightForm(bsDialog, buttons ? TBorderIcons{biSystemMenu} : TBorderIcons{},
                                          false)
                          : MakeForm(false, buttons
                                                ? TTeBorderIcons{kbiClose, kbiMinimize, kbiMaximize, kbiHelp}
                                                : TTeBorderIcons{});
                form_->SetBiDiMode(mode);
                frame->SetCaption(Utf8ToWide(caption));
                frame->InvalidateNow();
                ui_.RunUntilIdle();
                // Only the "Volts" caption in the two plain reading orders is saved, so the other
                // calls do not overwrite the pictures.
                if (caption == "Volts" && (mode == bdLeftToRight || mode == bdRightToLeft)) {
                    EXPECT_TRUE(ui_.Backend().SaveWindowPng(
                        Window(), std::string(TARVEL_BINARY_DIR) + "/" + (light ? "light_" : "full_") +
                                      (buttons ? "buttons_" : "") +
                                      (mode == bdLeftToRight ? "caption_ltr.png" : "caption_rtl.png")));
                }
                width = Bounds().Width();
                // firstButton starts at the full width, so a frame without buttons reports the
                // right edge. With buttons whose left edges are 300 and 330, the minimum gives
                // 300.
                firstButton = width;
                for (const TTeBorderIcon icon : {kbiClose, kbiMinimize, kbiMaximize, kbiHelp}) {
                    const TRect r = frame->GetCaptionButtonRect(icon);
                    if (!r.IsEmpty()) firstButton = std::min(firstButton, static_cast<int>(r.left));
                }
                return WindowTopRows(ui_, Window(), frame->GetClientBounds().top);
            };
            // This first call fills width and firstButton before they are passed on with the
            // lambda.
            band(bdLeftToRight, "");
            ExpectCaptionReadsAndAlignsFromTheRight(band, width, firstButton);
        }
}

TEST_F(FrameTest, WithoutANonClientAreaTheFrameIsPaintedInsideTheClient) {
    // Each pass first draws a frame with its own non-client area to take reference colours, then
    // draws the same frame painted inside its client.
    for (bool themed : {false, true}) {
        SCOPED_TRACE(themed ? "flat theme" : "classic");
        // The same frame with its own non-client area shows what to expect.
        MakeForm(themed);
        SendMessage(Window(), WM_NCACTIVATE, 1, 0);
        ui_.RunUntilIdle();
        // Three points in window coordinates: one in the caption, one on the left edge, and one in
        // the middle where the client should be.
        const TPoint caption{200, 12}, edge{1, 150}, inside{200, 150};
        const uint32_t captionColour = PixelAt(ui_, Screen(caption)), edgeColour = PixelAt(ui_, Screen(edge));
        delete form_;
        form_ = nullptr;

        TTeDefaultForm* frame =
            MakeForm<TTeDefaultForm>(themed, TTeBorderIcons{kbiClose, kbiSystemMenu}, TSize{400, 300},
                                     [](TTeDefaultForm* f) { f->DisabledNCArea = true; });
        SendMessage(Window(), WM_NCACTIVATE, 1, 0);
        InvalidateRect(Window(), nullptr, true);
        ui_.RunUntilIdle();
        // The client rectangle covers the whole 400×300 window, so window and client coordinates
        // coincide. This is what lets the reference points be reused.
        ASSERT_EQ(ClientRect(Window()), (TRect{0, 0, 400, 300}));
        EXPECT_EQ(PixelAt(ui_, Screen(caption)), captionColour);
        EXPECT_EQ(PixelAt(ui_, Screen(edge)), edgeColour);
        // The frame's own client bounds still hold the middle point, so the pixel checked there
        // belongs to the client rather than to the frame drawn in it.
        EXPECT_TRUE(frame->GetClientBounds().Contains(inside));
        EXPECT_NE(PixelAt(ui_, Screen(inside)), captionColour);
        EXPECT_TRUE(ui_.Backend().SaveWindowPng(Window(), std::string(TARVEL_BINARY_DIR) + "/skin_forms_" +
                                                              (themed ? "flat" : "classic") + "_no_nc.png"));
        delete form_;
        form_ = nullptr;
    }
}

// Counts the requests to repaint it.
class TCountingBox : public TCustomControl {
    TARVEL_CLASS(TCountingBox, TCustomControl)

public:
    using TCustomControl::TCustomControl;
    // Tests reset this to zero just before the step they measure.
    int invalidated = 0;
    // Counts the request, then forwards it so the control still repaints.
    void Invalidate() override {
        ++invalidated;
        TCustomControl::Invalidate();
    }
};

// Stands in for a skinned control that paints what lies behind it; only
// its class name matters to the frame, which cannot see the control folders.
class TTeCheckBox : public TCountingBox {
    TARVEL_CLASS(TTeCheckBox, TCountingBox)

public:
    using TCountingBox::TCountingBox;
};

// Derives from the class-named box, so the test shows that the frame's repaint on sizing reaches
// subclasses of that kind too.
class TDerivedBox : public TTeCheckBox {
    TARVEL_CLASS(TDerivedBox, TTeCheckBox)

public:
    using TTeCheckBox::TTeCheckBox;
};

TEST_F(FrameTest, WithoutANonClientAreaTransparentChildrenTakeTheFormsPainterAndRepaintWhenSized) {
    std::vector<TRect> asked;
    TTeDefaultForm* frame = MakeForm<TTeDefaultForm>(
        false, TTeBorderIcons{kbiClose, kbiSystemMenu}, TSize{400, 300}, [&](TTeDefaultForm* f) {
            f->DisabledNCArea = true;
            // Records each rectangle asked for and fills it lime. The canvas lets go of the
            // borrowed DC before it goes out of scope.
            f->OnPaintBackground = [&](TObject*, HDC dc, const TRect& r) {
                asked.push_back(r);
                TCanvas canvas;
                canvas.SetHandle(dc);
                FillRect(canvas, r, clLime);
                canvas.SetHandle(HDC{});
            };
        });
    // Builds two children of the transparent kind, one plain counting box, and one transparent
    // label, each at its own place in the client.
    auto* check = new TTeCheckBox(form_);
    check->SetParent(form_);
    check->SetBounds(40, 60, 80, 20);
    auto* derived = new TDerivedBox(form_);
    derived->SetParent(form_);
    derived->SetBounds(40, 90, 80, 20);
    auto* other = new TCountingBox(form_);
    other->SetParent(form_);
    other->SetBounds(40, 120, 80, 20);
    auto* label = new TLabel(form_);
    label->SetAutoSize(false);
    label->SetTransparent(true);
    label->SetParent(form_);
    label->SetBounds(200, 60, 80, 20);
    ui_.RunUntilIdle();

    // Behind a transparent child the form's own painter answers, for exactly its rectangle.
    TteBitmap behind;
    behind.SetSize(80, 20);
    // Magenta is laid down first so that any pixel the painter leaves alone would stand out.
    behind.Clear(0xFFFF00FF);
    DrawControlBackground(label, behind.DC());
    ASSERT_EQ(asked.size(), 1u);
    // This is the label's rectangle in form coordinates: (200, 60) plus 80×20 gives (200, 60, 280,
    // 80).
    EXPECT_EQ(asked[0], (TRect{200, 60, 280, 80}));
    // (40, 10) is the middle of the 80×20 bitmap; only the colour bits are compared against lime.
    EXPECT_EQ(behind.GetPixel(40, 10) & 0xFFFFFF, 0x00FF00u);
    // The form's own background still comes from the frame.
    frame->InvalidateNow();
    ui_.RunUntilIdle();
    // Repainting the form itself does not call the background handler, so the count stays at one.
    EXPECT_EQ(asked.size(), 1u);

    // Sized, the frame inside the client changes under the transparent kinds only.
    check->invalidated = derived->invalidated = other->invalidated = 0;
    // Changes both position and size, so the frame drawn inside the client changes under the
    // children.
    form_->SetBounds(100, 100, 460, 340);
    EXPECT_EQ(check->invalidated, 1);
    EXPECT_EQ(derived->invalidated, 1);
    // The plain counting box is not of a transparent kind and gets no request.
    EXPECT_EQ(other->invalidated, 0);
    // A move alone leaves them be.
    form_->SetBounds(120, 100, 460, 340);
    EXPECT_EQ(check->invalidated, 1);
}

// With double buffering on, the frame copies only its strips around the client, leaving the
// client's pixels as they were.
TEST_F(FrameTest, DoubleBufferCopiesOnlyTheFrameStrips) {
    TTeDefaultForm* frame = MakeForm(true);
    frame->SetPerformance(qvfpDoubleBuffer);
    // Paints the client red directly through a client DC, going around the frame.
    HDC dc = GetDC(Window());
    const TRect client = ClientRect(Window());
    {
        TCanvas canvas;
        canvas.SetHandle(dc);
        FillRect(canvas, client, clRed);
        canvas.SetHandle(HDC{});
    }
    ReleaseDC(Window(), dc);
    frame->UpdateNonClientArea();
    const TRect cb = frame->GetClientBounds();
    // Checks the inclusive top-left and bottom-right corners of the client bounds and its centre;
    // all must still be red.
    for (TPoint p : {TPoint{cb.left, cb.top}, TPoint{cb.right - 1, cb.bottom - 1}, Centre(cb)})
        EXPECT_EQ(PixelAt(ui_, Screen(p)), 0xFF0000u) << p.x << "," << p.y;
}

// The frame paints itself anew once the window has been through its
// context-help command, as after a change of its text or icon.
TEST_F(FrameTest, TheContextHelpCommandRepaintsTheFrame) {
    MakeForm(false);
    SendMessage(Window(), WM_NCACTIVATE, 1, 0);
    ui_.RunUntilIdle();
    // A point 120 pixels in, two rows below the top border, inside the caption band.
    const TPoint caption = Screen(TPoint{120, DefaultBorderWidth + 2});
    const uint32_t painted = PixelAt(ui_, caption);
    // The window DC covers the frame as well, so the red fill wipes out the caption.
    HDC dc = GetWindowDC(Window());
    {
        TCanvas canvas;
        canvas.SetHandle(dc);
        FillRect(canvas, TRect{0, 0, 400, 300}, clRed);
        canvas.SetHandle(HDC{});
    }
    ReleaseDC(Window(), dc);
    // Confirms that the overpaint reached the caption before the command is sent.
    ASSERT_EQ(PixelAt(ui_, caption), 0xFF0000u);
    // No idle run follows, so the frame must repaint while this message is handled.
    SendMessage(Window(), WM_SYSCOMMAND, SC_CONTEXTHELP, 0);
    EXPECT_EQ(PixelAt(ui_, caption), painted);
}

// The frame alone is painted again; the client keeps what it shows.
TEST_F(FrameTest, InvalidatingTheNonClientAreaRepaintsTheFrameOnly) {
    for (const bool light : {false, true}) {
        SCOPED_TRACE(light ? "light frame" : "full frame");
        TTeDefaultForm* frame = light ? MakeLightForm(bsSizeable, TBorderIcons{biSystemMenu}, false)
                                      : static_cast<TTeDefaultForm*>(MakeForm(false));
        const TRect cb = frame->GetClientBounds();
        // Sixty pixels right of the client's left edge and halfway down the band above the client.
        const TPoint caption = Screen(TPoint{cb.left + 60, cb.top / 2});
        const TPoint client = Screen(Centre(cb));
        const uint32_t painted = PixelAt(ui_, caption);
        // The painted caption must not already be red, or the checks below could not tell a
        // repaint from the overpaint.
        ASSERT_NE(painted, 0xFF0000u);
        HDC dc = GetWindowDC(Window());
        {
            TCanvas canvas;
            canvas.SetHandle(dc);
            FillRect(canvas, TRect{0, 0, form_->Width(), form_->Height()}, clRed);
            canvas.SetHandle(HDC{});
        }
        ReleaseDC(Window(), dc);
        ASSERT_EQ(PixelAt(ui_, caption), 0xFF0000u);
        // Checked without an idle run, so the frame repaints during this call; the client centre
        // must keep the overpaint.
        frame->InvalidateNonClientArea();
        EXPECT_EQ(PixelAt(ui_, caption), painted);
        EXPECT_EQ(PixelAt(ui_, client), 0xFF0000u);
        delete form_;
        form_ = nullptr;
        // Lets the deleted form's pending messages drain before the next pass builds another.
        ui_.RunUntilIdle();
    }
}

// The full frame copies the small icon when the form is loaded, the light
// frame when it is first asked; both keep it until asked for afresh. Without
// a form only the full frame still makes one.
TEST_F(FrameTest, TheFrameKeepsASmallCopyOfTheFormsIconUntilAskedAgain) {
    for (const bool light : {false, true}) {
        SCOPED_TRACE(light ? "light frame" : "full frame");
        TTeDefaultForm* frame = light ? MakeLightForm(bsSizeable, TBorderIcons{biSystemMenu}, false)
                                      : static_cast<TTeDefaultForm*>(MakeForm(false));
        HICON green = MakeGreenSquareIcon();
        SendMessage(Window(), WM_SETICON, 0, static_cast<LPARAM>(green.Value()));
        // GetIconFast answers the kept copy without asking the form again.
        const HICON kept = frame->GetIconFast();
        ASSERT_TRUE(kept);
        // The handle differs from the one sent, so the frame holds its own copy.
        EXPECT_NE(kept, green) << "a copy";
        if (light)
            EXPECT_EQ(IconCentre(kept), 0x40C040u) << "made when first asked";
        else
            EXPECT_EQ(IconCentre(kept), 0xFFFFFFu) << "made when loaded, before the form had its icon";
        // Clearing the form's icon and destroying the original leave the kept copy untouched until
        // GetIcon is called.
        SendMessage(Window(), WM_SETICON, 0, 0);
        DestroyIcon(green);
        EXPECT_EQ(frame->GetIconFast(), kept);
        // GetIcon asks afresh; the form now has no icon, so the system's white one is copied and
        // becomes the new kept copy.
        const HICON fresh = frame->GetIcon();
        EXPECT_EQ(IconCentre(fresh), 0xFFFFFFu) << "the system's, the form having none";
        EXPECT_EQ(frame->GetIconFast(), fresh);
        delete form_;
        form_ = nullptr;
        ui_.RunUntilIdle();
    }
    // Frames made without an owning form. The full frame still answers the system's icon, while
    // the light one answers none.
    TTeDefaultForm full(nullptr);
    EXPECT_TRUE(full.GetIcon()) << "the system's icon";
    TTeDefaultForm2 light(nullptr);
    EXPECT_FALSE(light.GetIcon());
}

// The full frame copies the form's small icon as the form finishes loading:
// an icon the form takes afterwards (the frame only repaints for it) is not
// the frame's copy until the frame asks afresh.
TEST_F(FrameTest, TheFullFrameCopiesTheFormsIconWhenTheFormIsLoaded) {
    constexpr uint32_t kLoadedRgb = 0xC04040, kLaterRgb = 0x40C040;
    const HICON loaded = MakeSquareIcon(kLoadedRgb), later = MakeSquareIcon(kLaterRgb);
    for (const bool themed : {false, true}) {
        SCOPED_TRACE(themed ? "themed" : "classic");
        TTeDefaultForm* frame = MakeForm<TTeDefaultForm>(
            themed, TTeBorderIcons{kbiClose, kbiSystemMenu}, TSize{400, 300}, [&](TTeDefaultForm*) {
                SendMessage(form_->Handle(), WM_SETICON, 0, static_cast<LPARAM>(loaded.Value()));
            });
        // This second icon arrives after loading, so only a fresh GetIcon sees it.
        SendMessage(Window(), WM_SETICON, 0, static_cast<LPARAM>(later.Value()));
        ui_.RunUntilIdle();
        EXPECT_EQ(IconCentre(frame->GetIconFast()), kLoadedRgb);
        EXPECT_EQ(IconCentre(frame->GetIcon()), kLaterRgb);
        // The form lets go of the icon before it is deleted, and both handles are destroyed only
        // after the loop.
        SendMessage(Window(), WM_SETICON, 0, 0);
        delete form_;
        form_ = nullptr;
        ui_.RunUntilIdle();
    }
    DestroyIcon(loaded);
    DestroyIcon(later);
}

// Every frame, its tray icon, its classic caption and a skin's system-menu
// button show the form's icon, else the application's, else the system's.
TEST_F(FrameTest, AFormWithoutAnIconShowsTheApplicationsElseTheSystems) {
    constexpr uint32_t kBlue = 0x3050E0, kGreen = 0x40C040, kSystems = 0xFFFFFF;
    // The centre of the icon shown, `give` handing the icons out once the
    // form exists.
    using Place = std::function<uint32_t(const std::function<void()>& give)>;
    // Each place builds its own frame, calls give once the form exists, and answers the 0xRRGGBB
    // centre of the icon it shows.
    const struct {
        const char* name;
        Place shown;
    } places[] = {
        {"full frame's copy",
         [&](auto& give) {
             TTeDefaultForm* frame = MakeForm(false);
             give();
             return IconCentre(frame->GetIcon());
         }},
        {"light frame's copy",
         [&](auto& give) {
             TTeDefaultForm2* frame = MakeLightForm(bsSizeable, TBorderIcons{biSystemMenu}, false);
             give();
             return IconCentre(frame->GetIcon());
         }},
        {"MDI child frame's copy",
         [&](auto& give) {
             // The MDI child frame is built by hand inside a loading scope. Finish is called
             // before the scope closes, and the form is then shown.
             form_ = new TForm(Application);
             TTeCustomMDIChild* frame = nullptr;
             {
                 TLoadingScope scope(form_);
                 frame = new TTeCustomMDIChild(form_);
                 frame->SetActive(true);
                 scope.Finish();
             }
             form_->Show();
             ui_.RunUntilIdle();
             give();
             return IconCentre(frame->GetIcon());
         }},
        {"classic caption",
         [&](auto& give) {
             TTeDefaultForm* frame = MakeForm(false, TTeBorderIcons{kbiClose, kbiSystemMenu});
             give();
             // Repaints the frame so that the icon given after creation is drawn, then samples the
             // centre of the system-menu button.
             frame->InvalidateNonClientArea();
             return PixelAt(ui_, Screen(Centre(frame->GetCaptionButtonRect(kbiSystemMenu))));
         }},
        {"tray icon",
         [&](auto& give) {
             TTeDefaultForm* frame = MakeForm(false);
             frame->MinimizeApplication = false;
             give();
             frame->MinToTray();
             ui_.RunUntilIdle();
             const auto icons = ui_.Backend().TrayIcons();
             // Anything other than exactly one tray icon with a picture answers 0, which matches
             // none of the expected colours.
             if (icons.size() != 1 || !icons.begin()->second.icon) return 0u;
             const Surface& px = *icons.begin()->second.icon;
             return px.Pixel(px.Width() / 2, px.Height() / 2) & 0xFFFFFF;
         }},
        {"skin's system-menu button",
         [&](auto& give) {
             MakeForm(false);
             give();
             TSeSystemButton button(nullptr);
             button.SetAction(sbaSysMenu);
             button.SetParentControl(form_);
             button.SetBoundsRect(TRect{0, 0, 16, 16});
             TteBitmap paper;
             paper.SetSize(16, 16);
             // Opaque black paper, so the sampled centre shows only what the button drew.
             paper.Clear(0xFF000000);
             button.Draw(*paper.GetCanvas(), TRect{});
             return paper.GetPixel(8, 8) & 0xFFFFFF;
         }},
    };
    // Application icon alone shows green, and the form's icon wins over it with blue. With
    // neither, the system's white shows.
    const struct {
        bool application, form;
        uint32_t shown;
    } cases[] = {
        {true, false, kGreen},
        {true, true, kBlue},
        {false, false, kSystems},
    };
    HICON green = MakeGreenSquareIcon();
    HICON blue = MakeSquareIcon(kBlue);
    for (const auto& place : places)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(place.name) + (c.application ? ", the application's icon" : "") +
                         (c.form ? ", the form's icon" : ""));
            const uint32_t shown = place.shown([&] {
                // The application icon is set in every case, and cleared when not wanted, so a
                // previous case cannot carry over.
                Application->SetIcon(c.application ? green : HICON{});
                if (c.form) SendMessage(Window(), WM_SETICON, 0, static_cast<LPARAM>(blue.Value()));
            });
            EXPECT_EQ(shown, c.shown);
            delete form_;
            form_ = nullptr;
            ui_.RunUntilIdle();
        }
    // Restores the application's empty icon before the handles are destroyed.
    Application->SetIcon(HICON{});
    DestroyIcon(green);
    DestroyIcon(blue);
}

TEST_F(FrameTest, PaintToBitmapWithoutADcAnswersZero) {
    MakeForm(true);
    // With no DC in wParam, the message answers zero.
    EXPECT_EQ(SendMessage(Window(), CM_PAINTTOBITMAP, 0, 0), 0);
}

// Runs once with blending off and once with it on. The light frame follows and takes the same
// request for its whole background.
TEST_F(FrameTest, APartialInvalidationRepaintsOnlyItsRectangle) {
    for (bool blended : {false, true}) {
        SCOPED_TRACE(blended ? "blended" : "opaque");
        TTeDefaultForm* frame = MakeForm(false);
        frame->Blending()->SetEnabled(blended);
        ui_.RunUntilIdle();
        HWND h = form_->Handle();
        const TRect cb = frame->GetClientBounds();
        // The client turns black behind the frame's back.
        HDC dc = GetDC(h);
        // Blackens the client through a client DC, so any pixel the frame does not repaint stays
        // black.
        PatBlt(dc, 0, 0, cb.Width(), cb.Height(), BLACKNESS);
        ReleaseDC(h, dc);
        // A 40×20 rectangle starting 20 pixels right of and 30 pixels below the client's top-left
        // corner.
        const TRect part{cb.left + 20, cb.top + 30, cb.left + 60, cb.top + 50};
        frame->InvalidateRect(part);
        frame->InvalidateRect(TRect{-50, -50, -10, -10});  // outside the window: nothing
        // Lies far beyond the window, so like the one above it must change nothing.
        frame->InvalidateRect(TRect{5000, 5000, 5100, 5100});
        // Pixels are read immediately, so the partial repaint must happen inside InvalidateRect.
        std::unique_ptr<Surface> pixels = ui_.Backend().WindowPixels(h);
        ASSERT_TRUE(pixels);
        auto at = [&](int x, int y) { return pixels->Pixel(x, y) & 0xFFFFFF; };
        // Checks the inclusive corners of the rectangle, which must no longer be black.
        for (TPoint p : {TPoint{part.left, part.top}, TPoint{part.right - 1, part.bottom - 1}})
            EXPECT_NE(at(p.x, p.y), 0u) << "repainted at " << p.x << "," << p.y;
        // Only the opaque frame is held to white inside; blending may alter the colour.
        if (!blended) {
            EXPECT_EQ(at(part.left + 5, part.top + 5), 0xFFFFFFu);
        }
        // One pixel past each side of the rectangle, plus a far point in the client, must all
        // still be black.
        for (TPoint p :
             {TPoint{part.left - 1, part.top}, TPoint{part.right, part.top}, TPoint{part.left, part.top - 1},
              TPoint{part.left, part.bottom}, TPoint{cb.left + 200, cb.top + 150}})
            EXPECT_EQ(at(p.x, p.y), 0u) << "left alone at " << p.x << "," << p.y;
        delete form_;
        form_ = nullptr;
        ui_.RunUntilIdle();
    }
    // The light frame takes the request as one for the whole background.
    TTeDefaultForm2* light = MakeLightForm(bsSizeable, TBorderIcons{biSystemMenu}, false);
    HWND h = form_->Handle();
    const TRect cb = light->GetClientBounds();
    HDC dc = GetDC(h);
    PatBlt(dc, 0, 0, cb.Width(), cb.Height(), BLACKNESS);
    ReleaseDC(h, dc);
    light->InvalidateRect(TRect{cb.left + 20, cb.top + 30, cb.left + 60, cb.top + 50});
    std::unique_ptr<Surface> pixels = ui_.Backend().WindowPixels(h);
    ASSERT_TRUE(pixels);
    // A point well outside the requested rectangle has been repainted in the light frame's yellow.
    EXPECT_EQ(pixels->Pixel(cb.left + 200, cb.top + 150) & 0xFFFFFF, 0xFFFF00u);
}

// Each value set is clamped. Blending keeps 0 to 255, shadow 0 to 20, and gravitation 1 to 50. For
// example, 300 gives 255, 20 and 50, while -5 gives 0, 0 and 1.
TEST(FormOptionsTest, ValuesAreKeptInTheirRanges) {
    const struct {
        int set;
        int blending;
        int shadow;
        int gravitation;
    } cases[] = {{300, 255, 20, 50}, {-5, 0, 0, 1}, {0, 0, 0, 1}, {25, 25, 20, 25}, {80, 80, 20, 50}};
    for (const auto& c : cases) {
        TTeBlending b;
        b.SetValue(c.set);
        TTeShadow s;
        s.SetEnabled(true);
        s.SetSize(c.set);
        TTeGravitation g;
        g.SetSize(c.set);
        EXPECT_EQ(b.Value(), c.blending) << c.set;
        EXPECT_EQ(s.Size(), c.shadow) << c.set;
        // The shadow is switched on first, yet a size clamped to 0 leaves it disabled.
        EXPECT_EQ(s.Enabled(), c.shadow > 0) << "no size is no shadow: " << c.set;
        // The extent is the size while enabled and 0 otherwise.
        EXPECT_EQ(s.Extent(), s.Enabled() ? s.Size() : 0);
        EXPECT_EQ(g.Size(), c.gravitation) << c.set;
    }
    TTeAnimation a;
    // kdNoRotate is stored as kdNone, while kdRotate180 is kept as it stands.
    a.SetDirection(kdNoRotate);
    EXPECT_EQ(a.Direction(), kdNone);
    a.SetDirection(kdRotate180);
    EXPECT_EQ(a.Direction(), kdRotate180);
}

// Time is held to 50 through 9000, resolution to 1 through 10, and tile count to 1 through 20. For
// example, 21 gives 50, 10 and 20, and 9001 gives 9000.
TEST(FormOptionsTest, AnimationSettingsAreHeldToWhatTheEffectsRun) {
    struct Case {
        int set, time, resolution, tileCount;
    } cases[] = {
        {-5, 50, 1, 1},   {0, 50, 1, 1},        {1, 50, 1, 1},        {10, 50, 10, 10},
        {11, 50, 10, 11}, {20, 50, 10, 20},     {21, 50, 10, 20},     {50, 50, 10, 20},
        {51, 51, 10, 20}, {9000, 9000, 10, 20}, {9001, 9000, 10, 20},
    };
    for (const Case& c : cases) {
        TTeAnimation a;
        a.SetTime(c.set);
        a.SetResolution(c.set);
        a.SetTileCount(c.set);
        EXPECT_EQ(a.Time(), c.time) << c.set;
        EXPECT_EQ(a.Resolution(), c.resolution) << c.set;
        EXPECT_EQ(a.TileCount(), c.tileCount) << c.set;
        // What a copy carries (a popup menu takes its options this way) is in range too.
        TTeFormOptions options;
        // The copy must carry the clamped values rather than the ones that were set.
        options.SetAnimation(&a);
        EXPECT_EQ(options.Animation()->Time(), c.time) << c.set;
        EXPECT_EQ(options.Animation()->TileCount(), c.tileCount) << c.set;
    }
}

TEST(FormOptionsTest, FontOptionsAddStylesAndShiftTheSize) {
    TFont font;
    font.SetSize(9);
    font.SetStyle(TFontStyles{fsBold});
    TTeFontOptions o;
    o.SetSizeDelta(-2);
    o.SetItalic(true);
    // The size delta is added, so 9 + (-2) = 7. Italic is added to the existing bold.
    o.ApplyOptions(&font);
    EXPECT_EQ(font.Size(), 7);
    EXPECT_TRUE(font.Style().Contains(fsBold)) << "an option never removes a style";
    EXPECT_TRUE(font.Style().Contains(fsItalic));
    // A null font is passed; the test only requires that the call returns.
    o.ApplyOptions(nullptr);
}

// 0x1FFFFFFF is the options' "no colour": a new set has it, and the font
// keeps its own colour under it; any other value is laid over the font.
TEST(FormOptionsTest, OnlyTheNoColourOfTheFontOptionsLeavesTheFontsColour) {
    EXPECT_EQ(TTeFontOptions{}.FontColor(), TColor{0x1FFFFFFF}) << "a new option set has no colour";
    const struct {
        TColor option;
        TColor shown;
    } cases[] = {{0x1FFFFFFF, clRed}, {clNavy, clNavy}, {clBtnText, clBtnText}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        TFont font;
        font.SetColor(clRed);
        TTeFontOptions o;
        o.SetFontColor(c.option);
        o.ApplyOptions(&font);
        EXPECT_EQ(font.Color(), c.shown);
    }
}

// Spoils the caption fonts and metrics as a style change would, then expects WM_THEMECHANGED to
// answer 0 and read them all afresh.
TEST_F(FrameTest, AThemeChangeReadsTheCaptionFontsAndMetricsAgain) {
    MakeForm(false);
    const String face = CaptionFont->Name(), smallFace = SmCaptionFont->Name();
    const int size = CaptionFont->Size();
    const int caption = DefaultCaptionHeight, border = DefaultBorderWidth, button = DefaultButtonWidth;
    // The old pointer is kept only to check that a new font object replaces it.
    const TFont* before = CaptionFont;
    // What a change of the system's style leaves behind.
    CaptionFont->SetSize(size + 10);
    SmCaptionFont->SetName("Nothing");
    DefaultCaptionHeight = caption + 7;
    DefaultBorderWidth = border + 3;
    DefaultButtonWidth = button + 5;
    EXPECT_EQ(SendMessage(form_->Handle(), WM_THEMECHANGED, 0, 0), 0);
    EXPECT_NE(CaptionFont, before) << "the fonts are made anew";
    EXPECT_EQ(CaptionFont->Name(), face);
    EXPECT_EQ(CaptionFont->Size(), size);
    EXPECT_EQ(SmCaptionFont->Name(), smallFace);
    EXPECT_EQ(DefaultCaptionHeight, caption);
    EXPECT_EQ(DefaultBorderWidth, border);
    EXPECT_EQ(DefaultButtonWidth, button);
}

TEST_F(FrameTest, ACaptionTooLongForTheBandIsDrawnCutWithThreeDots) {
    const std::string full = "Battery modules working in parallel on one serial line";
    for (bool themed : {false, true}) {
        SCOPED_TRACE(themed ? "themed" : "classic");
        TTeDefaultForm* frame = MakeForm(
            themed, TTeBorderIcons{kbiClose, kbiSystemMenu, kbiMinimize, kbiMaximize}, TSize{260, 120});
        // The caption band's height is the client bounds' top.
        const int band = frame->GetClientBounds().top;
        // Sets the caption, repaints, and returns every pixel of the band's rows, row after row,
        // for exact comparison.
        auto drawnBand = [&](const std::string& caption) {
            frame->SetCaption(Utf8ToWide(caption));
            frame->InvalidateNow();
            ui_.RunUntilIdle();
            std::unique_ptr<Surface> pixels = ui_.Backend().WindowPixels(Window());
            std::vector<uint32_t> rows;
            for (int y = 0; y < band; ++y)
                for (int x = 0; x < pixels->Width(); ++x) rows.push_back(pixels->Pixel(x, y));
            return rows;
        };
        const std::vector<uint32_t> cut = drawnBand(full);
        // The band shows a shortened caption ending in "...", drawn as that
        // text is on its own: the shortest such text that looks the same is
        // the one drawn (longer ones are cut to it in turn), and it is the
        // longest that fits (one more letter is cut back to it).
        std::vector<size_t> matches;
        // Tries each prefix of 1 up to one less than the full length, each with "..." added, and
        // records the lengths whose drawing matches the cut caption.
        for (size_t k = 1; k < full.size(); ++k)
            if (drawnBand(full.substr(0, k) + "...") == cut) matches.push_back(k);
        ASSERT_GE(matches.size(), 2u);
        EXPECT_GT(matches[0], 8u) << "the room left by the buttons is used";
        // Two consecutive matching lengths show that one letter more is cut back to the same
        // drawing.
        EXPECT_EQ(matches[1], matches[0] + 1);
        // A caption that fits is drawn whole.
        EXPECT_NE(drawnBand("Tarvel"), drawnBand("Tarv..."));
        delete form_;
        form_ = nullptr;
    }
}

TEST_F(FrameTest, UnitStartMakesTheSixSystemMenuGlyphs) {
    ASSERT_NE(SysMenuImages, nullptr);
    // Exactly six glyphs are made, and the caption font and a positive caption height are ready
    // without any form being made.
    EXPECT_EQ(SysMenuImages->Count(), 6);
    ASSERT_NE(CaptionFont, nullptr);
    EXPECT_GT(DefaultCaptionHeight, 0);
}

}  // namespace
}  // namespace tarvel::testing
