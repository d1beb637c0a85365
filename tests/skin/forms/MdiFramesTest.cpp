// An MDI main form with the full frame and a skinned menu bar, holding
// children with the MDI child frame, classic or drawn by the flat theme.

#include <map>

#include "FrameFixture.h"
#include "platform/classlib/ExtCtrls.h"
#include "platform/classlib/WindowScrollBars.h"
#include "skin/core/te_controls_scrollbar.h"
#include "skin/core/te_theme_manager.h"
#include "skin/forms/te_forms_mdichild.h"
#include "skin/forms/te_forms_menubar.h"
#include "tests/skin/core/SkinControlFixture.h"

namespace tarvel::testing {
namespace {

class MdiFramesTest : public FrameTest {
protected:
    void TearDown() override {
        for (TForm* c : children_)
            if (Alive(c)) delete c;
        form_ = parent_;
        FrameTest::TearDown();
    }

    bool Alive(TForm* f) {
        for (int i = 0; i < ::tarvel::Screen->FormCount(); ++i)
            if (::tarvel::Screen->Forms(i) == f) return true;
        return false;
    }

    void MakeParent(bool themed) {
        Application->CreateForm(parent_);
        parent_->SetFormStyle(fsMDIForm);
        parent_->SetCaption("Battery modules");
        parent_->SetColor(clTeal);
        {
            TLoadingScope scope(parent_);
            if (themed) {
                link_ = new TTeThemeLink(parent_);
                link_->SetThemeBuilding("Flat");
                auto* f = new TTeForm(parent_);
                f->SetThemeLink(link_);
                frame_ = f;
            } else {
                frame_ = new TTeDefaultForm(parent_);
                frame_->SetActive(true);
            }
            bar_ = new TTeMenuBar(parent_);
            bar_->SetAlign(alTop);
            bar_->SetParent(parent_);
            auto* file = new TTeItem(parent_);
            file->SetCaption(u"&File");
            bar_->Items()->Add(file);
            window_ = new TTeItem(parent_);
            window_->SetCaption(u"&Window");
            bar_->Items()->Add(window_);
            auto* cascade = new TTeItem(parent_);
            cascade->SetCaption(u"&Cascade");
            window_->Add(cascade);
            frame_->SetMenuBar(bar_);
            frame_->SetWindowMenu(window_);
            frame_->OnCreate = onCreate_;
            scope.Finish();
        }
        parent_->SetBounds(40, 40, 700, 520);
        parent_->Show();
        ui_.RunUntilIdle();
    }

    // A child loaded in `state`, with its frame, placed but not shown yet.
    template <class Frame = TTeCustomMDIChild>
    TForm* NewChild(const char* caption, TRect bounds, Frame** frame = nullptr,
                    TWindowState state = wsNormal) {
        auto* f = new TForm(Application);
        f->SetFormStyle(fsMDIChild);
        f->SetCaption(caption);
        f->SetColor(clWhite);
        f->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
        Frame* made = nullptr;
        {
            TLoadingScope scope(f);
            f->SetWindowState(state);
            made = new Frame(f);
            if constexpr (std::is_same_v<Frame, TTeMDIChild>) made->SetThemeLink(link_);
            made->SetActive(true);
            scope.Finish();
        }
        f->SetBounds(bounds.left, bounds.top, bounds.Width(), bounds.Height());
        children_.push_back(f);
        if (frame) *frame = made;
        return f;
    }
    // The frame on a shown form of its own, no MDI child.
    template <class Frame>
    Frame* OnPlainForm() {
        auto* f = new TForm(Application);
        children_.push_back(f);
        Frame* frame = nullptr;
        {
            TLoadingScope scope(f);
            frame = new Frame(f);
            if constexpr (std::is_same_v<Frame, TTeMDIChild>) frame->SetThemeLink(link_);
            frame->SetActive(true);
            scope.Finish();
        }
        f->SetBounds(100, 100, 260, 180);
        f->Show();
        ui_.RunUntilIdle();
        return frame;
    }
    template <class Frame = TTeCustomMDIChild>
    TForm* MakeChild(const char* caption, TRect bounds, Frame** frame = nullptr) {
        TForm* f = NewChild(caption, bounds, frame);
        f->Show();
        ui_.RunUntilIdle();
        return f;
    }

    // Every close asked of `f` is counted and refused.
    static void RefuseCloses(TForm* f, int& closes) {
        f->OnClose = [&closes](TObject*, TCloseAction& action) {
            ++closes;
            action = caNone;
        };
    }
    TPoint ScreenOf(TForm* f, TPoint window) {
        const TRect r = WindowRect(f->Handle());
        return TPoint{r.left + window.x, r.top + window.y};
    }
    void Click(TPoint screen) {
        ui_.Backend().MouseMove(screen);
        ui_.Backend().MouseDown(screen);
        ui_.Backend().MouseUp(screen);
        ui_.RunUntilIdle();
    }
    TRect InClient(TForm* f) {
        TRect r = WindowRect(f->Handle());
        MapWindowPoints(nullptr, parent_->ClientHandle(), r);
        return r;
    }
    bool MDIItemsShown() {
        return bar_->MDISysItem->Visible() && bar_->MDIMinimizeButton->Visible() &&
               bar_->MDIRestoreButton->Visible() && bar_->MDICloseButton->Visible();
    }

