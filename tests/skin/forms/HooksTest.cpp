// Window-procedure hooks: the order hooks see a message in, handling that
// hides it from the rest, a hook let go under a later subclass, and a window
// re-created under its hooks.

#include <string>
#include <vector>

#include "skin/forms/te_forms_hooks.h"
#include "tests/skin/forms/FrameFixture.h"

namespace tarvel::testing {
namespace {

// The only message the hooks and the form's wrapped procedure record, so other traffic through the
// window never reaches the log.
constexpr UINT kProbe = WM_USER + 77;

// Logs its name into the shared log for each kProbe it sees before the form does; with Handles set
// it also marks the message handled, so the hooks below it and the form never see it.
class RecordingHook : public TTeHook {
public:
    RecordingHook(TComponent* owner, std::string name, std::vector<std::string>& log)
        : TTeHook(owner), name_(std::move(name)), log_(log) {}
    void DoBeforeMessage(TMessage& m, bool& handled) override {
        if (m.Msg != kProbe) return;
        log_.push_back(name_);
        if (Handles) handled = true;
    }
    bool Handles = false;

private:
    std::string name_;
    // A reference to the fixture's log, so each hook must be gone before the fixture is.
    std::vector<std::string>& log_;
};

class HooksTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        form_ = new TForm(Application);
        form_->Show();
        ui_.RunUntilIdle();
        TWinControl* form = form_;
        auto own = form_->WindowProc;
        // Wrapping the form's procedure before any hook exists puts "form" at the end of every log
        // that reaches it.
        form_->WindowProc = [this, own](TMessage& m) {
            if (m.Msg == kProbe) log_.push_back("form");
            own(m);
        };
        (void)form;
    }
    // Each hook is owned by the form, so one the test does not delete is freed with the form.
    RecordingHook* Hook(const std::string& name) {
        auto* h = new RecordingHook(form_, name, log_);
        h->SetWinControl(form_);
        h->SetActive(true);
        return h;
    }
    // Clears the log and sends kProbe synchronously, so the result is the path of exactly one
    // message.
    std::vector<std::string> Probe() {
        log_.clear();
        SendMessage(form_->Handle(), kProbe, 0, 0);
        return log_;
    }
    std::vector<std::string> log_;
};

using Log = std::vector<std::string>;

// Example: hooks "a" then "b" with "a" handling logs b, then a, and stops; "form" never appears.
TEST_F(HooksTest, TheHookAddedLastSeesFirstAndHandlingHidesTheRest) {
    const struct {
        const char* first;
        const char* second;
        const char* handler;  // which hook handles, or null
        Log expected;
    } cases[] = {
        {"a", "b", nullptr, {"b", "a", "form"}},
        {"b", "a", nullptr, {"a", "b", "form"}},
        {"a", "b", "b", {"b"}},
        {"a", "b", "a", {"b", "a"}},
        {"b", "a", "a", {"a"}},
    };
    for (const auto& c : cases) {
        RecordingHook* first = Hook(c.first);
        RecordingHook* second = Hook(c.second);
        // Picks whichever of the two hooks carries the handler's name.
        if (c.handler) (std::string(c.handler) == c.first ? first : second)->Handles = true;
        EXPECT_EQ(Probe(), c.expected) << c.first << c.second << (c.handler ? c.handler : "-");
        EXPECT_EQ(first->ControlHook(), second->ControlHook()) << "one subclass per window";
        delete second;
        delete first;
        // Once both hooks are gone, kProbe goes straight to the form again.
        EXPECT_EQ(Probe(), (Log{"form"}));
    }
}

