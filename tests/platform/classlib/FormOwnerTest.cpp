// A form is shown for a window, which the window system and the display keep
// it above: a modal one for the window active when it came, any other for
// the main form. Hidden, it belongs to none; its window never goes with that
// one.

#include <gtest/gtest.h>

#include "platform/classlib/Forms.h"
#include "platform/classlib/testing/UiDriver.h"

namespace tarvel {
namespace {

class FormOwnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->CreateForm(main);
        main->SetBounds(40, 40, 640, 480);
        main->Show();
        ui.RunUntilIdle();
    }
    static HWND OwnerOf(TForm* form) { return GetWindow(form->Handle(), GW_OWNER); }

    TUiDriver ui;
    TForm* main = nullptr;
};

TEST_F(FormOwnerTest, AFormIsShownForTheMainFormAndAModalOneForTheActiveWindow) {
    ASSERT_EQ(Application->MainForm(), main);
    EXPECT_EQ(OwnerOf(main), nullptr);

    auto* detail = new TForm(Application);
    detail->Show();
    ui.RunUntilIdle();
    EXPECT_EQ(OwnerOf(detail), main->Handle());
    ASSERT_EQ(GetActiveWindow(), detail->Handle());

    auto* box = new TForm(Application);
    HWND boxOwner = nullptr;
    ui.WhenModal([&] {
        boxOwner = OwnerOf(box);
        box->SetModalResult(mrOk);
    });
    box->ShowModal();
    EXPECT_EQ(boxOwner, detail->Handle());
    EXPECT_EQ(OwnerOf(box), nullptr);

    detail->Hide();
    EXPECT_EQ(OwnerOf(detail), nullptr);
    detail->Show();
    ui.RunUntilIdle();
    ASSERT_EQ(OwnerOf(detail), main->Handle());
    // Its window outlives the one it is shown for.
    delete main;
    main = nullptr;
    ASSERT_TRUE(detail->HandleAllocated());
    EXPECT_TRUE(IsWindow(detail->Handle()));
    EXPECT_EQ(OwnerOf(detail), nullptr);
    for (const String& p : ui.Problems()) ADD_FAILURE() << p;
}

}  // namespace
}  // namespace tarvel
