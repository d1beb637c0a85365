// The skinned native controls in the flat theme, each picture compared with
// its reference and saved under the build folder for people to look at:
// once with the combo's list dropped, once with the picker's calendar open;
// a scrolled list box in both.

#include <gtest/gtest.h>

#include "NativeThemeFixture.h"
#include "platform/gdi/Gdi.h"
#include "skin/extctrls/te_extctrls_combo.h"
#include "skin/extctrls/te_extctrls_datetime.h"
#include "skin/extctrls/te_extctrls_edits.h"
#include "skin/extctrls/te_extctrls_listbox.h"
#include "skin/themes/theme_flat.h"

namespace tarvel {
namespace {

class NativeGalleryTest : public testing::NativeWrapperTest {};

TEST_F(NativeGalleryTest, FlatThemeWithListAndCalendarOpenMatchesItsPictures) {
    InitThemeFlat();
    ChangeTheme("Flat");
    ASSERT_NE(CurrentTheme, nullptr);
    form_->SetColor(clBtnFace);
    auto* edit = Make<TTeSEdit>(20, 20);
    edit->SetText("3.285");
    auto* centred = Make<TTeSEdit>(20, 50);
    centred->SetTextAlign(taCenter);
    centred->SetText("centred");
    auto* disabled = Make<TTeSEdit>(20, 80);
    disabled->SetText("disabled");
    disabled->SetEnabled(false);
    auto* combo = Make<TTeSComboBox>(160, 20);
    combo->SetStyle(csDropDownList);
    for (int i = 1; i <= 20; ++i) combo->Items()->Add("Module " + std::to_string(i));
    combo->SetItemIndex(3);
    auto* editable = Make<TTeSComboBox>(270, 160);
    editable->Items()->Add("9600");
    editable->SetText("115200");
    auto* date = Make<TTeDateTimePicker>(20, 120);
    date->SetDateTime(EncodeDate(2026, 3, 10));
    auto* time = Make<TTeDateTimePicker>(20, 150);
    time->SetKind(dtkTime);
    time->SetDateTime(EncodeTime(12, 30, 5, 0));
    auto* list = Make<TTeSListBox>(20, 190);
    list->SetBounds(20, 190, 130, 90);
    for (int i = 1; i <= 30; ++i) list->Items()->Add("Cell " + std::to_string(i));
    list->SetItemIndex(12);
    ui_.RunUntilIdle();

    // The form and a margin of the desktop round it, where the list and the
    // calendar drop.
    const TRect form = form_->BoundsRect();
    const TRect area{form.left - 10, form.top - 10, form.right + 10, form.bottom + 10};
    Down(combo, TPoint{combo->ClientWidth() - 5, 5});
    Up(combo, TPoint{combo->ClientWidth() - 5, 5});
    ASSERT_TRUE(combo->DroppedDown());
    SendMessage(combo->ListBox()->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_TRUE(GalleryMatches(area, "native_flat_combo.png"));
    combo->SetDroppedDown(false);
    date->UiDropDown();
    ASSERT_TRUE(date->DroppedDown());
    // The calendar shows today: a day of its own, not the clock's.
    date->Calendar()->TodayProvider = [] { return EncodeDate(2026, 3, 17); };
    date->Calendar()->Invalidate();
    EXPECT_TRUE(GalleryMatches(area, "native_flat_picker.png"));
    date->CloseUp(false);
}

}  // namespace
}  // namespace tarvel
