#include "app/ModuleAddressBox.h"

namespace tarvel {

void TModuleAddressBox::SetItemIndex(int index) {
    // The open list is where a click or Enter chooses; the keys choose in
    // the closed box.
    const bool forced = forceItemIndex_;
    forceItemIndex_ = forced || choosing_ || DroppedDown();
    TTeComboBox::SetItemIndex(index);
    forceItemIndex_ = forced;
}

void TModuleAddressBox::KeyDown(WORD& key, TShiftState shift) {
    const bool was = choosing_;
    choosing_ = true;
    if (key == VK_UP && ItemIndex() == 0) {
        // Up stays on the first item, which is then the one chosen.
        SetItemIndex(0);
        key = 0;
    } else {
        TTeComboBox::KeyDown(key, shift);
    }
    choosing_ = was;
}

void TModuleAddressBox::KeyPress(char16_t& key) {
    const bool was = choosing_;
    choosing_ = true;
    TTeComboBox::KeyPress(key);
    choosing_ = was;
}

}  // namespace tarvel
