// The pages moved by the main panel's scroll bars: after each step the
// window looks exactly as it does when everything in it is painted afresh
// at that offset, on every page a view shows, at a window too small for its
// pages.

#include <algorithm>
#include <vector>

#include "platform/winsys/PaintApi.h"
#include "tests/app/xvfb/ToolXvfbFixture.h"

namespace tarvel {
namespace {

class ScrolledPagesOnX11 : public ToolOnX11 {
protected:
    // Where two pictures of one size differ, alpha aside; empty when they agree.
    static TRect Difference(const Surface& a, const Surface& b, int& count) {
        count = 0;
        TRect box{};
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x) {
                if (((a.Pixel(x, y) ^ b.Pixel(x, y)) & 0xFFFFFFu) == 0) continue;
                box = count++ ? TRect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                                      std::max(box.bottom, y + 1)}
                              : TRect{x, y, x + 1, y + 1};
            }
        return box;
    }
    static bool Same(const std::unique_ptr<Surface>& a, const std::unique_ptr<Surface>& b) {
        int count = 0;
        return a && b && a->Width() == b->Width() && a->Height() == b->Height() &&
               Difference(*a, *b, count).IsEmpty();
    }

    // The window's picture once two looks a moment apart agree.
    std::unique_ptr<Surface> SteadyPicture(HWND h) {
        std::unique_ptr<Surface> last = sdl->WindowPixels(h);
        RunUntil(
            [&] {
                Run(100);
                std::unique_ptr<Surface> now = sdl->WindowPixels(h);
                if (Same(last, now)) return true;
                last = std::move(now);
                return false;
            },
            testing::kScreenWait);
        return last;
    }

    // The window's buffer filled with a colour nothing of the tool draws,
    // then everything in the window painted again: a pixel nobody paints
    // keeps the colour.
    static void PaintAfresh(HWND h) {
        HDC dc = GetDCEx(h, nullptr, DCX_WINDOW);
        TCanvas canvas;
        canvas.SetHandle(dc);
        canvas.Brush()->SetColor(TColor{0xFF00FF});
        const TRect window = WindowRect(h);
        canvas.FillRect(TRect{0, 0, window.Width(), window.Height()});
        canvas.SetHandle(HDC{});
        ReleaseDC(h, dc);
        RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }

    // The window as the screen shows it now, against the same window painted
    // afresh; both pictures are kept under `name` when they differ.
    ::testing::AssertionResult LooksFreshlyPainted(const std::string& name) {
        HWND h = MainForm->Handle();
        Still(h);
        const std::unique_ptr<Surface> shown = SteadyPicture(h);
        PaintAfresh(h);
        std::unique_ptr<Surface> fresh;
        const bool same =
            Await([&] { return Same(shown, fresh = sdl->WindowPixels(h)); }, testing::kScreenWait);
        if (same) return ::testing::AssertionSuccess();
        if (!shown || !fresh)
            return ::testing::AssertionFailure() << name << ": the window is not on the screen";
        WritePng(*shown, (dir + "/" + name + "-shown.png").c_str());
        WritePng(*fresh, (dir + "/" + name + "-fresh.png").c_str());
        int count = 0;
        const TRect box = Difference(*shown, *fresh, count);
        return ::testing::AssertionFailure()
               << name << ": " << count << " pixels differ from a fresh paint, within (" << box.left << ","
               << box.top << ")-(" << box.right << "," << box.bottom << ")";
    }

