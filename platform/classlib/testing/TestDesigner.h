#pragma once
// A form designer for tests: it takes every mouse message the controls leave
// it (a press selects, a drag moves, in a real designer) and notes them.

#include <vector>

#include "platform/classlib/Controls.h"

namespace tarvel {

class TTestDesigner : public TDesignerHook {
public:
    struct TTaken {
        TControl* sender;
        UINT msg;
    };
    bool IsDesignMsg(TControl* sender, TMessage& message) override {
        if (message.Msg < WM_MOUSEFIRST || message.Msg > WM_MOUSELAST) return false;
        taken.push_back({sender, message.Msg});
        return true;
    }
    // How many presses the designer took from the control.
    int PressesFrom(const TControl* sender) const {
        int n = 0;
        for (const TTaken& t : taken) n += t.sender == sender && t.msg == WM_LBUTTONDOWN;
        return n;
    }
    void Modified() override { ++modified; }
    std::vector<TTaken> taken;
    int modified = 0;  // how often the form was said to have changed
};

}  // namespace tarvel
