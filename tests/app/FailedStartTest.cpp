// A start that fails as its windows are made, run as the program runs it:
// the window system installed and nothing else, so the application object
// is the one the tool makes.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "app/Main.h"
#include "app/Startup.h"
#include "platform/classlib/Forms.h"
#include "platform/classlib/testing/ScriptedDialogs.h"
#include "platform/winsys/Backend.h"
#include "platform/winsys/headless/HeadlessBackend.h"

namespace tarvel {
namespace {

// A window whose making fails with `Failure`.
template <class Failure>
class TUnbuildableForm : public TForm {
public:
    explicit TUnbuildableForm(TComponent* owner) : TForm(owner) {
        throw Failure("the window cannot be built");
    }
};

// The tool's windows as the program makes them, the second one failing.
template <class Failure>
void CreateWindowsTheSecondFailing(TApplication& app) {
    app.SetTitle(kAppName);
    TForm* first = nullptr;
    app.CreateForm(first);
    TUnbuildableForm<Failure>* second = nullptr;
    app.CreateForm(second);
}

class FailedStart : public ::testing::Test {
protected:
    void SetUp() override {
        InitWindowSystem(std::make_unique<HeadlessBackend>());
        previous_ = SetDialogService(&dialogs_);
    }
    void TearDown() override {
        SetDialogService(previous_);
        ShutdownWindowSystem();
    }

    TScriptedDialogs dialogs_;

private:
    TDialogService* previous_ = nullptr;
};

// The exception's message is shown in the application's error box and
// written to standard error, and the program ends with a status other than
// 0; an exception of no message of its own is shown with none.
TEST_F(FailedStart, IsShownInTheErrorBoxWrittenToStandardErrorAndEndsNonZero) {
    const struct {
        const char* what;
        void (*createWindows)(TApplication&);
        const char* box;
        const char* err;
    } cases[] = {
        {"the library's exception", CreateWindowsTheSecondFailing<Exception>, "the window cannot be built.",
         "tarvel-bms: cannot start: the window cannot be built\n"},
        {"another exception", CreateWindowsTheSecondFailing<std::runtime_error>, "",
         "tarvel-bms: cannot start\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs_.Forget();
        ::testing::internal::CaptureStderr();
        const int code = RunTool(c.createWindows);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(code, 0);
        EXPECT_EQ(err, c.err);
        ASSERT_EQ(dialogs_.Boxes().size(), 1u) << "no error box";
        EXPECT_EQ(dialogs_.Boxes()[0].type, mtError);
        EXPECT_EQ(dialogs_.Boxes()[0].text, c.box);
        EXPECT_EQ(dialogs_.Boxes()[0].caption, kAppName);
    }
}

}  // namespace
}  // namespace tarvel