    // The page's picture `now` is the picture `before` moved by `by`,
    // wherever the two overlap.
    ::testing::AssertionResult MovedWhole(TTeTabSheet* page, const std::vector<uint32_t>& before,
                                          const std::vector<uint32_t>& now, TPoint by,
                                          const std::string& name) {
        const int w = page->ClientWidth(), h = page->ClientHeight();
        if (now.size() != before.size() || now.size() != static_cast<size_t>(w) * h)
            return ::testing::AssertionFailure() << name << ": the page is not on the screen";
        // What the main panel holds over the page stays put.
        std::vector<TRect> over;
        for (int i = 0; i < MainForm->MainPanel->ControlCount(); ++i) {
            TControl* c = MainForm->MainPanel->Controls(i);
            if (c == MainForm->PC_All || !c->Visible()) continue;
            const TPoint at = page->ScreenToClient(c->ClientToScreen(TPoint{0, 0}));
            over.push_back(TRect{at.x, at.y, at.x + c->Width(), at.y + c->Height()});
        }
        auto covered = [&](int x, int y) {
            return std::any_of(over.begin(), over.end(), [&](const TRect& r) {
                return r.Contains(TPoint{x, y}) || r.Contains(TPoint{x - by.x, y - by.y});
            });
        };
        int count = 0;
        TRect box{};
        for (int y = std::max(0, by.y); y < std::min(h, h + by.y); ++y)
            for (int x = std::max(0, by.x); x < std::min(w, w + by.x); ++x) {
                if (now[y * w + x] == before[(y - by.y) * w + (x - by.x)] || covered(x, y)) continue;
                box = count++ ? TRect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                                      std::max(box.bottom, y + 1)}
                              : TRect{x, y, x + 1, y + 1};
            }
        if (count == 0) return ::testing::AssertionSuccess();
        Save(MainForm, name + "-moved.png");
        return ::testing::AssertionFailure()
               << name << ": " << count << " pixels of the page did not move with it, within (" << box.left
               << "," << box.top << ")-(" << box.right << "," << box.bottom << ")";
    }

    // The content panel the bars move on the page, if it has one.
    static const TControl* PanelOn(TTeTabSheet* page) {
        for (const TControl* panel : MainForm->ScrolledPanels)
            if (panel && panel->Parent() == page) return panel;
        return nullptr;
    }

    // The page in front, once the window is calm and steady.
    std::vector<uint32_t> PageNow(TTeTabSheet* page) {
        Still(MainForm->Handle());
        SteadyPicture(MainForm->Handle());
        return PixelsOf(page);
    }

    // Clicks the arrow at the bar's far end `steps` times, one step a
    // click; then the window must look as painted afresh, and the page as
    // `before` moved by the steps. `before` becomes the page now.
    void StepOn(TTeTabSheet* page, TTeScrollBar* bar, int steps, std::vector<uint32_t>& before,
                const std::string& name) {
        const int from = bar->Position();
        for (int i = 0; i < steps; ++i) {
            const TRect arrow = bar->GetRightBottomBtnRect();
            ASSERT_TRUE(Click(bar, TPoint{(arrow.left + arrow.right) / 2, (arrow.top + arrow.bottom) / 2}));
        }
        ASSERT_TRUE(Await([&] { return bar->Position() == from + steps; })) << name;
        // The fresh paint is what the screen shows once this holds.
        EXPECT_TRUE(LooksFreshlyPainted(name));
        std::vector<uint32_t> now = PixelsOf(page);
        const int moved = -5 * steps;  // five pixels a step
        const bool across = bar == MainForm->TeScrollBar1;
        EXPECT_TRUE(MovedWhole(page, before, now, across ? TPoint{moved, 0} : TPoint{0, moved}, name));
        before = std::move(now);
    }
};

TEST_F(ScrolledPagesOnX11, EveryPageLooksFreshlyPaintedAfterStepsOfEitherBar) {
    StartTool();
    const struct {
        const char* name;
        bool parallel;
    } views[] = {{"single", false}, {"parallel", true}};
    for (const auto& view : views) {
        MainForm->MultiModuleMode = view.parallel ? 1 : 0;
        if (view.parallel) MainForm->ShowParallelParameterView();
        MainForm->EngineeringEdition = 1;
        MainForm->ShowEngineeringView();
        MainForm->SetBounds(0, 0, 800, 560);
        TTePageControl* pages = MainForm->PC_All;
        int stepped = 0;
        for (int i = 0; i < pages->GetPageCount(); ++i) {
            TTeTabSheet* page = pages->GetPage(i);
            if (!page->PageVisible()) continue;
            pages->SetActivePage(page);
            std::vector<uint32_t> before = PageNow(page);
            // A panel that does not fit the page brings the bar that reaches
            // the rest of it.
            const std::string name = std::string(view.name) + "-" + page->Name();
            if (const TControl* panel = PanelOn(page)) {
                if (panel->Width() > page->ClientWidth()) {
                    EXPECT_TRUE(MainForm->TeScrollBar1->Showing()) << name;
                }
                if (panel->Height() > page->ClientHeight()) {
                    EXPECT_TRUE(MainForm->TeScrollBar2->Showing()) << name;
                }
            }
            for (TTeScrollBar* bar : {MainForm->TeScrollBar1, MainForm->TeScrollBar2})
                if (bar->Showing()) {
                    StepOn(page, bar, 3, before, "scrolled-" + name + "-" + bar->Name());
                    ++stepped;
                }
        }
        EXPECT_GT(stepped, 0) << view.name << ": no page showed a bar";
    }
}

// Ten steps across, then ten down, on the information page of a window of
// about 920x690; and so after a turn to another page and back.
TEST_F(ScrolledPagesOnX11, TheInformationPageAfterTenStepsEachWay) {
    StartTool();
    MainForm->EngineeringEdition = 1;
    MainForm->ShowEngineeringView();
    MainForm->SetBounds(0, 0, 920, 690);
    TTeTabSheet* page = MainForm->TS_Info;
    ASSERT_TRUE(ShowPage(page));
    std::vector<uint32_t> before = PageNow(page);
    StepOn(page, MainForm->TeScrollBar1, 10, before, "information-across");
    StepOn(page, MainForm->TeScrollBar2, 10, before, "information-across-and-down");
    EXPECT_EQ(MainForm->ScrolledPanels[8]->Left(), -50);
    EXPECT_EQ(MainForm->ScrolledPanels[8]->Top(), -50);
    EXPECT_TRUE(Save(MainForm, "information-scrolled-920x690.png"));
    ASSERT_TRUE(ShowPage(MainForm->TS_TSBS));
    ASSERT_TRUE(ShowPage(page));
    EXPECT_TRUE(LooksFreshlyPainted("information-scrolled-and-back"));
    EXPECT_TRUE(MovedWhole(page, before, PixelsOf(page), TPoint{}, "information-scrolled-and-back"));
}

}  // namespace
}  // namespace tarvel
