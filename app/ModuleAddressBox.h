#pragma once
// The module-address box of the main window's tool bar.

#include "skin/controls/te_controls_combo.h"

namespace tarvel {

// The window keeps the module address apart from this box: the poll and
// automatic addressing go up to 64, one past its items "0" to "63", and the
// box then still shows the item it showed. Every choice a person makes in
// it, from the list, with the keys or by typing an item's first letter, is
// therefore reported (OnChange) even when it is the item shown, so that
// what the box shows after a choice is the address.
class TModuleAddressBox : public TTeComboBox {
    TARVEL_CLASS(TModuleAddressBox, TTeComboBox)

public:
    explicit TModuleAddressBox(TComponent* owner) : TTeComboBox(owner) {}

    void SetItemIndex(int index) override;

protected:
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyPress(char16_t& key) override;

private:
    // Raised while a key of the person's is being handled.
    bool choosing_ = false;
};

}  // namespace tarvel
