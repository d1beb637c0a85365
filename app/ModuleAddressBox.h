#pragma once
// The module-address box of the main window's tool bar.

#include "skin/controls/te_controls_combo.h"

namespace tarvel {

// The window keeps the module address apart from this box: the poll and
// automatic addressing go up to 64, one past its items "0" to "63", and the
// box then still shows the item it showed. A choice from its list is
// therefore reported (OnChange) even when it is the item shown, so that
// choosing what the box shows makes it the address again.
class TModuleAddressBox : public TTeComboBox {
    TARVEL_CLASS(TModuleAddressBox, TTeComboBox)

public:
    explicit TModuleAddressBox(TComponent* owner) : TTeComboBox(owner) {}

    void SetItemIndex(int index) override;
};

}  // namespace tarvel
