// The pages' controls, the tables of control pointers and the start
// captions of the main window.

#include "app/Main_Pages.h"
#include "tests/app/MainWindowFixture.h"

namespace tarvel::testing {
namespace {

// The background expected for both the position gauges and the position labels.
constexpr TColor kLightEdge = static_cast<TColor>(0x80000016);

// Walks the Parent links upward from the control's own parent until a null parent. It finds the
// ancestor at any depth of nesting, and a control is never its own ancestor.
bool LiesOn(TControl* control, TWinControl* ancestor) {
    for (TWinControl* parent = control->Parent(); parent; parent = parent->Parent())
        if (parent == ancestor) return true;
    return false;
}

// The skinned group, label and speed button hold wide captions, converted here to UTF-8. Menu
// items are tried before the general TControl case, which is reached last.
String CaptionOf(TComponent* component) {
    if (auto* group = dynamic_cast<TTeGroupBox*>(component)) return WideToUtf8(group->GetCaption());
    if (auto* label = dynamic_cast<TTeLabel*>(component)) return WideToUtf8(label->GetCaption());
    if (auto* speed = dynamic_cast<TTeSpeedButton*>(component)) return WideToUtf8(speed->GetCaption());
    if (auto* item = dynamic_cast<TMenuItem*>(component)) return item->Caption();
    return dynamic_cast<TControl*>(component)->Caption();
}

using PagesTest = MainWindowTest;

TEST_F(PagesTest, ControlsStandOnTheirSheets) {
    TMainForm* form = Start();
    const std::pair<const char*, TTeTabSheet*> cases[] = {
        {"Bat_RunState64", form->TS_RunState},
        {"TeLabel14", form->TS_RunState},
        {"DQ_Delete", form->TS_DataQuery},
        {"DBScrollBar", form->TS_DBChart},
        {"Bat_Cell64", form->TS_PraSet},
        {"TSBS_Cyc", form->TS_PraSet},
        {"SG_SerialNum", form->TS_SerialNum},
        {"B_WriteBMS", form->TS_TBMS},
        {"SG_Lowtempset", form->TS_TBMS},
        {"SG_CKB1", form->TS_Adjust},
        {"SG_AutoQueryTitle", form->TS_AutoQuery},
        {"B_ReadADC", form->TS_TADC},
        {"Setcap", form->TS_Monitor},
        {"TeEdit6", form->TS_Monitor},
        {"ClearHisAlarm", form->TS_HisAlarm},
        {"SG_AutoTSBSData", form->TS_AutoTSBSData},
        {"Protect_OFF13", form->TS_Control},
        {"valueset", form->TS_Control},
        {"TeCheckBox6", form->TeTabSheet1},
        {"TeProgressBar1", form->TeTabSheet1},
        {"TeButton19", form->TeTabSheet2},
        {"RE_ExtInfo", form->TS_ExtComm},
    };
    // Each name is looked up on the window and must sit, at any depth, under the sheet paired with
    // it; the name goes into a failure's message.
    for (const auto& [name, sheet] : cases) EXPECT_TRUE(LiesOn(ui_.Find(form, name), sheet)) << name;
    // The first twelve sheets hold their controls on their scrolled panel.
    EXPECT_TRUE(LiesOn(form->SG_TBMS, form->ScrolledPanels[6]));
    EXPECT_TRUE(LiesOn(form->SG_Life, form->ScrolledPanels[11]));
}

TEST_F(PagesTest, HiddenGroupsStartHidden) {
    TMainForm* form = Start();
    for (TControl* control :
         std::initializer_list<TControl*>{form->TeGroupBox33, form->AllModule_Set, form->SG_Overcurrset,
                                          form->GB_History, form->TeGroupBox38, form->AutoCheckEdits[5]}) {
        EXPECT_FALSE(control->Showing()) << control->Name();
    }
    // Every export step check starts disabled.
    for (TTeCheckBox* step : form->ExportStepChecks) EXPECT_FALSE(step->Enabled());
}

// Slot i of each table holds module i+1: for example, slot 0 holds Bat_RunState1 with Tag 0.
TEST_F(PagesTest, TileTablesHoldTheModulesInOrder) {
    TMainForm* form = Start();
    for (int i = 0; i < kModuleCount; ++i) {
        SCOPED_TRACE(i);
        const String n = IntToStr(i + 1);
        TGauge* body = form->RunStateGauges[i];
        EXPECT_EQ(body->Name(), "Bat_RunState" + n);
        EXPECT_EQ(body->Tag, i);
        EXPECT_EQ(body->ForeColor(), TColor(0x00FF00));
        EXPECT_EQ(body->BackColor(), TColor(0xFFFFFF));
        EXPECT_EQ(body->Progress(), 0);

        TGauge* cap = form->PosGauges[i];
        EXPECT_EQ(cap->Name(), "BatPosCG" + n);
        EXPECT_EQ(cap->Tag, i);
        EXPECT_EQ(cap->Left(), 24);
        EXPECT_EQ(cap->BackColor(), kLightEdge);

        TTeLabel* click = form->ModuleLabels[i];
        EXPECT_EQ(click->Name(), "Bat_Label" + n);
        EXPECT_EQ(click->Tag, i);
        EXPECT_FALSE(click->AutoSize());
        EXPECT_TRUE(click->Transparent());
        EXPECT_EQ(click->Left(), 16);
        EXPECT_EQ(click->Top(), 21);

        // Below slot 9 the prefix carries an extra 0, so the names run on without a gap: i=8 gives
        // TeSEdit209 and i=9 gives TeSEdit210.
        EXPECT_EQ(form->TileEdits[i]->Name(), i < 9 ? "TeSEdit20" + n : "TeSEdit2" + n);
        EXPECT_FALSE(form->TileEdits[i]->Visible());

        TTeLabel* position = form->PositionLabels[i];
        EXPECT_EQ(position->Name(), "BatPosi" + n);
        EXPECT_EQ(position->Left(), 24);
        EXPECT_EQ(position->Color(), kLightEdge);
        EXPECT_FALSE(position->Visible());

        // The voltage and current labels share their layout and differ only in name prefix and
        // caption, so one loop checks both.
        for (const auto& [label, name, caption] : {std::tuple{form->VoltageLabels[i], "Batt_Vol", u"V "},
                                                   std::tuple{form->CurrentLabels[i], "Bat_Curr", u"I "}}) {
            EXPECT_EQ(label->Name(), name + n);
            EXPECT_EQ(label->Tag, i);
            EXPECT_EQ(label->Left(), 5);
            EXPECT_EQ(label->Width(), 60);
            EXPECT_EQ(label->GetCaption(), caption);
        }
        // Every module's click label sits under the first scrolled panel.
        EXPECT_TRUE(LiesOn(click, form->ScrolledPanels[0]));
    }
}

TEST_F(PagesTest, SwitchAndPanelTablesAreTaggedByIndex) {
    TMainForm* form = Start();
    // Switch i is named Protect_OFF(i+1) and tagged i; for example, switch 12 is Protect_OFF13.
    for (size_t i = 0; i < form->ProtectSwitches.size(); ++i) {
        EXPECT_EQ(form->ProtectSwitches[i]->Name(), "Protect_OFF" + IntToStr(static_cast<int>(i) + 1));
        EXPECT_EQ(form->ProtectSwitches[i]->Tag, static_cast<int>(i));
    }
    for (size_t i = 0; i < form->ScrolledPanels.size(); ++i)
        EXPECT_EQ(form->ScrolledPanels[i]->Tag, static_cast<int>(i));
}

TEST_F(PagesTest, ModuleCheckBoxesAreCaptionedByNumber) {
    TMainForm* form = Start();
    for (int i = 0; i < kModuleCount; ++i) {
        TTeCheckBox* box = form->ModuleChecks[i];
        EXPECT_EQ(box->Name(), "Bat_Cell" + IntToStr(i + 1));
        EXPECT_EQ(box->Tag, i);
        // ui_.Caption reads the caption as the driver sees it: slot 0 gives "Module [1]".
        EXPECT_EQ(ui_.Caption(box), "Module [" + IntToStr(i + 1) + "]");
    }
    EXPECT_EQ(ui_.Caption(form->Bat_Cell_All), "ALL");
}

TEST_F(PagesTest, CaptionsKeepTheirExactBlanks) {
    TMainForm* form = Start();
    const std::pair<const char*, const char*> cases[] = {
        {"TS_RunState", " Run State "},
        {"TS_Monitor", " System Monitor "},
        {"TeTabSheet1", "Export System Data"},
        // Tabs no view shows keep the captions of the form.
        {"TS_AutoTSBSData", "自动保存TSBS数据"},
        {"TS_Control", "遥控"},
        {"ClearLookData", "Clear Records "},
        {"RunColor", "Meaning Of Color For Runing State Of Battery:"},
        {"TeLabel10", "     Full:"},
        {"TeLabel12", "     Idle:"},
        {"TeLabel13", "       Prot/Fail:"},
        {"BatCellBox", "Battery Module Option:"},
        {"TeLabel16", " More Module:"},
        {"TeButton3", "Auto GetAddress"},
        {"DQ_Query", "Query"},
        {"B_WriteBMS", "Modify"},
        {"TeScrollingLabel6", "Record Counts:"},
        {"CB_AutoReadADC", "Query By Automatic"},
    };
    // Captions are compared exactly, so leading and trailing blanks count: " Run State " fails
    // without its outer spaces.
    for (const auto& [name, caption] : cases)
        EXPECT_EQ(CaptionOf(ui_.FindComponent(form, name)), caption) << name;
}

TEST_F(PagesTest, CaptionsReachEveryKindOfControl) {
    TMainForm* form = Start();
    // One component of each kind CaptionOf handles, plus a tab sheet that goes through its
    // TControl case. Each is owned by the form, and the controls are parented on it.
    auto* item = new TMenuItem(form);
    auto* speed = new TTeSpeedButton(form);
    speed->SetParent(form);
    auto* group = new TTeGroupBox(form);
    group->SetParent(form);
    auto* label = new TTeLabel(form);
    label->SetParent(form);
    for (TComponent* component :
         std::initializer_list<TComponent*>{item, speed, group, label, form->TS_Info}) {
        // Writing a caption and then reading it back through CaptionOf checks that each kind is
        // written where it is read.
        SetComponentCaption(component, " Port Setting(&S) ");
        EXPECT_EQ(CaptionOf(component), " Port Setting(&S) ") << component->ClassName();
    }
    // The driver also sees the label's new caption.
    EXPECT_EQ(ui_.Caption(label), " Port Setting(&S) ");
    SetComponentCaption(nullptr, "nothing");  // a name the window lacks
}

// A label on a group shows the group's face, which the skin paints: only a
// label given a colour of its own paints a background there.
TEST_F(PagesTest, LabelsOnGroupsAreTransparent) {
    TMainForm* form = Start();
    int labels = 0;
    for (int i = 0; i < form->ComponentCount(); ++i) {
        auto* control = dynamic_cast<TControl*>(form->Components(i));
        // Only controls whose direct parent is a group, skinned or plain, are counted.
        if (!control ||
            !(dynamic_cast<TTeGroupBox*>(control->Parent()) || dynamic_cast<TGroupBox*>(control->Parent())))
            continue;
        if (auto* label = dynamic_cast<TLabel*>(control)) {
            ++labels;
            // The check passes if the label is transparent or has a colour of its own (ParentColor
            // false).
            EXPECT_TRUE(label->Transparent() || !label->ParentColor()) << label->Name();
        } else if (auto* skinned = dynamic_cast<TTeLabel*>(control)) {
            ++labels;
            EXPECT_TRUE(skinned->Transparent() || !skinned->ParentColor()) << skinned->Name();
        }
    }
    // Requiring more than 20 labels shows that the loop actually checked labels, rather than
    // passing on none.
    EXPECT_GT(labels, 20);
    // The battery-state lamps' labels among them.
    auto* charge = dynamic_cast<TLabel*>(form->FindComponent("Label21"));
    ASSERT_NE(charge, nullptr);
    EXPECT_TRUE(charge->Transparent());
}

// The label `text` of the edit's parent nearest right of the edit whose
// text stands within the edit's line; null when there is none.
TTeLabel* UnitRightOf(TControl* edit, const String& text) {
    TWinControl* parent = edit->Parent();
    TTeLabel* unit = nullptr;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        auto* label = dynamic_cast<TTeLabel*>(parent->Controls(i));
        // A candidate must carry exactly the text given and start at or right of the edit's right
        // edge.
        if (!label || CaptionOf(label) != text || label->Left() < edit->BoundsRect().right) continue;
        // The label's text must lie within the edit's vertical span: its top is not above the
        // edit's top, and top plus text height is not below the edit's bottom.
        if (label->Top() < edit->Top() ||
            label->Top() + label->Canvas()->TextHeight(label->Caption()) > edit->BoundsRect().bottom)
            continue;
        // The leftmost candidate wins. With labels at 150 and 200 right of an edit ending at 120,
        // the one at 150 is returned.
        if (!unit || label->Left() < unit->Left()) unit = label;
    }
    return unit;
}

// The right end of the label's text.
int TextRight(TTeLabel* label) { return label->Left() + label->Canvas()->TextWidth(label->Caption()); }

// The design capacity reads in Ah: the unit stands whole between the edit
// and Get, on the edit's line.
TEST_F(PagesTest, TheCapacityUnitStandsBetweenItsEditAndGet) {
    TMainForm* form = Start();
    TTeLabel* unit = UnitRightOf(form->Capdis, "[AH]");
    ASSERT_NE(unit, nullptr) << "no unit right of the edit";
    EXPECT_TRUE(unit->Visible());
    // The text's right end must pass neither the label's own bounds nor Get's left edge, so the
    // unit is drawn whole and does not run under Get.
    EXPECT_LE(TextRight(unit), std::min<int>(unit->BoundsRect().right, form->Getcap->Left()));
}

// Every period edit reads in seconds: "【S】" stands whole right of it, on
// its line and in its group, written as the ADC period's unit is.
TEST_F(PagesTest, EveryPeriodEditIsFollowedByItsSecondsUnit) {
    TMainForm* form = Start();
    // The ADC period's unit is the reference whose font all the others must match.
    TTeLabel* adc = UnitRightOf(form->CB_AutoReadADCInterval, "【S】");
    ASSERT_NE(adc, nullptr);
    for (TControl* edit : std::initializer_list<TControl*>{
             form->PS_Cyc, form->TSBS_Cyc, form->CB_AutoQueryInterval, form->CB_AutoReadADCInterval}) {
        SCOPED_TRACE(edit->Name());
        TTeLabel* unit = UnitRightOf(edit, "【S】");
        ASSERT_NE(unit, nullptr) << "no unit right of the edit";
        EXPECT_TRUE(unit->Visible());
        // Here the limit is the label's bounds and the group's client width, so the unit is not
        // clipped at the group's edge.
        EXPECT_LE(TextRight(unit), std::min<int>(unit->BoundsRect().right, edit->Parent()->ClientWidth()));
        // Nothing else of the group stands between the edit and its unit.
        for (int i = 0; i < edit->Parent()->ControlCount(); ++i) {
            TControl* other = edit->Parent()->Controls(i);
            if (other == unit || other == edit) continue;
            const TRect r = other->BoundsRect();
            // A control is on the edit's line when its bounds overlap the edit's top-to-bottom
            // band.
            const bool onLine = r.top < edit->BoundsRect().bottom && r.bottom > edit->Top();
            // Such a control is in the way if it reaches right of the edit and starts left of
            // where the unit's text ends.
            EXPECT_FALSE(onLine && r.right > edit->BoundsRect().right && r.left < TextRight(unit))
                << other->Name() << " in the way";
        }
        // The font name and height must equal those of the ADC unit, so all the units look the
        // same.
        EXPECT_EQ(unit->Font()->Name(), adc->Font()->Name());
        EXPECT_EQ(unit->Font()->Height(), adc->Font()->Height());
    }
}

TEST_F(PagesTest, HiddenSaveAndClearEditStartsAtAHundred) {
    TMainForm* form = Start();
    // The edit starts with "100" even though the user never sees it.
    EXPECT_EQ(form->E_AutoSaveClear->Text(), "100");
    EXPECT_FALSE(ui_.Visible(form->E_AutoSaveClear));
}

TEST_F(PagesTest, WindowOpensOnTheExportSheet) {
    TMainForm* form = Start();
    // The window opens on the export sheet, and that sheet's TeButton16 is visible.
    EXPECT_EQ(form->PC_All->GetActivePage(), form->TeTabSheet1);
    EXPECT_TRUE(ui_.Visible(form->TeButton16));
}

}  // namespace
}  // namespace tarvel::testing
