#include "app/ModuleAddressBox.h"

namespace tarvel {

void TModuleAddressBox::SetItemIndex(int index) {
    // The open list is where the user chooses: a click or Enter on an item.
    const bool forced = forceItemIndex_;
    forceItemIndex_ = forced || DroppedDown();
    TTeComboBox::SetItemIndex(index);
    forceItemIndex_ = forced;
}

}  // namespace tarvel