TEST_F(HooksTest, AHookLetGoUnderALaterSubclassPassesMessagesThrough) {
    RecordingHook* hook = Hook("hook");
    HWND h = form_->Handle();
    // Taken after the hook is in place, so the later subclass chains down into the hook's
    // procedure.
    WNDPROC below = GetWindowProc(h);
    WNDPROC later = MakeWindowProc([this, below](HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
        if (msg == kProbe) log_.push_back("later");
        return CallWindowProc(below, hwnd, msg, w, l);
    });
    SetWindowProc(h, later);
    EXPECT_EQ(Probe(), (Log{"later", "hook", "form"}));

    // Deactivating must not write the window procedure back over the later subclass.
    hook->SetActive(false);
    EXPECT_EQ(GetWindowProc(h), later) << "the later subclass is not cut off";
    EXPECT_EQ(Probe(), (Log{"later", "form"}));

    delete hook;
    ui_.RunUntilIdle();
    TControlHook* left = HookList->FindHook(form_);
    // The entry for the form may be gone or left empty with no subclass; either is accepted.
    EXPECT_TRUE(!left || (left->HookCount() == 0 && !left->Subclassed()));
    EXPECT_EQ(Probe(), (Log{"later", "form"}));

    // A new hook goes above the later subclass.
    RecordingHook* again = Hook("again");
    EXPECT_EQ(Probe(), (Log{"again", "later", "form"}));
    delete again;
    FreeWindowProc(later);
}

TEST_F(HooksTest, ARecreatedWindowIsHookedAgain) {
    RecordingHook* hook = Hook("hook");
    const HWND before = form_->Handle();
    form_->SetBorderStyle(bsDialog);  // re-creates the window
    ui_.RunUntilIdle();
    // Makes sure the probe below goes to a new window, not the old one.
    ASSERT_NE(form_->Handle(), before);
    EXPECT_EQ(Probe(), (Log{"hook", "form"}));
    EXPECT_TRUE(hook->ControlHook()->Subclassed());
    delete hook;
}

// A hook that keeps WM_DESTROY from the rest still lets the window's own
// procedure (what lay below the hooks) hear it, and is there again on the
// window made anew.
TEST_F(HooksTest, WMDestroyHandledByAHookStillReachesTheFormsOwnProcedure) {
    // Marks WM_DESTROY handled, which hides it from everything below this hook.
    class DestroyEater : public TTeHook {
    public:
        using TTeHook::TTeHook;
        void DoBeforeMessage(TMessage& m, bool& handled) override {
            if (m.Msg == WM_DESTROY) handled = true;
        }
    };
    const HWND before = form_->Handle();
    int destroys = 0;
    WNDPROC own = GetWindowProc(before);
    // Installed before the hook, so it sits below it; counting here shows whether a handled
    // WM_DESTROY still got through.
    WNDPROC below = MakeWindowProc([&destroys, own](HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
        if (msg == WM_DESTROY) ++destroys;
        return CallWindowProc(own, hwnd, msg, w, l);
    });
    SetWindowProc(before, below);
    auto* eater = new DestroyEater(form_);
    eater->SetWinControl(form_);
    eater->SetActive(true);
    form_->SetBorderStyle(bsToolWindow);  // re-creates the window
    ui_.RunUntilIdle();
    ASSERT_NE(form_->Handle(), before);
    // One destroy, heard once, even though the hook handled it.
    EXPECT_EQ(destroys, 1);
    EXPECT_TRUE(eater->ControlHook()->Subclassed());
    delete eater;
    FreeWindowProc(below);
}

TEST_F(HooksTest, ActiveBeforeTheControlHooksOnceAControlIsGiven) {
    auto* hook = new RecordingHook(form_, "early", log_);
    hook->SetActive(true);
    // Active but given no control yet, the hook has nothing to hook.
    EXPECT_EQ(Probe(), (Log{"form"}));
    // Giving the control afterwards hooks the window with no further SetActive.
    hook->SetWinControl(form_);
    EXPECT_EQ(Probe(), (Log{"early", "form"}));
    delete hook;
}

TEST_F(HooksTest, AFormFreedUnderItsHooksLeavesNothingBehind) {
    // The hooks are left to the form that owns them.
    Hook("a");
    Hook("b");
    delete form_;
    form_ = nullptr;
    // Lets any cleanup queued by the freed window run before HookList is counted.
    ui_.RunUntilIdle();
    EXPECT_EQ(HookList->Count(), 0);
}

}  // namespace
}  // namespace tarvel::testing
