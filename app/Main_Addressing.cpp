// Automatic addressing: every module address of a parallel system, 1 to 64,
// is probed with the login request; each module that acknowledges from its
// own address gets its check box ticked on the polling set-up tab, and the
// number found is kept in ModulesAddressed. The run over the modules is
// shared with the all-module parameter write.

#include <deque>
#include <map>

#include "app/Main.h"
#include "app/Main_Pages.h"
#include "app/Main_ReplyWait.h"
#include "link/CommandTable.h"
#include "link/DeviceFrame.h"
#include "platform/classlib/Application.h"
#include "platform/classlib/DialogService.h"

namespace tarvel {
namespace {

constexpr int kPraSetPanel = 4;
// A module answers a login within a few milliseconds; this long after the
// request its answer still counts.
constexpr uint32_t kProbeWaitMs = 300;
// Window messages are handled in slices this long while a module is awaited.
constexpr uint32_t kAwaitSliceMs = 10;
// A whole acknowledgement `replyCode` with status 0 from `module`.
bool IsAcknowledgement(ByteSpan frame, uint8_t module, uint8_t replyCode) {
    return ReplyData(frame, replyCode, {frame::kAckLength}) && frame[frame::kAddress] == module &&
           frame[frame::kStatus] == 0;
}

}  // namespace

void TMainForm::BindAddressingHandlers() {
    if (M_send) return;  // bound already
    if (TeButton3) TeButton3->OnClick = [this](TObject* sender) { TeButton3Click(sender); };
    // Beside the module check boxes: what was probed, and who answered.
    TWinControl* page = ScrolledPanels[kPraSetPanel];
    M_send = MakeControl<TMemo>(this, page, "M_send", 882, 8, 56, 300);
    M_Receive = MakeControl<TMemo>(this, page, "M_Receive", 940, 8, 56, 300);
    for (TMemo* memo : {M_send, M_Receive}) {
        memo->SetScrollBars(ssVertical);
        memo->Lines()->Add(memo->Name());
    }
}

bool TMainForm::ReadyForModuleRun() {
    if (ModuleRunActive) return false;
    if (PortOpen == 0) {
        ShowInfo("Please open port frist!", kFailureColor);
        return false;
    }
    // Their requests would cross the run's and their replies be taken for its answers.
    const bool querying = (PC_All_Query && PC_All_Query->Checked()) ||
                          (TSBS_CycQuery && TSBS_CycQuery->Checked()) || AutoQueryOn;
    if (querying) {
        ShowInfo("Please turn off automatic query frist!", kFailureColor);
        return false;
    }
    return true;
}

void TMainForm::NoteRunAcknowledgement(ByteSpan frame) {
    if (ModuleRunActive && IsAcknowledgement(frame, frame[frame::kAddress], RunReplyCode))
        RunAcknowledgements.emplace_back(Scanner->FramesFound(), frame[frame::kAddress]);
}

bool TMainForm::IsRunAcknowledgement(ByteSpan frame) const {
    return ModuleRunActive && frame.size() > frame::kCommand && frame[frame::kCommand] == RunReplyCode &&
           RunAskedModules.count(frame[frame::kAddress]) != 0;
}

bool TMainForm::IsLateRunAcknowledgement(ByteSpan frame) const {
    if (ModuleRunActive || frame.size() <= frame::kCommand || frame[frame::kCommand] != RunReplyCode)
        return false;
    const auto asked = RunAskedAt.find(frame[frame::kAddress]);
    return asked != RunAskedAt.end() && CounterMsSince(asked->second) <= kHandOverMostMs;
}

std::optional<std::set<uint8_t>> TMainForm::SendToEachModule(
    const std::vector<uint8_t>& modules, FrameBytes request, uint8_t replyCode, uint32_t waitMs,
    const std::function<void(uint8_t module)>& sending,
    const std::function<void(uint8_t module, bool acknowledged)>& answered) {
    struct Restore {
        TMainForm& form;
        int index;
        ~Restore() {
            form.SetModuleIndex(index);
            form.ModuleRunActive = 0;
            form.RunAcknowledgements.clear();
            form.RunAskedModules.clear();
            form.RunRequestId = 0;
            LastCommand = 0;
        }
    } restore{*this, ModuleIndex()};
    ModuleRunActive = 1;
    RunReplyCode = replyCode;
    RunAcknowledgements.clear();
    RunAskedModules.clear();
    RunAskedAt.clear();

    // Only a frame found after a module's request can be its answer: the one
    // held may be an earlier acknowledgement of the same module.
    std::map<uint8_t, uint64_t> framesBefore;
    std::set<uint8_t> acknowledged;
    const auto takeAcknowledgements = [&] {
        for (const auto& [found, module] : RunAcknowledgements)
            if (const auto probed = framesBefore.find(module);
                probed != framesBefore.end() && found > probed->second)
                acknowledged.insert(module);
        RunAcknowledgements.clear();
    };
    const auto heard = [&](uint8_t module) {
        takeAcknowledgements();
        return acknowledged.count(module) != 0;
    };

    // A module's acknowledgement that began as its wait ended may meet the
    // next module's request: the writer then finds that write met a reply.
    // Its module is asked once more at the end when asking twice does no
    // harm; otherwise it stays unconfirmed, which the caller says.
    std::deque<uint8_t> toAsk(modules.begin(), modules.end());
    std::set<uint8_t> askedAgain;
    const bool harmlessTwice = HarmlessTwice(request[frame::kCommand]);
    uint8_t previous = 0;
    const auto askPreviousAgain = [&](uint64_t written) {
        const TComm::QuietWrite state = Comm1->WriteState(written);
        if (!(state.repeated || state.lost) || previous == 0 || !harmlessTwice || heard(previous)) return;
        if (askedAgain.insert(previous).second) toAsk.push_back(previous);
    };
    // A module whose request the line did not take was never asked: it is
    // asked once more at the end too.
    const auto askAgainIfNotOut = [&](uint64_t written, uint8_t module) {
        const TComm::QuietWrite state = Comm1->WriteState(written);
        if (!(state.dropped || (state.lost && harmlessTwice)) || heard(module)) return;
        if (askedAgain.insert(module).second) toAsk.push_back(module);
    };
    while (!toAsk.empty()) {
        const uint8_t module = toAsk.front();
        toAsk.pop_front();
        // A module's late acknowledgement is heard while the next module is
        // awaited: the one asked last is heard out as long.
        const uint32_t hearMs = toAsk.empty() ? 2 * waitMs : waitMs;
        request[frame::kAddress] = module;
        // The reply check takes replies only from the address the box holds.
        SetModuleIndex(module);
        LastCommand = request[frame::kCommand];
        std::copy(request.begin(), request.end(), TxFrame.begin());
        framesBefore[module] = Scanner->FramesFound();
        RunAskedModules.insert(module);
        RunAskedAt[module] = CounterNow();
        if (!QueueRequest(TxFrame.data(), static_cast<uint16_t>(request.size()), waitMs)) {
            ShowInfo("Please open port frist!", kFailureColor);
            return std::nullopt;
        }
        const uint64_t written = Comm1->LastWriteId();
        RunRequestId = written;
        if (sending) sending(module);
        // The line holds the request while a reply is on it: the wait counts
        // from when it went out.
        if (!AwaitRequestOut(written)) {
            if (Application->Terminated()) return std::nullopt;
            // The line said so; nothing went out whole to answer.
            RunRequestId = 0;
            askPreviousAgain(written);
            askAgainIfNotOut(written, module);
            previous = module;
            answered(module, heard(module));
            continue;
        }
        // Written again after its first write met a reply, it counts from
        // the second write.
        RequestWait wait(*Comm1, written, hearMs);
        bool out = true;
        bool answer = heard(module);
        while (out && !answer && !wait.Over()) {
            WaitMs(kAwaitSliceMs);
            if (Application->Terminated()) return std::nullopt;
            if (OnReplyWaitLook) OnReplyWaitLook();
            answer = heard(module);
            if (!answer && wait.WrittenAgain()) {
                out = AwaitRequestOut(written);
                if (Application->Terminated()) return std::nullopt;
                wait.BeginAgain();
            }
        }
        if (!answer) {
            Comm1->EndReplyWait(written, true);
            TellSpoiledAnswer(written);
        }
        RunRequestId = 0;
        askPreviousAgain(written);
        askAgainIfNotOut(written, module);
        previous = module;
        answered(module, answer);
    }
    takeAcknowledgements();
    return acknowledged;
}

void TMainForm::TeButton3Click(TObject*) {
    if (!ReadyForModuleRun()) return;
    // Every press starts the count afresh, also one the user then declines.
    ModulesAddressed = 0;
    RxChunkCount = 0;
    if (Application->MessageBox(
            "Automatic addressing needs about 30 s, before prompts to complete, please wait!", "",
            MB_YESNO | MB_ICONINFORMATION) != IDYES)
        return;

    // The boxes show the modules found; the polling record takes them when
    // the user saves the set-up.
    for (TTeCheckBox* box : ModuleChecks)
        if (box) box->SetChecked(false);
    ParaRecord.ModuleSelected.fill(0);

    std::vector<uint8_t> addresses(kModuleCount);
    for (int i = 0; i < kModuleCount; ++i) addresses[i] = static_cast<uint8_t>(i + 1);
    int found = 0;
    const std::optional<std::set<uint8_t>> acknowledged = SendToEachModule(
        addresses, BuildRequest(0, CmdLogin), ReplyCode(CmdLogin), kProbeWaitMs,
        [this](uint8_t module) {
            if (M_send) M_send->Lines()->Add(IntToStr(module));
        },
        [this, &found](uint8_t module, bool acknowledged) {
            if (M_send) M_send->Lines()->Add("OK");
            if (acknowledged) {
                ++found;
                if (TTeCheckBox* box = ModuleChecks[module - 1]) box->SetChecked(true);
            }
            if (M_Receive) M_Receive->Lines()->Add(acknowledged ? IntToStr(module) : String("NO"));
        });
    // An acknowledgement that came late, in the next module's wait, counts too.
    if (acknowledged) {
        found = static_cast<int>(acknowledged->size());
        for (const uint8_t module : *acknowledged)
            if (TTeCheckBox* box = ModuleChecks[module - 1]) box->SetChecked(true);
    }
    ModulesAddressed = found;
    if (!acknowledged) return;
    Application->MessageBox(" battery quantity is  " + IntToStr(found) +
                            "PCS ，Please make sure the battery number!");
}

}  // namespace tarvel
