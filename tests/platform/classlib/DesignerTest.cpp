// The form designer and the controls on a designed form: the designer takes
// the mouse but for the points a control claims (CM_DESIGNHITTEST).

#include "platform/classlib/ExtCtrls.h"
#include "platform/classlib/testing/TestDesigner.h"

#include "ControlFixture.h"

namespace tarvel {
namespace {

class DesignerTest : public ControlFixture {
protected:
    DesignerTest() {
        shape = Add<TShape>("Shape", Bounds(40, 30, 100, 50));
        // The left 10 pixels are the shape's own at design time.
        auto inherited = shape->WindowProc;
        shape->WindowProc = [this, inherited](TMessage& m) {
            if (m.Msg == CM_DESIGNHITTEST) {
                asked.push_back({m.WParam, m.LParam});
                m.Result = PointFromLParam(m.LParam).x < 10 ? 1 : 0;
                return;
            }
            inherited(m);
        };
        shape->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int x, int y) {
            presses.push_back(TPoint{x, y});
        };
    }
    // A left press at a point of the form's client area, routed as the window gets it.
    void Press(TPoint formPoint) {
        form->Perform(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, PointToLParam(formPoint));
        form->Perform(WM_LBUTTONUP, MK_SHIFT, PointToLParam(formPoint));
    }
    TShape* shape;
    TTestDesigner designer;
    std::vector<std::pair<WPARAM, LPARAM>> asked;
    std::vector<TPoint> presses;
};

TEST_F(DesignerTest, TheDesignerTakesThePressesTheControlDoesNotClaim) {
    struct Case {
        const char* name;
        bool designing;
        bool withDesigner;
        TPoint at;
        bool controlGetsIt;
        bool designerGetsIt;
    };
    const Case cases[] = {
        {"designed, the control's own point", true, true, {45, 40}, true, false},
        {"designed, the designer's point", true, true, {80, 40}, false, true},
        {"designed, no designer", true, false, {80, 40}, true, false},
        {"running, a designer set", false, true, {80, 40}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->SetDesigning(c.designing);
        form->SetDesigner(c.withDesigner ? &designer : nullptr);
        designer.taken.clear();
        presses.clear();
        Press(c.at);
        EXPECT_EQ(presses.size(), c.controlGetsIt ? 1u : 0u);
        EXPECT_EQ(designer.PressesFrom(shape), c.designerGetsIt ? 1 : 0);
    }
    form->SetDesigner(nullptr);
}

TEST_F(DesignerTest, TheControlIsAskedWithTheKeysAndItsOwnPoint) {
    form->SetDesigning(true);
    form->SetDesigner(&designer);
    Press(TPoint{45, 40});
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0].first, WPARAM{MK_LBUTTON | MK_SHIFT});
    EXPECT_EQ(PointFromLParam(asked[0].second), (TPoint{5, 10}));
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0], (TPoint{5, 10}));
    form->SetDesigner(nullptr);
}

}  // namespace
}  // namespace tarvel
