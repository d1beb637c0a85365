// What the controls tell their parent window: WM_NOTIFY and WM_COMMAND, as
// a skin or dialog subclassing the parent sees them.

#include "platform/classlib/ComCtrlMessages.h"
#include "platform/classlib/ComCtrls.h"
#include "platform/classlib/ExtCtrls.h"
#include "platform/classlib/StdCtrls_Check.h"

#include "ControlFixture.h"

namespace tarvel {
namespace {

class NotificationsTest : public ControlFixture {
protected:
    // Hooks parent's WindowProc and keeps the previous handler in inherited. WM_NOTIFY is logged
    // and answered here, and the handler returns before calling inherited. WM_COMMAND is logged
    // and then passed on.
    NotificationsTest() {
        parent = Add<TPanel>("Parent", Bounds(0, 0, 460, 340));
        auto inherited = parent->WindowProc;
        parent->WindowProc = [this, inherited](TMessage& m) {
            if (m.Msg == WM_NOTIFY) {
                const auto* h = reinterpret_cast<const NMHDR*>(m.LParam);
                codes.push_back(h->code);
                from.push_back(h->hwndFrom);
                // A result of 1 refuses a tab change, and only when vetoTabs is set; every other
                // notification gets 0.
                m.Result = (h->code == TCN_SELCHANGING && vetoTabs) ? 1 : 0;
                // Because this returns early, WM_NOTIFY never reaches the default handling, so
                // nothing is passed back to the controls placed on this panel.
                return;
            }
            if (m.Msg == WM_COMMAND) commands.push_back(HIWORD(m.WParam));
            inherited(m);
        };
    }
    TPanel* parent;
    // codes and from run in parallel, one entry for each WM_NOTIFY in order of arrival; commands
    // keeps only the HIWORD notification code of each WM_COMMAND.
    std::vector<int> codes;
    std::vector<HWND> from;
    std::vector<WORD> commands;
    bool vetoTabs = false;
};

TEST_F(NotificationsTest, TabChangesAskTheParentWhichMayRefuse) {
    auto* tabs = Add<TTabControl>("Tabs", Bounds(10, 10, 300, 100), parent);
    tabs->Tabs()->Add("One");
    tabs->Tabs()->Add("Two");
    tabs->Tabs()->Add("Three");
    ShowForm();
    ui.PickItem(tabs, "Two");
    vetoTabs = true;
    // The first pick produced SELCHANGING and SELCHANGE. With the veto on, this pick yields only
    // SELCHANGING, and the index stays at 1 ("Two").
    ui.PickItem(tabs, "Three");
    EXPECT_EQ(tabs->TabIndex(), 1);
    EXPECT_EQ(codes, (std::vector<int>{TCN_SELCHANGING, TCN_SELCHANGE, TCN_SELCHANGING}));
    EXPECT_EQ(from.front(), tabs->Handle());
}

TEST_F(NotificationsTest, PickerTreeListAndButtonsReport) {
    auto* picker = Add<TDateTimePicker>("Picker", Bounds(10, 10, 120, 21), parent);
    // The date is set to the 10th so that picking "11" really changes it, which is what produces
    // DTN_DATETIMECHANGE.
    picker->SetDateTime(EncodeDate(2026, 12, 10));
    auto* check = Add<TCheckBox>("Check", Bounds(10, 40, 100, 17), parent);
    auto* tree = Add<TTreeView>("Tree", Bounds(10, 70, 150, 100), parent);
    TTreeNode* root = tree->Items()->Add(nullptr, "Root");
    tree->Items()->AddChild(root, "Leaf");
    auto* list = Add<TListView>("List", Bounds(170, 70, 150, 100), parent);
    list->SetViewStyle(vsList);
    list->Items()->Add()->SetCaption("Item");
    ShowForm();
    ui.PickItem(picker, "11");
    ui.Click(check);
    ui.PickItem(tree, "Root");
    // Expanding from code still notifies the parent, producing TVN_ITEMEXPANDED after the
    // selection notice.
    root->Expand(false);
    ui.PickItem(list, "Item");
    EXPECT_EQ(codes, (std::vector<int>{DTN_DROPDOWN, DTN_DATETIMECHANGE, DTN_CLOSEUP, TVN_SELCHANGED,
                                       TVN_ITEMEXPANDED, LVN_ITEMCHANGED}));
    // Of these controls only the check box reports through WM_COMMAND; the rest arrive as
    // WM_NOTIFY codes above.
    EXPECT_EQ(commands, std::vector<WORD>{BN_CLICKED});
}

// A parent that leaves WM_NOTIFY to its default handling hands it back to
// the control, through the control's window, where a subclass sees it.
TEST_F(NotificationsTest, UnhandledNotificationsComeBackToTheControl) {
    // This panel gets no hook, so its WM_NOTIFY goes to the default handling.
    auto* panel = Add<TPanel>("Plain", Bounds(10, 200, 200, 60));
    auto* picker = Add<TDateTimePicker>("Picker", Bounds(10, 10, 120, 21), panel);
    picker->SetDateTime(EncodeDate(2026, 12, 10));  // not the 11th, which is picked
    ShowForm();
    std::vector<int> reflected;
    WNDPROC saved = GetWindowProc(picker->Handle());
    // The spy logs CN_NOTIFY codes and forwards every message to the saved procedure, so the
    // picker keeps working while it is watched.
    WNDPROC spy = MakeWindowProc([&](HWND h, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
        if (msg == CN_NOTIFY) reflected.push_back(reinterpret_cast<const NMHDR*>(l)->code);
        return CallWindowProc(saved, h, msg, w, l);
    });
    SetWindowProc(picker->Handle(), spy);
    ui.PickItem(picker, "11");
    // The saved procedure is put back before the spy is freed, so the picker's window never points
    // at a freed procedure.
    SetWindowProc(picker->Handle(), saved);
    FreeWindowProc(spy);
    EXPECT_EQ(reflected, (std::vector<int>{DTN_DROPDOWN, DTN_DATETIMECHANGE, DTN_CLOSEUP}));
}

// A parent hears of a child coming once the child is in its list, and of a
// child going while it still is; a parent being destroyed hears nothing.
TEST(ControlChangeTest, AParentHearsOfEveryChildComingAndGoing) {
    // Records the child from WParam, whether LParam flagged an insertion, and whether the child
    // was in the parent's Controls list at the moment the message arrived.
    struct THeard {
        TControl* child;
        bool inserted, listed;
        bool operator==(const THeard&) const = default;
    };
    std::vector<THeard> heard;
    auto listen = [&heard](TWinControl* parent) {
        auto inherited = parent->WindowProc;
        parent->WindowProc = [&heard, parent, inherited](TMessage& m) {
            if (m.Msg == CM_CONTROLCHANGE) {
                auto* child = reinterpret_cast<TControl*>(m.WParam);
                bool listed = false;
                // A linear scan of Controls at message time is what tells "already in the list"
                // apart from "not yet" or "already gone".
                for (int i = 0; i < parent->ControlCount(); ++i) listed |= parent->Controls(i) == child;
                heard.push_back({child, m.LParam != 0, listed});
            }
            inherited(m);
        };
    };
    auto* first = new TPanel(nullptr);
    auto* second = new TPanel(nullptr);
    listen(first);
    auto* shape = new TShape(nullptr);
    auto* panel = new TPanel(nullptr);
    shape->SetParent(first);
    panel->SetParent(first);
    panel->SetParent(second);  // only the parent it leaves is listening
    // Deleting the shape takes it out of first, and the notice arrives while it is still listed,
    // giving {shape, false, true}.
    delete shape;
    EXPECT_EQ(heard,
              (std::vector<THeard>{
                  {shape, true, true}, {panel, true, true}, {panel, false, true}, {shape, false, true}}));
    heard.clear();
    (new TShape(nullptr))->SetParent(first);
    // The log is cleared after adding the new shape, so only messages sent while first is
    // destroyed are counted, with this shape still among its children.
    heard.clear();
    delete first;
    EXPECT_TRUE(heard.empty());
    delete second;
}

}  // namespace
}  // namespace tarvel
