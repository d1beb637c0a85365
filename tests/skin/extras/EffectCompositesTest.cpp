// The header control that only holds an effect slot, and the header list
// box that carries one.

#include "skin/extras/te_extra_effect_composites.h"

#include <gtest/gtest.h>

#include "tests/skin/extras/EffectControlsFixture.h"

namespace tarvel {
namespace {

class EffectCompositesTest : public testing::EffectControlsTest {};

TEST_F(EffectCompositesTest, TheHeaderHoldsASlotItNeverRunsAndGivesItBack) {
    auto* header = Make<TTeEffectHeaderControl>(10, 10);
    header->SetBounds(10, 10, 200, 20);
    header->Sections()->Add()->SetText(u"Cell");
    ui_.RunUntilIdle();
    Away();
    int events = 0;
    header->OnMouseEnter = [&](TObject*) { ++events; };
    header->OnMouseLeave = [&](TObject*) { ++events; };
    const int mine = header->ReservedSlot();
    ASSERT_GE(mine, 0);
    MoveTo(header, {5, 5});
    EXPECT_TRUE(header->IsHot());
    EXPECT_FALSE(IsAnimating(mine));
    Away();
    EXPECT_FALSE(header->IsHot());
    EXPECT_EQ(events, 2);
    // Taken as a copy: what changes in the given one later stays there.
    TTeAdvancedAnimation wanted;
    wanted.SetTime(900);
    wanted.SetEffectMouseLeave(kRandomEffect);
    header->SetAnimation(&wanted);
    wanted.SetTime(300);
    EXPECT_EQ(header->Animation()->Time(), 900);
    EXPECT_EQ(header->Animation()->EffectMouseLeave(), kRandomEffect);
    delete header;
    EXPECT_EQ(ReserveIndex(), mine);
}

TEST_F(EffectCompositesTest, TheHeaderListBoxCarriesAnEffectHeaderAndHandsItsAnimationDown) {
    auto* box = Make<TTeEffectHeaderListBox>(10, 10);
    auto* header = dynamic_cast<TTeEffectHeaderControl*>(box->HeaderControl());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->Sections()->Count(), 1);
    EXPECT_EQ(header->Animation()->Time(), 400);
    TTeAdvancedAnimation wanted;
    wanted.SetTime(900);
    wanted.SetEffectMouseEnter(kRandomEffect);
    box->SetAnimation(&wanted);
    box->SetAnimation(nullptr);
    // Read where the header keeps it, not through the box.
    EXPECT_EQ(header->Animation()->Time(), 900);
    EXPECT_EQ(header->Animation()->EffectMouseEnter(), kRandomEffect);
    const int slot = header->ReservedSlot();
    delete box;
    EXPECT_EQ(ReserveIndex(), slot);
}

TEST_F(EffectCompositesTest, TheHeaderListBoxKeepsItsOwnAnimationBesideTheHeaders) {
    auto* box = Make<TTeEffectHeaderListBox>(10, 10);
    TTeEffectHeaderControl* header = box->EffectHeader();
    ASSERT_NE(box->Animation(), header->Animation());
    EXPECT_EQ(box->Animation()->Resolution(), 10);
    EXPECT_EQ(box->Animation()->EffectMouseEnter(), "[ FADE ] - Fade");
    TTeAdvancedAnimation wanted;
    wanted.SetTime(800);
    box->SetAnimation(&wanted);
    EXPECT_EQ(box->Animation()->Time(), 800);
    EXPECT_EQ(header->Animation()->Time(), 800);
    // The header's own setting is the header's alone; the box hands its own down again.
    wanted.SetTime(300);
    header->SetAnimation(&wanted);
    EXPECT_EQ(box->Animation()->Time(), 800);
    box->SetAnimation(box->Animation());
    EXPECT_EQ(header->Animation()->Time(), 800);
    delete box;
}

}  // namespace
}  // namespace tarvel