    TForm* parent_ = nullptr;
    TTeDefaultForm* frame_ = nullptr;
    TNotifyEvent onCreate_;  // the parent frame's, given while its form data are read
    TTeThemeLink* link_ = nullptr;
    TTeMenuBar* bar_ = nullptr;
    TTeItem* window_ = nullptr;
    std::vector<TForm*> children_;
};

TEST_F(MdiFramesTest, ChildrenAreFramedActivatedMovedAndSizedInsideTheClient) {
    MakeParent(false);
    TTeCustomMDIChild* fa = nullptr;
    TForm* a = MakeChild("Module &A", ::tarvel::Bounds(10, 10, 260, 180), &fa);
    TForm* b = MakeChild("Module B", ::tarvel::Bounds(120, 60, 260, 180));
    EXPECT_EQ(GetParent(a->Handle()), parent_->ClientHandle());
    EXPECT_EQ(parent_->ActiveMDIChild(), b);
    EXPECT_FALSE(fa->FrameActive());
    // The frame declares its size: the client is what it leaves.
    const TRect cb = fa->GetClientBounds();
    EXPECT_EQ(a->ClientWidth(), cb.Width());
    EXPECT_EQ(a->ClientHeight(), cb.Height());
    EXPECT_GT(cb.top, cb.left);

    // A press on a's caption activates it; a drag moves it in the client.
    const TPoint caption = ScreenOf(a, TPoint{60, cb.top / 2 + 1});
    ASSERT_EQ(SendMessage(a->Handle(), WM_NCHITTEST, 0, PointToLParam(caption)), HTCAPTION);
    ui_.Backend().MouseMove(caption);
    ui_.Backend().MouseDown(caption);
    ui_.Backend().MouseMove(TPoint{caption.x + 40, caption.y + 30});
    ui_.Backend().MouseUp(TPoint{caption.x + 40, caption.y + 30});
    ui_.RunUntilIdle();
    EXPECT_EQ(parent_->ActiveMDIChild(), a);
    EXPECT_TRUE(fa->FrameActive());
    EXPECT_EQ(InClient(a), ::tarvel::Bounds(50, 40, 260, 180));

    // The bottom-right corner sizes it.
    const TPoint corner = ScreenOf(a, TPoint{258, 178});
    ASSERT_EQ(SendMessage(a->Handle(), WM_NCHITTEST, 0, PointToLParam(corner)), HTBOTTOMRIGHT);
    ui_.Backend().MouseMove(corner);
    ui_.Backend().MouseDown(corner);
    ui_.Backend().MouseMove(TPoint{corner.x + 50, corner.y + 20});
    ui_.Backend().MouseUp(TPoint{corner.x + 50, corner.y + 20});
    ui_.RunUntilIdle();
    EXPECT_EQ(InClient(a), ::tarvel::Bounds(50, 40, 310, 200));
    EXPECT_EQ(a->ClientWidth(), fa->GetClientBounds().Width());
}

// A press of either button on a child's frame shuts a dropped combo list
// first, the right one on a child not yet active as well.
TEST_F(MdiFramesTest, APressOnAChildsFrameClosesADroppedComboList) {
    MakeParent(false);
    TTeCustomMDIChild* fa = nullptr;
    TForm* a = MakeChild("Module A", ::tarvel::Bounds(10, 10, 260, 180), &fa);
    MakeChild("Module B", ::tarvel::Bounds(120, 60, 260, 180));
    ASSERT_FALSE(fa->FrameActive());
    const TPoint caption = ScreenOf(a, TPoint{60, fa->GetClientBounds().top / 2 + 1});
    const TPoint inside = ScreenOf(a, TPoint{60, 100});
    for (MouseButton button : {MouseButton::Right, MouseButton::Left}) {
        TDroppedComboList list;
        ui_.Backend().MouseMove(caption);
        ui_.Backend().MouseDown(caption, button);
        // Released in the client: a right release on the caption opens the
        // system menu.
        ui_.Backend().MouseMove(inside);
        ui_.Backend().MouseUp(inside, button);
        ui_.RunUntilIdle();
        EXPECT_EQ(list.closedBy, (std::vector<TObject*>{fa})) << int(button);
        ui_.AdvanceClock(1000);
    }
}

// A child paints its frame and client into a foreign DC at an offset, with
// the frame's active look whether or not the child is active.
TEST_F(MdiFramesTest, AChildPaintsItsFrameAndClientIntoABitmapLookingActive) {
    MakeParent(false);
    TTeCustomMDIChild* fa = nullptr;
    TTeCustomMDIChild* fb = nullptr;
    TForm* a = MakeChild("Module A", ::tarvel::Bounds(10, 10, 260, 180), &fa);
    TForm* b = MakeChild("Module B", ::tarvel::Bounds(120, 60, 260, 180), &fb);
    ASSERT_FALSE(fa->FrameActive());
    ASSERT_TRUE(fb->FrameActive());
    EXPECT_EQ(SendMessage(a->Handle(), CM_PAINTTOBITMAP, 0, 0), 0);

    const TRect cb = fa->GetClientBounds();
    const TPoint offset{5, 7};
    const WPARAM at = static_cast<WPARAM>(offset.x) | (static_cast<WPARAM>(offset.y) << 16);
    auto paint = [&](TForm* f, TBitmap& bitmap) {
        bitmap.SetSize(280, 200);
        FillRect(*bitmap.Canvas(), TRect{0, 0, 280, 200}, clBlack);
        return SendMessage(f->Handle(), CM_PAINTTOBITMAP, at,
                           static_cast<LPARAM>(bitmap.Canvas()->Handle().Value()));
    };
    TBitmap ofA, ofB;
    ASSERT_EQ(paint(a, ofA), 1);
    ASSERT_EQ(paint(b, ofB), 1);
    EXPECT_FALSE(fa->FrameActive());  // the active look lasts the painting only

    // The client where the frame leaves it, in the form's colour.
    const TPoint client{offset.x + cb.left + 40, offset.y + cb.top + 40};
    EXPECT_EQ(ofA.Canvas()->Pixels(client.x, client.y), ColorToRGB(clWhite));
    // Left of the offset and below the window nothing is painted.
    EXPECT_EQ(ofA.Canvas()->Pixels(offset.x - 1, offset.y + 20), ColorToRGB(clBlack));
    EXPECT_EQ(ofA.Canvas()->Pixels(offset.x + 20, offset.y + 180), ColorToRGB(clBlack));
    // The caption looks as the active child's does, not as a's on the screen.
    const TPoint caption{offset.x + 200, offset.y + cb.top / 2};
    EXPECT_NE(ofA.Canvas()->Pixels(caption.x, caption.y), ColorToRGB(clBlack));
    EXPECT_EQ(ofA.Canvas()->Pixels(caption.x, caption.y), ofB.Canvas()->Pixels(caption.x, caption.y));
    EXPECT_NE(PixelAt(ui_, ScreenOf(a, TPoint{200, cb.top / 2})) & 0xFFFFFF,
              ColorToRGB(ofA.Canvas()->Pixels(caption.x, caption.y)) & 0xFFFFFF);
}

// Switched off and on, at run time as on a designed form, the window gives
// the frame up and takes it on again at once.
TEST_F(MdiFramesTest, SwitchedOffAndOnTheChildIsReframedAtOnce) {
    MakeParent(true);
    for (const bool designing : {false, true}) {
        SCOPED_TRACE(designing ? "designing" : "at run time");
        TTeMDIChild* fa = nullptr;
        TForm* a = MakeChild<TTeMDIChild>("Module A", ::tarvel::Bounds(10, 10, 260, 180), &fa);
        const TPoint caption = ScreenOf(a, TPoint{60, fa->GetClientBounds().top / 2});
        const uint32_t framed = PixelAt(ui_, caption);
        fa->SetDesigning(designing);
        fa->SetActive(false);
        ui_.RunUntilIdle();
        EXPECT_NE(PixelAt(ui_, caption), framed) << "the window system's own caption";
        fa->SetActive(true);
        ui_.RunUntilIdle();
        EXPECT_EQ(PixelAt(ui_, caption), framed);
        delete a;
        ui_.RunUntilIdle();
    }
}

// A right-to-left child's classic caption reads and aligns as the full
// frame's does: from the right, clear of the caption buttons.
TEST_F(MdiFramesTest, ARightToLeftChildsClassicCaptionReadsAndAlignsFromTheRight) {
    MakeParent(false);
    TTeCustomMDIChild* fa = nullptr;
    TForm* a = MakeChild("", ::tarvel::Bounds(10, 10, 300, 180), &fa);
    int firstButton = fa->GetWidth();
    for (const TTeBorderIcon icon : {kbiClose, kbiMinimize, kbiMaximize})
        firstButton = std::min(firstButton, static_cast<int>(fa->GetCaptionButtonRect(icon).left));
    auto band = [&](TBiDiMode mode, const std::string& caption) {
        a->SetBiDiMode(mode);
        a->SetCaption(caption);
        fa->InvalidateNow();
        ui_.RunUntilIdle();
        return WindowTopRows(ui_, a->Handle(), fa->GetClientBounds().top);
    };
    ExpectCaptionReadsAndAlignsFromTheRight(band, fa->GetWidth(), firstButton);
}

// A tool window's caption is shortened as the full frame's: to the band
// less two small captions, whatever buttons its icons would give.
TEST_F(MdiFramesTest, AToolWindowChildsCaptionIsShortenedAsTheFullFramesToolWindow) {
    MakeParent(false);
    TTeCustomMDIChild* fa = nullptr;
    TForm* a = MakeChild("", ::tarvel::Bounds(10, 10, 300, 180), &fa);
    fa->SetBorderStyle(kbsToolWindow);
    fa->SetBorderIcons(TTeBorderIcons{kbiClose, kbiMinimize, kbiMaximize, kbiHelp});
    const TRect cb = fa->GetClientBounds();
    auto band = [&](const char* caption) {
        a->SetCaption(caption);
        fa->InvalidateNow();
        ui_.RunUntilIdle();
        return WindowTopRows(ui_, a->Handle(), cb.top);
    };
    const std::pair<int, int> text =
        ChangedColumns(band(""), band("Cell voltages and temperatures of every module"), fa->GetWidth());
    ASSERT_GE(text.second, 0);
    const int room = fa->GetWidth() - cb.left - 2 * DefaultToolCaptionHeight;
    EXPECT_LT(text.second - text.first, room) << room;
    EXPECT_GT(text.second - text.first, room - 2 * DefaultButtonHeight)
        << "the shortened text nearly fills its room";
}

TEST_F(MdiFramesTest, TheFrameHasTakenTheClientOverWhenItsOnCreateRuns) {
    bool created = false;
    bool edgeless = false;
    onCreate_ = [&](TObject*) {
        created = true;
        const HWND client = parent_->ClientHandle();
        edgeless = client && !(GetWindowLong(client, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    };
    MakeParent(false);
    EXPECT_TRUE(created);
    EXPECT_TRUE(edgeless) << "the client has its window and has lost its sunken edge to the frame";
}

TEST_F(MdiFramesTest, AMaximizedChildPutsItsButtonsInTheParentsMenuBar) {
    MakeParent(true);
    TTeCustomMDIChild* fa = nullptr;
    TForm* a = MakeChild("Module A", ::tarvel::Bounds(10, 10, 260, 180), &fa);
    TForm* b = MakeChild("Module B", ::tarvel::Bounds(120, 60, 260, 180));
    ASSERT_NE(bar_->MDISysItem, nullptr);
    EXPECT_FALSE(MDIItemsShown());

    // The maximize button of b's caption.
    TTeCustomMDIChild* fb = GetParentQvMDIChild(b);
    Click(ScreenOf(b, Centre(fb->GetCaptionButtonRect(kbiMaximize))));
    EXPECT_EQ(b->WindowState(), wsMaximized);
    EXPECT_TRUE(MDIItemsShown());
    EXPECT_EQ(bar_->MDIChild, b);
    // The frame steps aside: the client fills the MDI client.
    EXPECT_EQ(b->ClientRect(), ClientRect(parent_->ClientHandle()));
    // The buttons sit at the bar's right end.
    EXPECT_EQ(bar_->MDICloseButton->ItemRect.right, bar_->GetViewRect().left + bar_->Width());

    // Activating a carries the maximized state over; the bar follows.
    parent_->Next();
    ui_.RunUntilIdle();
    EXPECT_EQ(parent_->ActiveMDIChild(), a);
    EXPECT_EQ(a->WindowState(), wsMaximized);
    EXPECT_EQ(bar_->MDIChild, a);

    // The bar's restore button restores it and takes the items away.
    bar_->DoMDIItemClick(bar_->MDIRestoreButton);
    ui_.RunUntilIdle();
    EXPECT_EQ(a->WindowState(), wsNormal);
    EXPECT_FALSE(MDIItemsShown());
    EXPECT_EQ(InClient(a), ::tarvel::Bounds(10, 10, 260, 180));
    EXPECT_GT(fa->GetClientBounds().top, 0);

    // Maximized again and closed from the bar: the items go with it.
    a->SetWindowState(wsMaximized);
    ui_.RunUntilIdle();
    EXPECT_TRUE(MDIItemsShown());
    bar_->DoMDIItemClick(bar_->MDICloseButton);
    ui_.RunUntilIdle();
    EXPECT_FALSE(Alive(a));
    EXPECT_EQ(parent_->MDIChildCount(), 1);
    // The next child takes the maximized state and its buttons show.
    EXPECT_EQ(b->WindowState(), wsMaximized);
    EXPECT_EQ(bar_->MDIChild, b);
    b->Close();
    ui_.RunUntilIdle();
    EXPECT_EQ(parent_->MDIChildCount(), 0);
    EXPECT_FALSE(MDIItemsShown());
}

TEST_F(MdiFramesTest, TheChildSystemMenuIsRefilledNotPiledUp) {
    MakeParent(false);
    TTeCustomMDIChild* fa = nullptr;
    TForm* a = MakeChild("Module A", ::tarvel::Bounds(10, 10, 260, 180), &fa);
    TForm* b = MakeChild("Module B", ::tarvel::Bounds(40, 40, 260, 180));
    fa->BuildSysMenu();
    const int components = a->ComponentCount() + fa->ComponentCount();
    fa->BuildSysMenu();
    fa->BuildSysMenu();
    EXPECT_EQ(a->ComponentCount() + fa->ComponentCount(), components);
    ASSERT_EQ(fa->SystemMenu()->Count(), 7);
    std::vector<std::u16string> captions;
    for (int i = 0; i < 7; ++i) captions.push_back(fa->SystemMenu()->GetItem(i)->Caption());
    EXPECT_EQ(captions, (std::vector<std::u16string>{u"&Restore", u"Mi&nimize", u"Ma&ximize", u"-", u"&Close",
                                                     u"-", u"&Next"}));
    EXPECT_FALSE(fa->SystemMenu()->GetItem(0)->Enabled());  // a normal child has nothing to restore

    // "&Next" activates the next child, "&Close" closes this one.
    EXPECT_EQ(parent_->ActiveMDIChild(), b);
    fa->SystemMenu()->GetItem(6)->OnClick(fa->SystemMenu()->GetItem(6));
    ui_.RunUntilIdle();
    EXPECT_EQ(parent_->ActiveMDIChild(), a);
    fa->SystemMenu()->GetItem(4)->OnClick(fa->SystemMenu()->GetItem(4));
    ui_.RunUntilIdle();
    EXPECT_FALSE(Alive(a));
    EXPECT_EQ(parent_->ActiveMDIChild(), b);
}

TEST_F(MdiFramesTest, TheWindowMenuListsTheChildrenOnceAndActivatesThem) {
    MakeParent(false);
    TForm* a = MakeChild("Module A", ::tarvel::Bounds(10, 10, 260, 180));
    MakeChild("Module B", ::tarvel::Bounds(40, 40, 260, 180));
    frame_->UpdateWindowMenu();
    frame_->UpdateWindowMenu();  // opened twice: no duplicates
    ASSERT_EQ(window_->Count(), 4);
    EXPECT_EQ(window_->GetItem(0)->Caption(), u"&Cascade");
    EXPECT_EQ(window_->GetItem(1)->Caption(), u"-");
    EXPECT_EQ(window_->GetItem(2)->Caption(), u"Module A");
    EXPECT_EQ(window_->GetItem(3)->Caption(), u"Module B");
    EXPECT_TRUE(window_->GetItem(3)->Checked());
    EXPECT_FALSE(window_->GetItem(2)->Checked());
    frame_->DoWindowItemClick(window_->GetItem(2));
    EXPECT_EQ(parent_->ActiveMDIChild(), a);
    EXPECT_TRUE(window_->GetItem(2)->Checked());
    EXPECT_FALSE(window_->GetItem(3)->Checked());
}

TEST_F(MdiFramesTest, AFreedWindowMenuIsForgottenAndItsParentHandsNothingOn) {
    MakeParent(false);
    MakeChild("Module A", ::tarvel::Bounds(10, 10, 260, 180));
    TTeItem* root = bar_->Items();
    const int count = root->Count();
    // Owned with the frame by the form, or by no one: either way the frame hears of it.
    for (TComponent* owner : {static_cast<TComponent*>(parent_), static_cast<TComponent*>(nullptr)}) {
        SCOPED_TRACE(owner ? "owned by the form" : "owned by no one");
        auto* item = new TTeItem(owner);
        item->SetCaption(u"&Windows");
        root->Add(item);
        frame_->SetWindowMenu(item);
        delete item;
        EXPECT_EQ(frame_->WindowMenu(), nullptr);
        EXPECT_FALSE(root->OnBeforeDropDown);
        EXPECT_EQ(root->Count(), count);
    }
}

// The frame and its window menu go in any order, and so may the menu the
// window menu hangs in, also alone (the window menu taken out of it first);
// after both, dropping down whatever is left runs nothing of the freed frame,
// and the frame touches no freed item.
TEST_F(MdiFramesTest, FreedInAnyOrderTheFrameLeavesNoHandlerOnAnyItem) {
    enum class First { WindowMenu, Frame, ItsMenu, ItsMenuAlone };
    for (First first : {First::WindowMenu, First::Frame, First::ItsMenu, First::ItsMenuAlone}) {
        SCOPED_TRACE(first == First::WindowMenu ? "the window menu first"
                     : first == First::Frame    ? "the frame first"
                     : first == First::ItsMenu  ? "the menu it hangs in first"
                                                : "the menu it hung in alone first");
        auto* form = new TForm(Application);
        TTeDefaultForm* frame = nullptr;
        {
            TLoadingScope scope(form);
            frame = new TTeDefaultForm(form);
            frame->SetActive(true);
            scope.Finish();
        }
        auto* root = new TTeItem(nullptr);
        auto* window = new TTeItem(nullptr);
        window->SetCaption(u"&Window");
        root->Add(window);
        frame->SetWindowMenu(window);
        switch (first) {
            case First::WindowMenu:
                delete window;
                EXPECT_FALSE(root->OnBeforeDropDown);
                delete form;
                break;
            case First::Frame:
                delete form;
                delete window;
                break;
            case First::ItsMenu:
                delete root;
                root = nullptr;
                delete form;
                break;
            case First::ItsMenuAlone:
                root->Remove(window);
                delete root;
                root = nullptr;
                delete form;
                delete window;
                break;
        }
        // What the menu bar runs before it drops the menu down.
        if (root && root->OnBeforeDropDown) root->OnBeforeDropDown(root);
        EXPECT_FALSE(root && root->OnBeforeDropDown);
        delete root;
    }
}

TEST_F(MdiFramesTest, AFreedFrameLeavesNoHandlerOnTheWindowMenu) {
    MakeParent(false);
    MakeChild("Module A", ::tarvel::Bounds(10, 10, 260, 180));
    delete frame_;
    frame_ = nullptr;
    EXPECT_FALSE(window_->OnBeforeDropDown);
    EXPECT_FALSE(bar_->Items()->OnBeforeDropDown);
}

TEST_F(MdiFramesTest, MenuBarsOffAnMdiFormHaveNoMdiItems) {
    TTeDefaultForm* frame = MakeForm(false);
    auto* bar = new TTeMenuBar(form_);
    bar->SetParent(form_);
    {
        TLoadingScope scope(bar);
        scope.Finish();
    }
    EXPECT_EQ(bar->MDISysItem, nullptr);
    const int count = bar->Items()->Count();
    bar->ShowMDIItems(form_);
    bar->HideMDIItems();
    bar->DoMDIItemClick(bar->Items());
    EXPECT_EQ(bar->Items()->Count(), count);
    EXPECT_NE(frame, nullptr);
}

// The frame draws what lies around the children: a sunken edge given to
// the client later is refused as the style changes; other bits go through.
TEST_F(MdiFramesTest, TheClientRefusesASunkenEdgeGivenLater) {
    MakeParent(false);
    HWND client = parent_->ClientHandle();
    const LONG_PTR ex = GetWindowLong(client, GWL_EXSTYLE);
    ASSERT_EQ(ex & WS_EX_CLIENTEDGE, 0);
    SetWindowLong(client, GWL_EXSTYLE, ex | WS_EX_CLIENTEDGE | WS_EX_NOPARENTNOTIFY);
    EXPECT_EQ(GetWindowLong(client, GWL_EXSTYLE), ex | WS_EX_NOPARENTNOTIFY);
}

TEST_F(MdiFramesTest, ChildrenPastTheClientBringSkinnedBarsAndAGripThatWork) {
    MakeParent(true);
    HWND client = parent_->ClientHandle();
    TForm* a = MakeChild("Module A", ::tarvel::Bounds(10, 10, 260, 180));
    EXPECT_TRUE(frame_->MDIGripperRect().IsEmpty());
    for (int bar : {SB_VERT, SB_HORZ})
        EXPECT_FALSE(frame_->MDIScrollHost(bar) && frame_->MDIScrollHost(bar)->Visible());

    // Past the right and the bottom edge: both bars, laid over the client's own.
    TForm* b = MakeChild("Module B", ::tarvel::Bounds(560, 380, 260, 180));
    ui_.RunUntilIdle();
    for (int bar : {SB_VERT, SB_HORZ}) {
        SCROLLBARINFO info;
        ASSERT_TRUE(GetScrollBarInfo(client, bar == SB_VERT ? OBJID_VSCROLL : OBJID_HSCROLL, info));
        TWinControl* host = frame_->MDIScrollHost(bar);
        ASSERT_TRUE(host && host->Visible());
        EXPECT_EQ(WindowRect(host->Handle()), info.rcScrollBar);
        SCROLLINFO si;
        GetScrollInfo(client, bar, si);
        EXPECT_EQ(frame_->MDIScrollBar(bar)->Max(), si.nMax);
        EXPECT_EQ(frame_->MDIScrollBar(bar)->PageSize(), static_cast<int>(si.nPage));
    }
    const int size = GetSystemMetrics(SM_CXVSCROLL);
    const TRect area = ClientRect(client);
    EXPECT_EQ(frame_->MDIGripperRect(), ::tarvel::Bounds(area.right, area.bottom, size, size));

    // The skinned bar's down arrow scrolls the children up.
    const TRect vert = WindowRect(frame_->MDIScrollHost(SB_VERT)->Handle());
    Click(TPoint{vert.left + size / 2, vert.bottom - 3});
    const int line = GetSystemMetrics(SM_CYHSCROLL);
    EXPECT_EQ(InClient(a).top, 10 - line);
    EXPECT_EQ(InClient(b).top, 380 - line);
    SCROLLINFO si;
    GetScrollInfo(client, SB_VERT, si);
    EXPECT_EQ(frame_->MDIScrollBar(SB_VERT)->Min(), si.nMin);

    // A drag on the grip sizes the parent form.
    const TRect grip = frame_->GetGripperRect();
    const TRect pw = WindowRect(parent_->Handle());
    EXPECT_EQ(frame_->GetHitTest(grip.left + 2, grip.top + 2), kwhtBottomRight);
    const TPoint on{pw.left + grip.left + 4, pw.top + grip.top + 4};
    ui_.Backend().MouseMove(on);
    ui_.Backend().MouseDown(on);
    ui_.Backend().MouseMove(TPoint{on.x + 60, on.y + 40});
    ui_.Backend().MouseUp(TPoint{on.x + 60, on.y + 40});
    ui_.RunUntilIdle();
    EXPECT_EQ(parent_->Width(), 760);
    EXPECT_EQ(parent_->Height(), 560);

    // Everything inside again: the bars and the grip go.
    a->SetBounds(10, 10, 200, 150);
    b->SetBounds(100, 100, 200, 150);
    ui_.RunUntilIdle();
    EXPECT_FALSE(frame_->MDIScrollHost(SB_VERT)->Visible());
    EXPECT_FALSE(frame_->MDIScrollHost(SB_HORZ)->Visible());
    EXPECT_TRUE(frame_->MDIGripperRect().IsEmpty());
}

TEST_F(MdiFramesTest, EveryBufferModePaintsTheSameFrameAndClient) {
    MakeParent(false);
    TTeCustomMDIChild* fa = nullptr;
    TForm* a = MakeChild("Module A", ::tarvel::Bounds(10, 10, 260, 180), &fa);
    auto shot = [&] {
        fa->InvalidateNow();
        ui_.RunUntilIdle();
        std::shared_ptr<const Surface> all = ui_.Backend().WindowPixels(parent_->Handle());
        const TRect pw = WindowRect(parent_->Handle()), aw = WindowRect(a->Handle());
        std::vector<uint32_t> px;
        for (int y = 0; y < aw.Height(); y += 3)
            for (int x = 0; x < aw.Width(); x += 3)
                px.push_back(all->Pixel(aw.left - pw.left + x, aw.top - pw.top + y) & 0xFFFFFF);
        return px;
    };
    // What a transparent control on the child shows behind it.
    auto* panel = new TPanel(a);
    panel->SetParent(a);
    panel->SetBounds(10, 10, 40, 30);
    auto behind = [&] {
        TBitmap b;
        b.SetSize(40, 30);
        DrawControlBackground(panel, *b.Canvas());
        return static_cast<COLORREF>(b.Canvas()->Pixels(5, 5));
    };
    const std::vector<uint32_t> plain = shot();
    const COLORREF plainBehind = behind();
    for (TTeFormPerformance mode : {qvfpSharedBuffer, qvfpPersistentBuffer, qvfpDoubleBuffer}) {
        SCOPED_TRACE(static_cast<int>(mode));
        fa->SetPerformance(mode);
        EXPECT_EQ(shot(), plain);
        EXPECT_EQ(behind(), plainBehind);
        // The persistent buffer is made on first use and kept.
        EXPECT_EQ(fa->Buffer() != nullptr, mode != qvfpSharedBuffer);
    }
    fa->SetPerformance(qvfpPersistentBuffer);
    a->SetBounds(10, 10, 300, 200);
    ui_.RunUntilIdle();
    ASSERT_NE(fa->Buffer(), nullptr);
    EXPECT_EQ(fa->Buffer()->Width(), 300);
    EXPECT_EQ(fa->Buffer()->Height(), 200);
}

TEST_F(MdiFramesTest, ACaptionTextChangedBehindTheFrameRepaintsItAndKeepsTheAnswer) {
    MakeParent(false);
    TTeCustomMDIChild* fa = nullptr;
    TForm* a = MakeChild("Module A", ::tarvel::Bounds(10, 10, 260, 180), &fa);
    MSG msg;
    auto repaintQueued = [&] {
        bool queued = false;
        while (PeekMessage(&msg, a->Handle(), FM_UPDATENCAREA, FM_UPDATENCAREA, PM_REMOVE))
            queued |= msg.wParam == kCaptionChanged;
        return queued;
    };
    GetWindowText(a->Handle());
    repaintQueued();
    // The frame sees a text set through the form: reading it asks for nothing.
    a->SetCaption("Module B");
    EXPECT_EQ(GetWindowText(a->Handle()), "Module B");
    EXPECT_FALSE(repaintQueued());
    // A text set while the frame was off is found when it is read; the
    // reader still gets the whole text.
    fa->SetActive(false);
    a->SetCaption("Module C");
    fa->SetActive(true);
    EXPECT_EQ(GetWindowText(a->Handle()), "Module C");
    EXPECT_TRUE(repaintQueued());
    EXPECT_EQ(GetWindowText(a->Handle()), "Module C");
    EXPECT_FALSE(repaintQueued());
}

TEST_F(MdiFramesTest, TheStateRectanglesFollowTheFramesCaption) {
    MakeParent(true);
    TTeCustomMDIChild* plain = nullptr;
    TTeMDIChild* themed = nullptr;
    TForm* a = MakeChild("Module A", ::tarvel::Bounds(10, 10, 260, 180), &plain);
    MakeChild<TTeMDIChild>("Module B", ::tarvel::Bounds(40, 40, 240, 170), &themed);
    MONITORINFO info;
    GetMonitorInfo(MonitorFromWindow(a->Handle(), MONITOR_DEFAULTTONEAREST), &info);
    const TRect work = info.rcWork;
    for (TTeCustomMDIChild* f : {plain, static_cast<TTeCustomMDIChild*>(themed)}) {
        const int caption = f->GetHeight() - f->GetClientBounds().Height();
        ASSERT_GT(caption, 0);
        EXPECT_EQ(f->GetMinimizedRect(), (TRect{work.left, work.bottom - caption,
                                                work.left + GetSystemMetrics(SM_CXMINIMIZED), work.bottom}));
        TForm* form = dynamic_cast<TForm*>(f->GetForm());
        EXPECT_EQ(f->GetRollupRect(), ::tarvel::Bounds(form->Left(), form->Top(), f->GetWidth(), caption));
        const TRect client = ClientRect(parent_->ClientHandle());
        EXPECT_EQ(f->GetMaxTrackSize(), (TSize{client.Width(), client.Height()}));
    }
}

TEST_F(MdiFramesTest, TheChildLaysItsButtonsOutAsTheFullFrameButKeepsNoTraySlot) {
    MakeParent(false);
    TTeCustomMDIChild* fa = nullptr;
    MakeChild("Module A", ::tarvel::Bounds(10, 10, 300, 180), &fa);
    // The caption band runs from below the top border to the client's top;
    // a button is (h - 2) x (h - 4), two pixels below the band's top, and
    // the buttons stand right to left from two pixels inside the band's end.
    const int border = GetSystemMetrics(SM_CXFRAME);
    const int right = fa->GetWidth() - border;
    const int h = GetSystemMetrics(SM_CYCAPTION) - 1;
    const int w = h - 2;
    ASSERT_EQ(fa->GetClientBounds().top, border + GetSystemMetrics(SM_CYCAPTION));
    struct Case {
        TTeBorderIcons icons;
        TTeBorderIcon icon;
        int left;  // from the band's right end; 0: no button
    } cases[] = {
        // close, 2, maximize, minimize
        {{kbiClose, kbiMinimize, kbiMaximize}, kbiMinimize, 3 * w + 4},
        // ... then 2 more before the roll-up slot
        {{kbiClose, kbiMinimize, kbiMaximize, kbiRollup}, kbiRollup, 4 * w + 6},
        // close, 2, maximize, 2, roll-up, no tray slot, 2, help
        {{kbiClose, kbiMaximize, kbiRollup, kbiTray, kbiHelp}, kbiHelp, 4 * w + 8},
        {{kbiClose, kbiTray}, kbiTray, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.icon));
        fa->SetBorderIcons(c.icons);
        const TRect expected =
            c.left == 0 ? NullRect : TRect{right - c.left, border + 3, right - c.left + w, border + h - 1};
        EXPECT_EQ(fa->GetCaptionButtonRect(c.icon), expected);
        if (!expected.IsEmpty()) {
            const TPoint in{expected.left + 2, expected.top + 2};
            const TRect w = WindowRect(fa->GetForm()->Handle());
            const LRESULT code = SendMessage(fa->GetForm()->Handle(), WM_NCHITTEST, 0,
                                             PointToLParam(TPoint{w.left + in.x, w.top + in.y}));
            EXPECT_EQ(code, c.icon == kbiRollup ? HTBORDER : c.icon == kbiHelp ? HTHELP : HTMINBUTTON);
        }
    }
}

TEST_F(MdiFramesTest, TheFlatThemeDrawsTheChildFrameAndTheClientKeepsTheFramesBackground) {
    MakeParent(true);
    TTeMDIChild* fa = nullptr;
    TForm* a = MakeChild<TTeMDIChild>("Module A", ::tarvel::Bounds(10, 10, 260, 180), &fa);
    ASSERT_TRUE(fa->Themed());
    TteTheme* flat = GetThemeLink(link_);
    const TRect cb = flat->WindowGetClientRect(kwscStandard, TRect{0, 0, 260, 180}, "default");
    EXPECT_EQ(fa->GetClientBounds(), cb);
    EXPECT_EQ(a->ClientWidth(), cb.Width());
    ui_.RunUntilIdle();
    // The frame shows the theme's caption, not the classic gradient; the
    // MDI client around the child shows the parent frame's client colour.
    std::shared_ptr<const Surface> shot = ui_.Backend().WindowPixels(parent_->Handle());
    ASSERT_TRUE(shot);
    const TRect pw = WindowRect(parent_->Handle());
    const TRect aw = WindowRect(a->Handle());
    const uint32_t captionPixel =
        shot->Pixel(aw.left - pw.left + 150, aw.top - pw.top + cb.top / 2) & 0xFFFFFF;
    TteBitmap expected;
    expected.SetSize(260, 180);
    {
        TCanvas c;
        c.SetHandle(expected.DC());
        flat->WindowDraw(kwscStandard, c,
                         WindowInfo(TRect{0, 0, 260, 180}, TteWindowDrawStates{kwdsActive}, NullRect,
                                    MDIWindowButtons(fa), u"Module A", false),
                         "default");
        c.SetHandle(HDC{});
    }
    EXPECT_EQ(captionPixel, expected.GetPixel(150, cb.top / 2) & 0xFFFFFF);
    TRect client = WindowRect(parent_->ClientHandle());
    const uint32_t around = shot->Pixel(client.right - pw.left - 20, client.bottom - pw.top - 20) & 0xFFFFFF;
    TteBitmap back;
    back.SetSize(4, 4);
    {
        TCanvas c;
        c.SetHandle(back.DC());
        flat->WindowDrawClient(kwscStandard, c, TRect{0, 0, 4, 4}, "default");
        c.SetHandle(HDC{});
    }
    EXPECT_EQ(around, back.GetPixel(1, 1) & 0xFFFFFF);

    // A transparent control on the child shows the theme's client, not the
    // form's colour.
    ASSERT_NE(PixelToColorRef(around), ColorToColorRef(clWhite));
    auto* panel = new TPanel(a);
    panel->SetParent(a);
    panel->SetBounds(10, 10, 40, 30);
    TBitmap behind;
    behind.SetSize(40, 30);
    DrawControlBackground(panel, *behind.Canvas());
    EXPECT_EQ(static_cast<COLORREF>(behind.Canvas()->Pixels(5, 5)), PixelToColorRef(around));

    // Maximized, the frame is not drawn and the client shows no background.
    a->SetWindowState(wsMaximized);
    ui_.RunUntilIdle();
    EXPECT_EQ(fa->GetClientBounds(), ::tarvel::Bounds(0, 0, a->Width(), a->Height()));
}

// The flat theme, noting each system-menu button it is asked to draw and
// the glyph that came with it.
class TSysButtonTheme : public TTeFlatTheme {
    TARVEL_CLASS(TSysButtonTheme, TTeFlatTheme)

public:
    struct Seen {
        TRect rect;
        TSize size;
        bool transparent = false;
        uint32_t centre = 0, corner = 0;
    };
    std::vector<Seen> seen;
    void WindowDrawButton(TteWindowSubclass s, TCanvas& c, const TteWindowButtonInfo& info,
                          const String& obj) override {
        if (info.ButtonClass == kwbSysMenu) {
            Seen w;
            w.rect = info.Rect;
            if (const TteBitmap* g = info.Bitmap) {
                w.size = TSize{g->Width(), g->Height()};
                w.transparent = g->Transparent;
                w.centre = g->GetPixel(g->Width() / 2, g->Height() / 2) & 0xFFFFFF;
                w.corner = g->GetPixel(0, 0) & 0xFFFFFF;
            }
            seen.push_back(w);
        }
        TTeFlatTheme::WindowDrawButton(s, c, info, obj);
    }
    // The glyph of the menu bar's system item of a maximized child.
    std::vector<uint32_t> barGlyphCentres;
    void MenuDrawItemGlyph(TteMenuSubclass s, TCanvas& c, const TteMenuItemInfo& info,
                           const TteMenuGlyphInfo& glyph, const String& obj) override {
        if (glyph.Glyph == kmgSysMenu && glyph.Bitmap)
            barGlyphCentres.push_back(glyph.Bitmap->GetPixel(8, 8) & 0xFFFFFF);
        TTeFlatTheme::MenuDrawItemGlyph(s, c, info, glyph, obj);
    }
};

TEST_F(MdiFramesTest, TheThemeDrawsTheSystemMenuButtonWithTheWindowsIconAsItsGlyph) {
    MakeParent(true);
    TTeMDIChild* fa = nullptr;
    TForm* a = MakeChild<TTeMDIChild>("Module A", ::tarvel::Bounds(10, 10, 260, 180), &fa);
    HICON icon = MakeGreenSquareIcon();
    SendMessage(a->Handle(), WM_SETICON, 0, static_cast<LPARAM>(icon.Value()));

    TSysButtonTheme theme;
    TFixedLink link(&theme);
    fa->SetThemeLink(&link);
    ASSERT_TRUE(fa->Themed());
    theme.seen.clear();
    fa->UpdateNonClientArea();
    ASSERT_EQ(theme.seen.size(), 1u);
    const TSysButtonTheme::Seen& w = theme.seen[0];
    EXPECT_EQ(w.rect, fa->GetCaptionButtonRect(kbiSystemMenu));
    EXPECT_FALSE(w.rect.IsEmpty());
    EXPECT_EQ(w.size, (TSize{16, 16}));
    EXPECT_TRUE(w.transparent);
    EXPECT_EQ(w.centre, 0x40C040u);
    EXPECT_EQ(w.corner, teKeyColor);

    // Without the icon in BorderIcons the theme is not asked for the button.
    theme.seen.clear();
    fa->SetBorderIcons(TTeBorderIcons{kbiClose, kbiMinimize, kbiMaximize});
    fa->UpdateNonClientArea();
    EXPECT_TRUE(theme.seen.empty());

    // Maximized, the child's icon shows on the system item of the parent's bar.
    bar_->SetThemeLink(&link);
    a->SetWindowState(wsMaximized);
    ui_.RunUntilIdle();
    bar_->Invalidate();
    ui_.RunUntilIdle();
    ASSERT_FALSE(theme.barGlyphCentres.empty());
    EXPECT_EQ(theme.barGlyphCentres.back(), 0x40C040u);
    a->SetWindowState(wsNormal);
    ui_.RunUntilIdle();

    bar_->SetThemeLink(nullptr);
    fa->SetThemeLink(link_);
    SendMessage(a->Handle(), WM_SETICON, 0, 0);
    DestroyIcon(icon);
}

TEST_F(MdiFramesTest, AChildHasItsFrameRecomputedWhenFirstMaximized) {
    MakeParent(false);
    // Frame recomputations of a child: position changes that move and size nothing.
    std::map<TForm*, int> frameChanges;
    auto spy = [&](TForm* f) {
        std::function<void(TMessage&)> previous = f->WindowProc;
        f->WindowProc = [f, previous, &frameChanges](TMessage& m) {
            constexpr UINT only = SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE;
            if (m.Msg == WM_WINDOWPOSCHANGED)
                if (auto* wp = reinterpret_cast<const WINDOWPOS*>(m.LParam); wp && (wp->flags & only) == only)
                    ++frameChanges[f];
            previous(m);
        };
    };
    // Maximized later: the recomputation is posted, to run once the maximize is done.
    TForm* a = MakeChild("Module A", ::tarvel::Bounds(10, 10, 260, 180));
    spy(a);
    a->SetWindowState(wsMaximized);
    EXPECT_EQ(frameChanges[a], 0);
    ui_.RunUntilIdle();
    EXPECT_EQ(frameChanges[a], 1);
    EXPECT_EQ(a->ClientRect(), ClientRect(parent_->ClientHandle()));
    a->SetWindowState(wsNormal);
    ui_.RunUntilIdle();

    // Loaded maximized: the frame is recomputed at once, while it shows.
    TTeCustomMDIChild* fb = nullptr;
    TForm* b = NewChild("Module B", ::tarvel::Bounds(40, 40, 260, 180), &fb, wsMaximized);
    spy(b);
    b->Show();
    EXPECT_GE(frameChanges[b], 1);
    ui_.RunUntilIdle();
    EXPECT_EQ(b->WindowState(), wsMaximized);
    EXPECT_EQ(b->ClientRect(), ClientRect(parent_->ClientHandle()));
    EXPECT_TRUE(MDIItemsShown());
    // The first maximize is behind it: restored, the child gets its region and frame back.
    b->SetWindowState(wsNormal);
    ui_.RunUntilIdle();
    EXPECT_GT(fb->GetClientBounds().top, 0);
    EXPECT_EQ(b->ClientWidth(), fb->GetClientBounds().Width());
}

// The form's own procedure hears `msg` from the frame's window: the wParam
// of each, while the spy lives.
class TFormHears {
public:
    TFormHears(TForm* form, UINT msg) : form_(form), proc_(form->WindowProc) {
        form->WindowProc = [this, msg](TMessage& m) {
            if (m.Msg == msg) heard.push_back(m.WParam);
            proc_(m);
        };
    }
    ~TFormHears() { form_->WindowProc = proc_; }
    TFormHears(const TFormHears&) = delete;
    TFormHears& operator=(const TFormHears&) = delete;
    std::vector<WPARAM> heard;

private:
    TForm* form_;
    std::function<void(TMessage&)> proc_;
};

// A child coming active is the MDI machinery's to finish, and its frame
// shows the active look after; one going inactive the frame answers alone.
TEST_F(MdiFramesTest, AChildComingActiveIsLeftToTheMdiMachineryAndRepaintedAfter) {
    MakeParent(false);
    TTeCustomMDIChild* fa = nullptr;
    TTeCustomMDIChild* fb = nullptr;
    TForm* a = MakeChild("Module A", ::tarvel::Bounds(10, 10, 260, 180), &fa);
    TForm* b = MakeChild("Module B", ::tarvel::Bounds(120, 60, 260, 180), &fb);
    const TPoint caption{200, fa->GetClientBounds().top / 2};
    const uint32_t active = PixelAt(ui_, ScreenOf(b, caption));
    ASSERT_NE(PixelAt(ui_, ScreenOf(a, caption)), active);
    TFormHears hearsA(a, WM_NCACTIVATE), hearsB(b, WM_NCACTIVATE);
    SendMessage(parent_->ClientHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a->Handle()), 0);
    ui_.RunUntilIdle();
    EXPECT_EQ(hearsA.heard, std::vector<WPARAM>{1});
    EXPECT_TRUE(hearsB.heard.empty());
    EXPECT_TRUE(fa->FrameActive());
    EXPECT_FALSE(fb->FrameActive());
    EXPECT_EQ(PixelAt(ui_, ScreenOf(a, caption)), active);
    EXPECT_NE(PixelAt(ui_, ScreenOf(b, caption)), active);
    EXPECT_EQ(SendMessage(b->Handle(), WM_NCACTIVATE, 0, 0), 1);
}

// A frame change on its way repaints the child's frame; any other change
// of place leaves it as it is.
TEST_F(MdiFramesTest, AFrameChangeOnItsWayRepaintsTheChildsFrame) {
    MakeParent(false);
    TTeCustomMDIChild* fa = nullptr;
    TForm* a = MakeChild("Module A", ::tarvel::Bounds(10, 10, 260, 180), &fa);
    const TPoint caption = ScreenOf(a, TPoint{200, fa->GetClientBounds().top / 2});
    const uint32_t drawn = PixelAt(ui_, caption);
    HDC dc = GetWindowDC(a->Handle());
    FillRect(dc, 0, 0, 260, fa->GetClientBounds().top, clFuchsia);
    ReleaseDC(a->Handle(), dc);
    ui_.RunUntilIdle();
    ASSERT_EQ(PixelAt(ui_, caption), ColorToRGB(clFuchsia));
    WINDOWPOS wp;
    wp.hwnd = a->Handle();
    for (UINT flags : {0u, UINT(SWP_FRAMECHANGED)}) {
        wp.flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | flags;
        SendMessage(a->Handle(), WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
        ui_.RunUntilIdle();
        EXPECT_EQ(PixelAt(ui_, caption), flags ? drawn : ColorToRGB(clFuchsia)) << flags;
    }
}

// A press on the caption or a border is told as a move or size to come,
// every release of a press on the frame as its end; the release lets the
// mouse go.
TEST_F(MdiFramesTest, APressOnTheFrameIsToldAsAMoveOrSizeAndItsReleaseEndsIt) {
    MakeParent(false);
    TTeCustomMDIChild* fa = nullptr;
    TForm* a = MakeChild("Module A", ::tarvel::Bounds(10, 10, 260, 180), &fa);
    // Without a maximize button a double click on the caption does nothing else.
    fa->SetBorderIcons(TTeBorderIcons{kbiClose, kbiSystemMenu, kbiMinimize});
    ui_.RunUntilIdle();
    const int band = fa->GetClientBounds().top / 2;
    const TPoint caption = ScreenOf(a, TPoint{60, band});
    const TPoint minimize = ScreenOf(a, Centre(fa->GetCaptionButtonRect(kbiMinimize)));
    ASSERT_EQ(SendMessage(a->Handle(), WM_NCHITTEST, 0, PointToLParam(minimize)), HTMINBUTTON);
    const struct {
        UINT down, up;
        TPoint pressed, released;
        std::vector<UINT> told;
    } cases[] = {
        {WM_NCLBUTTONDBLCLK, 0, caption, caption, {WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}},
        // Released off the button: nothing is run.
        {WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, minimize, caption, {WM_EXITSIZEMOVE}},
    };
    for (const auto& c : cases) {
        SetCapture(a->Handle());
        SendMessage(a->Handle(), c.down, HTCAPTION, PointToLParam(c.pressed));
        if (c.up) SendMessage(a->Handle(), c.up, HTCAPTION, PointToLParam(c.released));
        EXPECT_EQ(GetCapture(), nullptr) << c.down;
        std::vector<UINT> told;
        MSG msg;
        while (PeekMessage(&msg, a->Handle(), WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE, PM_REMOVE))
            told.push_back(msg.message);
        EXPECT_EQ(told, c.told) << c.down;
        EXPECT_EQ(a->WindowState(), wsNormal);
    }
}

// A child's caption button clicked again within the double-click time, at
// the same point (the child minimized and back at once, a close that was
// refused), comes as a double click and still does what the button does.
TEST_F(MdiFramesTest, ASecondQuickClickOnAChildsCaptionButtonDoesWhatTheButtonDoes) {
    MakeParent(true);
    TTeCustomMDIChild* plain = nullptr;
    TTeMDIChild* themed = nullptr;
    MakeChild("Module A", ::tarvel::Bounds(10, 10, 260, 180), &plain);
    MakeChild<TTeMDIChild>("Module B", ::tarvel::Bounds(300, 10, 260, 180), &themed);
    ASSERT_TRUE(themed->Themed());
    for (TTeCustomMDIChild* frame : {plain, static_cast<TTeCustomMDIChild*>(themed)}) {
        SCOPED_TRACE(frame == plain ? "classic" : "themed");
        auto* f = static_cast<TForm*>(frame->GetForm());
        int closes = 0;
        RefuseCloses(f, closes);
        const TPoint minimize = ScreenOf(f, Centre(frame->GetCaptionButtonRect(kbiMinimize)));
        const TPoint close = ScreenOf(f, Centre(frame->GetCaptionButtonRect(kbiClose)));
        const TRect placed = WindowRect(f->Handle());
        for (int round = 1; round <= 2; ++round) {
            Click(minimize);
            EXPECT_EQ(f->WindowState(), wsMinimized) << "click " << round;
            f->SetWindowState(wsNormal);
            ui_.RunUntilIdle();
            ASSERT_EQ(WindowRect(f->Handle()), placed) << "back where it was";
        }
        Click(close);
        Click(close);
        EXPECT_EQ(closes, 2);
        EXPECT_EQ(GetCapture(), nullptr);
        ui_.AdvanceClock(1000);
    }
}

// A press on one caption button released on another runs neither: the
// release is no click of the button under it.
TEST_F(MdiFramesTest, APressOnOneCaptionButtonReleasedOnAnotherRunsNeither) {
    MakeParent(false);
    TTeCustomMDIChild* fa = nullptr;
    TForm* a = MakeChild("Module A", ::tarvel::Bounds(10, 10, 260, 180), &fa);
    int closes = 0;
    RefuseCloses(a, closes);
    const TPoint minimize = ScreenOf(a, Centre(fa->GetCaptionButtonRect(kbiMinimize)));
    const TPoint close = ScreenOf(a, Centre(fa->GetCaptionButtonRect(kbiClose)));
    for (const auto& [from, to] : {std::pair{minimize, close}, std::pair{close, minimize}}) {
        ui_.Backend().MouseMove(from);
        ui_.Backend().MouseDown(from);
        ui_.Backend().MouseMove(to);
        ui_.Backend().MouseUp(to);
        ui_.RunUntilIdle();
        EXPECT_EQ(closes, 0);
        EXPECT_EQ(a->WindowState(), wsNormal);
        ui_.AdvanceClock(1000);
    }
}

// On a form that is no MDI child the frame maximizes over the work area with
// its borders outside it, as the full frame does; drawn by a theme, over the
// work area itself. The largest size to track follows.
TEST_F(MdiFramesTest, OnAFormThatIsNoChildTheMaximizedBoundsAreTheWorkAreaGrownByTheBorder) {
    MakeParent(true);
    const TRect work = ui_.Backend().WorkArea();
    ASSERT_EQ(work, (TRect{0, 0, 1024, 728}));
    TTeCustomMDIChild* plain = OnPlainForm<TTeCustomMDIChild>();
    TTeMDIChild* themed = OnPlainForm<TTeMDIChild>();
    ASSERT_TRUE(themed->Themed());
    ASSERT_EQ(plain->GetClientBounds().left, 4);
    EXPECT_EQ(plain->GetMaximizedRect(), (TRect{-4, -4, 1028, 732}));
    EXPECT_EQ(plain->GetMaxTrackSize(), (TSize{1032, 736}));
    EXPECT_EQ(themed->GetMaximizedRect(), work);
    EXPECT_EQ(themed->GetMaxTrackSize(), (TSize{1024, 728}));
}

// The frame's own operations on its form: its size, its drawing switched
// off and on, its frame and client repainted at once, its icon.
TEST_F(MdiFramesTest, TheChildFramesOwnOperationsActOnItsForm) {
    MakeParent(false);
    TTeCustomMDIChild* fa = nullptr;
    TForm* a = MakeChild("Module A", ::tarvel::Bounds(10, 10, 260, 180), &fa);
    fa->SetWidth(300);
    fa->SetHeight(200);
    ui_.RunUntilIdle();
    EXPECT_EQ(a->Width(), 300);
    EXPECT_EQ(a->Height(), 200);
    EXPECT_EQ(fa->GetWidth(), 300);
    EXPECT_EQ(fa->GetHeight(), 200);

    const int top = fa->GetClientBounds().top;
    const TPoint caption = ScreenOf(a, TPoint{150, top / 2});
    const TPoint client = ScreenOf(a, TPoint{150, top + 60});
    const uint32_t drawn = PixelAt(ui_, caption), white = PixelAt(ui_, client);
    auto smear = [&] {
        HDC dc = GetWindowDC(a->Handle());
        FillRect(dc, 0, 0, 300, 200, clFuchsia);
        ReleaseDC(a->Handle(), dc);
        ui_.RunUntilIdle();
        ASSERT_EQ(PixelAt(ui_, caption), ColorToRGB(clFuchsia));
    };
    smear();
    fa->DisableDrawing();
    fa->InvalidateNonClientArea();
    EXPECT_EQ(PixelAt(ui_, caption), ColorToRGB(clFuchsia)) << "drawing is off";
    fa->EnableDrawing();
    fa->InvalidateNonClientArea();
    EXPECT_EQ(PixelAt(ui_, caption), drawn);
    EXPECT_EQ(PixelAt(ui_, client), ColorToRGB(clFuchsia)) << "the client is not the frame's";

    // A rectangle in the window repaints the whole client background at
    // once; one outside it nothing.
    fa->InvalidateRect(TRect{400, 400, 500, 500});
    EXPECT_EQ(PixelAt(ui_, client), ColorToRGB(clFuchsia));
    fa->InvalidateRect(TRect{0, 0, 20, top + 2});
    EXPECT_EQ(PixelAt(ui_, client), white);
    EXPECT_EQ(PixelAt(ui_, ScreenOf(a, TPoint{290, 190})), white);

    // The icon is copied at the small size once and kept.
    HICON green = MakeGreenSquareIcon();
    SendMessage(a->Handle(), WM_SETICON, 0, static_cast<LPARAM>(green.Value()));
    const HICON icon = fa->GetIcon();
    ASSERT_TRUE(icon);
    EXPECT_NE(icon, green) << "a copy";
    SendMessage(a->Handle(), WM_SETICON, 0, 0);
    EXPECT_EQ(fa->GetIcon(), icon);
    DestroyIcon(green);
}

// On a form that is no MDI child the frame answers the activation itself,
// painted: an owned window coming active 0, any other 1; going inactive 1.
TEST_F(MdiFramesTest, OnAFormThatIsNoChildTheFrameAnswersAnOwnedWindowComingActiveWithNought) {
    MakeParent(false);
    TTeCustomMDIChild* frame = OnPlainForm<TTeCustomMDIChild>();
    auto* f = static_cast<TForm*>(frame->GetForm());
    const TPoint caption = ScreenOf(f, TPoint{150, frame->GetClientBounds().top / 2});
    SendMessage(f->Handle(), WM_NCACTIVATE, 0, 0);
    ui_.RunUntilIdle();
    const uint32_t inactive = PixelAt(ui_, caption);
    const struct {
        bool owned;
        WPARAM activating;
        LRESULT answer;
    } cases[] = {{true, 1, 0}, {false, 1, 1}, {true, 0, 1}, {false, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.owned ? "owned" : "unowned") + (c.activating ? " activating" : ""));
        SetWindowLongPtr(f->Handle(), GWL_HWNDPARENT,
                         c.owned ? reinterpret_cast<LONG_PTR>(parent_->Handle()) : LONG_PTR{0});
        TFormHears hears(f, WM_NCACTIVATE);
        EXPECT_EQ(SendMessage(f->Handle(), WM_NCACTIVATE, c.activating, 0), c.answer);
        EXPECT_TRUE(hears.heard.empty()) << "the frame's own answer";
        EXPECT_EQ(frame->FrameActive(), c.activating != 0);
        ui_.RunUntilIdle();
        EXPECT_EQ(PixelAt(ui_, caption) == inactive, c.activating == 0) << "painted";
    }
}

// A right press on an inactive child's frame gives it the keyboard, as the
// left one does, before the MDI machinery sees the press.
TEST_F(MdiFramesTest, ARightPressOnAnInactiveChildsFrameFocusesIt) {
    MakeParent(false);
    TTeCustomMDIChild* fa = nullptr;
    TForm* a = MakeChild("Module A", ::tarvel::Bounds(10, 10, 260, 180), &fa);
    TForm* b = MakeChild("Module B", ::tarvel::Bounds(120, 60, 260, 180));
    ASSERT_EQ(parent_->ActiveMDIChild(), b);
    ASSERT_FALSE(fa->FrameActive());
    const TPoint caption = ScreenOf(a, TPoint{60, fa->GetClientBounds().top / 2});
    SendMessage(a->Handle(), WM_NCRBUTTONDOWN, HTCAPTION, PointToLParam(caption));
    EXPECT_EQ(GetFocus(), a->Handle());
    SendMessage(a->Handle(), WM_NCRBUTTONUP, HTCAPTION, PointToLParam(ScreenOf(a, TPoint{60, 100})));
    ui_.RunUntilIdle();
}

// A change of visual style stops at the child's frame.
TEST_F(MdiFramesTest, AVisualStyleChangeStopsAtTheChildsFrame) {
    MakeParent(false);
    TForm* a = MakeChild("Module A", ::tarvel::Bounds(10, 10, 260, 180));
    TFormHears hears(a, WM_THEMECHANGED);
    EXPECT_EQ(SendMessage(a->Handle(), WM_THEMECHANGED, 0, 0), 0);
    EXPECT_TRUE(hears.heard.empty());
}

// A child's frame put on an MDI main form also repaints the main form's
// client window, where the children stand, when the theme changes.
TEST_F(MdiFramesTest, OnAnMdiMainFormTheChildFrameRepaintsTheClientWindowAtAThemeChange) {
    TForm* main = nullptr;
    Application->CreateForm(main);
    main->SetFormStyle(fsMDIForm);
    {
        TLoadingScope scope(main);
        new TTeMDIChild(main);
        scope.Finish();
    }
    main->SetBounds(40, 40, 500, 400);
    main->Show();
    ui_.RunUntilIdle();
    const HWND client = main->ClientHandle();
    ASSERT_NE(client, nullptr);
    for (const TteThemeMessageCode code : {tmChanged, tmApply, tmReleased, tmSystemChanged}) {
        ui_.RunUntilIdle();
        ValidateRect(client, nullptr);
        ThemeManager->Broadcast(SNM_THEMEMESSAGE, code, 0);
        TRect dirty;
        const bool repaints = GetUpdateRect(client, &dirty, false);
        EXPECT_EQ(repaints, code != tmSystemChanged) << code;
        if (repaints) {
            EXPECT_EQ(dirty, ClientRect(client)) << code;
        }
    }
    delete main;
}

}  // namespace
}  // namespace tarvel::testing
