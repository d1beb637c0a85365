/*
 * Runs the application on a headless window-system backend so tests can click, type and read
 * controls. Construction installs the backend, makes the application with an idle hook, and puts
 * the scripted dialog service in place. Each input method turns client coordinates into screen
 * points, feeds events to the backend and then pumps with RunUntilIdle. When a modal form or a
 * menu loop goes idle, OnIdle runs the next queued modal action, or else answers a box form from
 * the dialog script, or else ends the loop and notes a problem. The finding and dump helpers walk
 * the owned components and the child controls.
 */
#include "platform/classlib/testing/UiDriver.h"

#include "platform/classlib/Menus.h"
#include "platform/classlib/UiAccess.h"
#include "platform/gdi/Surface.h"
#include "platform/winsys/Backend.h"

namespace tarvel {

namespace {

// The most ProcessMessages rounds one RunUntilIdle makes before it notes that the loop never went
// idle.
constexpr int kMaxIdleRounds = 1000;
// How many idle calls in a row may find nothing to do before OnIdle throws.
constexpr int kMaxForcedEnds = 20;

// Looks for an exact owned match of root first, then descends into each owned component in order,
// depth first.
TComponent* FindOwned(TComponent* root, const String& name) {
    if (TComponent* c = root->FindComponent(name)) return c;
    for (int i = 0; i < root->ComponentCount(); ++i)
        if (TComponent* c = FindOwned(root->Components(i), name)) return c;
    return nullptr;
}

// The names the boxes give the buttons of their answers.
const char* ButtonNameOf(int answer) {
    // Indexed by the modal-result answer; an answer outside 1..10 gets the empty name.
    static constexpr const char* kNames[] = {"",    "OK", "Cancel", "Abort",   "Retry",   "Ignore",
                                             "Yes", "No", "All",    "NoToAll", "YesToAll"};
    return answer > 0 && answer < static_cast<int>(std::size(kNames)) ? kNames[answer] : "";
}

// Integer halves: a rect from (0,0) to (101,51) gives (50,25).
TPoint CentreOf(const TRect& r) { return TPoint{r.left + r.Width() / 2, r.top + r.Height() / 2}; }

struct Modifier {
    TShiftStateFlag flag;
    UINT key;
};
// Held down in this order before the key and released in the same order after it.
constexpr Modifier kModifiers[] = {{ssCtrl, VK_CONTROL}, {ssAlt, VK_MENU}, {ssShift, VK_SHIFT}};

}  // namespace

TUiDriver::TUiDriver(TSize screen) {
    // backend_ keeps a plain pointer after the window system takes ownership, so it is usable only
    // until ShutdownWindowSystem.
    auto backend = std::make_unique<HeadlessBackend>(screen);
    backend_ = backend.get();
    InitWindowSystem(std::move(backend));
    application_ = std::make_unique<TApplication>(nullptr);
    application_->OnIdle = [this](TObject*, bool& done) { OnIdle(done); };
    // The service in place before is kept so that the destructor can restore it.
    previousService_ = SetDialogService(&dialogs_);
}

TUiDriver::~TUiDriver() {
    // Teardown runs in reverse: the service is restored, then the application goes, and only then
    // the window system.
    SetDialogService(previousService_);
    application_.reset();
    ShutdownWindowSystem();
}

// The script stays queued but is no longer asked; the destructor still restores the service saved
// at construction.
void TUiDriver::UseStandardDialogs() { SetDialogService(nullptr); }

// ---- finding -------------------------------------------------------------------------------

TComponent* TUiDriver::FindComponent(TComponent* root, const String& name) {
    if (!root) throw EUiDriverError("No component to look for " + name + " in");
    // The root itself counts when its name matches without regard to case.
    if (SameText(root->Name(), name)) return root;
    TComponent* found = FindOwned(root, name);
    if (!found) throw EUiDriverError("No component named " + name + " in " + root->Name());
    return found;
}

TControl* TUiDriver::Find(TComponent* root, const String& name) {
    auto* control = dynamic_cast<TControl*>(FindComponent(root, name));
    if (!control) throw EUiDriverError(name + " is not a control");
    return control;
}

TCustomForm* TUiDriver::ModalForm() {
    if (!Screen) return nullptr;
    // Walks Screen's forms from the last to the first and takes the first one that is modal and
    // visible.
    for (int i = Screen->FormCount() - 1; i >= 0; --i) {
        TCustomForm* f = Screen->Forms(i);
        if (f->FormState().Contains(fsModal) && f->Visible()) return f;
    }
    return nullptr;
}

// ---- input ------------------------------------------------------------------------------------

TPoint TUiDriver::ScreenPointOf(TControl* control, TPoint client) {
    if (!control) throw EUiDriverError("No control");
    // A hidden control throws instead of taking input at a point nobody could click.
    if (!control->Showing()) throw EUiDriverError(control->Name() + " is not showing");
    return control->ClientToScreen(client);
}

void TUiDriver::Press(TPoint screen, MouseButton button) {
    backend_->MouseDown(screen, button);
    backend_->MouseUp(screen, button);
    RunUntilIdle();
}

void TUiDriver::ClickAt(TControl* control, TPoint client, MouseButton button) {
    TPoint screen = ScreenPointOf(control, client);
    // The pointer moves before the press, so the control sees it arrive first.
    backend_->MouseMove(screen);
    Press(screen, button);
}

void TUiDriver::Click(TControl* control) { ClickAt(control, CentreOf(control->ClientRect())); }

void TUiDriver::Drag(TControl* control, TPoint from, TPoint to) {
    const TPoint start = ScreenPointOf(control, from);
    // Only the start control is checked for showing; the end point may lie outside it.
    const TPoint end = control->ClientToScreen(to);
    backend_->MouseMove(start);
    backend_->MouseDown(start);
    // The press is pumped alone, so the control handles it before any move.
    RunUntilIdle();
    constexpr int kSteps = 4;
    // Four moves in integer steps: from (0,0) to (10,6) they go to (2,1), (5,3), (7,4) and (10,6).
    for (int i = 1; i <= kSteps; ++i) {
        backend_->MouseMove(
            TPoint{start.x + (end.x - start.x) * i / kSteps, start.y + (end.y - start.y) * i / kSteps});
        RunUntilIdle();
    }
    // The release is at the end point, so the drop lands where the last move went.
    backend_->MouseUp(end);
    RunUntilIdle();
}

void TUiDriver::RightClick(TControl* control) {
    ClickAt(control, CentreOf(control->ClientRect()), MouseButton::Right);
}

void TUiDriver::DoubleClick(TControl* control) {
    TPoint screen = ScreenPointOf(control, CentreOf(control->ClientRect()));
    backend_->MouseMove(screen);
    // Both press-release pairs are queued with no pumping and no clock step between them.
    backend_->MouseDown(screen);
    backend_->MouseUp(screen);
    backend_->MouseDown(screen);
    backend_->MouseUp(screen);
    RunUntilIdle();
}

void TUiDriver::MoveMouseTo(TControl* control, TPoint client) {
    backend_->MouseMove(ScreenPointOf(control, client));
    RunUntilIdle();
}

void TUiDriver::Wheel(TControl* control, int delta) {
    backend_->Wheel(ScreenPointOf(control, CentreOf(control->ClientRect())), delta);
    RunUntilIdle();
}

void TUiDriver::Type(const String& text) {
    // Typed one UTF-16 unit at a time; a character outside the BMP goes as two surrogate units.
    for (char16_t ch : Utf8ToWide(text)) backend_->TypeChar(ch);
    RunUntilIdle();
}

void TUiDriver::PressKey(UINT virtualKey, TShiftState shift) {
    for (const Modifier& m : kModifiers)
        if (shift.Contains(m.flag)) backend_->KeyDown(m.key);
    backend_->PressKey(virtualKey);
    for (const Modifier& m : kModifiers)
        if (shift.Contains(m.flag)) backend_->KeyUp(m.key);
    RunUntilIdle();
}

// A control that lists items is clicked directly. A drop-down is opened first through UiDropDown
// and pumped, and then its list is searched. The first item whose text matches exactly is clicked.
void TUiDriver::PickItem(TControl* control, const String& itemText) {
    TControl* list = control;
    auto* items = dynamic_cast<IUiItems*>(control);
    if (!items) {
        if (auto* dropDown = dynamic_cast<IUiDropDown*>(control)) {
            list = dropDown->UiDropDown();
            RunUntilIdle();
            items = dynamic_cast<IUiItems*>(list);
        }
    }
    if (!items) throw EUiDriverError(control->Name() + " shows no items");
    for (int i = 0; i < items->UiItemCount(); ++i) {
        if (items->UiItemText(i) != itemText) continue;
        TRect r = items->UiItemRect(i);
        RunUntilIdle();
        ClickAt(list, CentreOf(r));
        return;
    }
    throw EUiDriverError(control->Name() + " has no item \"" + itemText + "\"");
}

void TUiDriver::SelectCell(TControl* control, int col, int row) {
    auto* cells = dynamic_cast<IUiCells*>(control);
    if (!cells) throw EUiDriverError(control->Name() + " has no cells");
    // The indices are checked against the grid's size before UiCellRect is asked.
    if (col < 0 || row < 0 || col >= cells->UiColCount() || row >= cells->UiRowCount())
        throw EUiDriverError(control->Name() + " has no cell " + IntToStr(col) + "," + IntToStr(row));
    TRect r = cells->UiCellRect(col, row);
    RunUntilIdle();
    ClickAt(control, CentreOf(r));
}

// ---- reading ----------------------------------------------------------------------------------

String TUiDriver::CellText(TControl* control, int col, int row) {
    auto* cells = dynamic_cast<IUiCells*>(control);
    if (!cells) throw EUiDriverError(control->Name() + " has no cells");
    // Unlike SelectCell, this does not check the indices before passing them to UiCellText.
    return cells->UiCellText(col, row);
}

std::vector<String> TUiDriver::Items(TControl* control) {
    auto* items = dynamic_cast<IUiItems*>(control);
    if (!items) throw EUiDriverError(control->Name() + " shows no items");
    std::vector<String> out;
    for (int i = 0; i < items->UiItemCount(); ++i) out.push_back(items->UiItemText(i));
    return out;
}

// ---- the loop ---------------------------------------------------------------------------------

void TUiDriver::RunUntilIdle() {
    // An open menu takes its input in its own loop, once the action that
    // queued it returns.
    if (ActiveMenuWindow()) return;
    // A loop that is still busy after 1000 rounds is only noted in problems_, so the test goes on
    // and can report it.
    for (int round = 0; round < kMaxIdleRounds; ++round) {
        if (!HasPendingMessages()) {
            // Where the program would wait, as the window system does then.
            ReleaseFreedPixels();
            return;
        }
        Application->ProcessMessages();
    }
    problems_.push_back("the message loop did not go idle");
}

void TUiDriver::AdvanceClock(uint32_t ms, uint32_t step) {
    // A step of 0 is raised to 1, else ms would never shrink. For example, ms=25 with step=10
    // advances 10, 10 and 5, pumping after each.
    step = std::max<uint32_t>(step, 1);
    while (ms > 0) {
        uint32_t d = std::min(ms, step);
        backend_->AdvanceClock(d);
        RunUntilIdle();
        ms -= d;
    }
}

void TUiDriver::OnIdle(bool& done) {
    // An open menu adds one level. A loop at or below the level of the action now running is left
    // alone, while a deeper loop that the action opens is handled.
    const int level = Application->ModalLevel() + (ActiveMenuWindow() ? 1 : 0);
    if (level == 0 || level <= actionLevel_) return;
    // Keeps the application calling the idle handler instead of waiting for a message that would
    // never come.
    done = false;
    if (!modalActions_.empty()) {
        // forcedEnds_ counts only idle calls in a row that did nothing; any real work resets it.
        forcedEnds_ = 0;
        std::function<void()> action = std::move(modalActions_.front());
        // Removed before it runs, so a nested loop that the action opens takes the next action.
        modalActions_.erase(modalActions_.begin());
        // The previous level is restored afterwards, so nested actions each mark their own level.
        const int outer = actionLevel_;
        actionLevel_ = level;
        try {
            action();
        } catch (const std::exception& e) {
            problems_.push_back(String("a modal action failed: ") + e.what());
            // A failed action closes the modal form with mrCancel, so the test does not hang in
            // it.
            if (TCustomForm* f = ModalForm()) f->SetModalResult(mrCancel);
        }
        actionLevel_ = outer;
        return;
    }
    if (TCustomForm* f = ModalForm()) {
        if (auto* box = dynamic_cast<IUiBox*>(f)) {
            forcedEnds_ = 0;
            const int outer = actionLevel_;
            actionLevel_ = level;
            try {
                AnswerBox(f, *box);
            } catch (const std::exception& e) {
                problems_.push_back(String("answering a box failed: ") + e.what());
                f->SetModalResult(mrCancel);
            }
            actionLevel_ = outer;
            return;
        }
    }
    // Nothing left to do: end the loop rather than wait for ever.
    if (++forcedEnds_ > kMaxForcedEnds) throw EUiDriverError("a modal loop would not end");
    // An open menu is closed before any modal form is ended.
    if (ActiveMenuWindow()) {
        problems_.push_back("a menu waited with nothing to do");
        ReleaseCapture();  // a menu loses its capture and closes
        return;
    }
    if (TCustomForm* f = ModalForm()) {
        problems_.push_back("the modal form " + f->Name() + " waited with nothing to do");
        f->SetModalResult(mrCancel);
    }
}

void TUiDriver::AnswerBox(TCustomForm* form, IUiBox& box) {
    const TBoxRequest request = box.UiBoxRequest();
    if (box.UiInputBox()) {
        // An input box has its edit named "Edit"; its current text is recorded as the value handed
        // in.
        auto* edit = dynamic_cast<TWinControl*>(Find(form, "Edit"));
        const std::optional<String> answer =
            dialogs_.TakeInputAnswer(request.caption, request.text, edit->Text());
        if (!answer) {
            Click(form, "Cancel");
            return;
        }
        // Home and then Shift+End select the whole text, so typing replaces it; an empty answer
        // deletes the selection.
        edit->SetFocus();
        PressKey(VK_HOME);
        PressKey(VK_END, TShiftState{ssShift});
        if (answer->empty())
            PressKey(VK_DELETE);
        else
            Type(*answer);
        Click(form, "OK");
        return;
    }
    const int answer = dialogs_.TakeBoxAnswer(request);
    // The button is found by its answer's name; if it is missing or not showing, the answer is set
    // directly as the modal result.
    TComponent* button = form->FindComponent(ButtonNameOf(answer));
    if (auto* control = dynamic_cast<TControl*>(button); control && control->Showing())
        Click(control);
    else
        form->SetModalResult(answer);  // the answer of closing it
}

// ---- looking ----------------------------------------------------------------------------------

void TUiDriver::DumpInto(TControl* control, int depth, String& out) {
    // Two spaces of indent per depth, then the class and the name, the caption, the bounds as "
    // (left,top widthxheight)" and the flags.
    out += String(static_cast<size_t>(depth) * 2, ' ') + control->ClassName() + " " +
           (control->Name().empty() ? String("(unnamed)") : control->Name());
    if (!control->Caption().empty()) out += " \"" + control->Caption() + "\"";
    out += Format(" (%d,%d %dx%d)", control->Left(), control->Top(), control->Width(), control->Height());
    out += control->Visible() ? " visible" : " hidden";
    if (!control->Enabled()) out += " disabled";
    auto* win = dynamic_cast<TWinControl*>(control);
    if (win && win->Focused()) out += " focused";
    if (auto* items = dynamic_cast<IUiItems*>(control))
        out += Format(" items=%d index=%d", items->UiItemCount(), items->UiItemIndex());
    if (const String state = State(control); !state.empty()) out += " " + state;
    out += "\n";
    // Only window controls have children, so the recursion stops at any other control.
    if (!win) return;
    for (int i = 0; i < win->ControlCount(); ++i) DumpInto(win->Controls(i), depth + 1, out);
}

String TUiDriver::State(TControl* control) {
    auto* state = dynamic_cast<IUiState*>(control);
    return state ? state->UiState() : String();
}

String TUiDriver::Dump(TControl* root) {
    String out;
    // A null root gives an empty dump.
    if (root) DumpInto(root, 0, out);
    return out;
}

bool TUiDriver::SaveScreenshot(TCustomForm* form, const std::string& path) {
    // Pumps first so that pending messages are handled before the window is saved; returns false
    // for a missing form or a form with no handle.
    RunUntilIdle();
    if (!form || !form->HandleAllocated()) return false;
    return backend_->SaveWindowPng(form->Handle(), path);
}

}  // namespace tarvel
