#pragma once
// The tool's main window on the headless backend, driven by the UI driver:
// the skin library started as the program starts it, the application folder
// and the current folder moved to a fresh temporary folder, and the window
// made as the program's entry makes it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "app/Main.h"
#include "app/Startup.h"
#include "platform/base/Paths.h"
#include "platform/classlib/testing/UiDriver.h"
#include "tests/TempFolderFixture.h"
#include "tests/WaitFor.h"

namespace tarvel::testing {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousFolder_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_.Path());
        SetApplicationFolder(folder_.Path().string());
        InitSkinLibrary();
    }
    void TearDown() override {
        if (form_) {
            delete form_;
            form_ = nullptr;
        }
        ui_.RunUntilIdle();
        DoneSkinLibrary();
        SetApplicationFolder("");
        SetCommandLinePort("");
        std::filesystem::current_path(previousFolder_);
    }

    // Makes the main window as the entry does and shows it.
    TMainForm* Start() {
        Application->SetTitle(kAppName);
        Application->CreateForm(form_);
        form_->Show();
        ui_.RunUntilIdle();
        return form_;
    }

    // Waits until the database writer has written or given up every queued
    // reading, and lets the window show what it told.
    void DrainReadings() {
        if (form_ && form_->Readings) {
            EXPECT_TRUE(form_->Readings->Drain(std::chrono::seconds(40)));
        }
        ui_.RunUntilIdle();
    }

    // Waits until the CSV writer has written or given up every queued line,
    // whatever the database does.
    void DrainCsvLines() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
        while (form_ && form_->Readings && form_->Readings->PendingLines() > 0 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (form_ && form_->Readings) {
            EXPECT_EQ(form_->Readings->PendingLines(), 0u) << "CSV lines still queued";
        }
        ui_.RunUntilIdle();
    }

    // What the last box said, for a failure's message.
    String LastBoxText() {
        return ui_.Dialogs().Boxes().empty() ? String("no box") : ui_.Dialogs().Boxes().back().text;
    }

    TUiDriver ui_;
    TempFolder folder_;
    TMainForm* form_ = nullptr;

private:
    std::filesystem::path previousFolder_;
};

// The clock's request just queued has gone out: its wait and its job's
// period count from its write, so a test that ticks the clock by hand runs
// the ticks after it only once the writer, on its own thread, has written it.
inline void AwaitClockRequestWritten(TMainForm* form) {
    if (!form->Comm1 || !form->Comm1->Active()) return;
    ASSERT_TRUE(WaitFor([&] { return !form->Comm1->WriteState(form->ClockRequestId).pending; },
                        std::chrono::seconds(15)))
        << "the writer did not write the clock's request";
}

}  // namespace tarvel::testing
