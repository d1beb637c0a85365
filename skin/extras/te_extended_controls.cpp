/*
 * Provides the base extra controls and a labeled edit. The bases keep a theme object name and
 * repaint on any theme message; the graphic base also holds a theme link that it watches through
 * free notification. TTeCustomLabeledEdit creates a TTeBoundLabel in its constructor and keeps it
 * placed beside itself. Moving or resizing the edit, changing the spacing, or resizing the label
 * re-runs SetLabelPosition, while visibility, enabled state and bidi mode are copied to the label.
 * Notification clears the label pointer when the label is freed, and every method that uses the
 * label checks that pointer first.
 */
#include "skin/extras/te_extended_controls.h"

#include "platform/classlib/Application.h"
#include "skin/core/te_const.h"

namespace tarvel {

void ShowExtraVersion() {
    Application->MessageBox("Extra controls of the skinned library\nVersion " + String(ExtraVersion), "About",
                            MB_OK);
}

// ---- TTeExtraControl ------------------------------------------------------------

void TTeExtraControl::DeclareMessages(TMessageTable& t) {
    t.Add<&TTeExtraControl::SNMThemeMessage>(SNM_THEMEMESSAGE);
}

// Setting an unchanged name returns early, so it does not repaint.
void TTeExtraControl::SetThemeObject(const String& value) {
    if (value == themeObject_) return;
    themeObject_ = value;
    Invalidate();
}

void TTeExtraControl::SNMThemeMessage(TMessage&) { Invalidate(); }

// ---- TTeExtraGraphicControl -----------------------------------------------------

void TTeExtraGraphicControl::DeclareMessages(TMessageTable& t) {
    t.Add<&TTeExtraGraphicControl::SNMThemeMessage>(SNM_THEMEMESSAGE);
}

void TTeExtraGraphicControl::SetThemeObject(const String& value) {
    if (value == themeObject_) return;
    themeObject_ = value;
    Invalidate();
}

// Moves the free notification from the old link to the new one, so a freed link reaches
// Notification and is cleared.
void TTeExtraGraphicControl::SetThemeLink(TteCustomThemeLink* value) {
    if (value == themeLink_) return;
    if (themeLink_) themeLink_->RemoveFreeNotification(this);
    themeLink_ = value;
    if (themeLink_) themeLink_->FreeNotification(this);
    Invalidate();
}

void TTeExtraGraphicControl::Notification(TComponent* component, TOperation operation) {
    TTeGraphicControl::Notification(component, operation);
    // The link is not ours; one being freed is forgotten.
    if (operation == TOperation::opRemove && component == themeLink_) themeLink_ = nullptr;
}

void TTeExtraGraphicControl::SNMThemeMessage(TMessage&) { Invalidate(); }

// ---- TTeBoundLabel --------------------------------------------------------------

TTeBoundLabel::TTeBoundLabel(TComponent* owner) : TTeLabel(owner) {
    SetName("SubLabel");
    if (owner) SetCaption(Utf8ToWide(owner->Name()));
}

// Once the label's size changes, it is placed again at its current position. For lpLeft, the x
// position depends on the label's width.
void TTeBoundLabel::AdjustBounds() {
    TTeLabel::AdjustBounds();
    if (auto* edit = dynamic_cast<TTeCustomLabeledEdit*>(Owner()))
        edit->SetLabelPosition(edit->LabelPosition());
}

// ---- TTeCustomLabeledEdit -------------------------------------------------------

void TTeCustomLabeledEdit::DeclareMessages(TMessageTable& t) {
    t.Add<&TTeCustomLabeledEdit::CMVisibleChanged>(CM_VISIBLECHANGED);
    t.Add<&TTeCustomLabeledEdit::CMEnabledChanged>(CM_ENABLEDCHANGED);
    t.Add<&TTeCustomLabeledEdit::CMBiDiModeChanged>(CM_BIDIMODECHANGED);
}

TTeCustomLabeledEdit::TTeCustomLabeledEdit(TComponent* owner) : TTeEdit(owner) { SetupInternalLabel(); }

// The guard means repeated calls still create only one label.
void TTeCustomLabeledEdit::SetupInternalLabel() {
    if (editLabel_) return;
    editLabel_ = new TTeBoundLabel(this);
    editLabel_->FreeNotification(this);
    editLabel_->SetFocusControl(this);
}

// For an edit at (100,50) sized 120x21, a 40x13 label, spacing 3 and lpLeft: x = 100 - 40 - 3 = 57
// and y = 50 + (21 - 13) / 2 = 54. Without a label, the position is not stored.
void TTeCustomLabeledEdit::SetLabelPosition(TTeLabelPosition value) {
    if (!editLabel_) return;
    labelPosition_ = value;
    const int lw = editLabel_->Width();
    const int lh = editLabel_->Height();
    TPoint p;
    switch (value) {
        case lpAbove: p = TPoint{Left(), Top() - lh - labelSpacing_}; break;
        case lpBelow: p = TPoint{Left(), Top() + Height() + labelSpacing_}; break;
        case lpLeft: p = TPoint{Left() - lw - labelSpacing_, Top() + (Height() - lh) / 2}; break;
        case lpRight: p = TPoint{Left() + Width() + labelSpacing_, Top() + (Height() - lh) / 2}; break;
    }
    editLabel_->SetBounds(p.x, p.y, lw, lh);
}

void TTeCustomLabeledEdit::SetLabelSpacing(int value) {
    labelSpacing_ = value;
    SetLabelPosition(labelPosition_);
}

// Every move or resize of the edit carries the label along.
void TTeCustomLabeledEdit::SetBounds(int left, int top, int width, int height) {
    TTeEdit::SetBounds(left, top, width, height);
    SetLabelPosition(labelPosition_);
}

// The label shares the edit's parent, since it sits outside the edit's bounds.
void TTeCustomLabeledEdit::SetParent(TWinControl* parent) {
    TTeEdit::SetParent(parent);
    if (!editLabel_) return;
    editLabel_->SetParent(parent);
    editLabel_->SetVisible(true);
}

// While designing, the caption follows the name when it is empty or still equals the old name, and
// the text is cleared.
void TTeCustomLabeledEdit::SetName(const String& name) {
    const bool designing = ComponentState().Contains(csDesigning);
    if (designing && editLabel_) {
        const String caption = WideToUtf8(editLabel_->GetCaption());
        if (caption.empty() || SameText(caption, Name())) editLabel_->SetCaption(Utf8ToWide(name));
    }
    TTeEdit::SetName(name);
    if (designing) SetTextValue("");
}

void TTeCustomLabeledEdit::Notification(TComponent* component, TOperation operation) {
    TTeEdit::Notification(component, operation);
    if (operation == TOperation::opRemove && component == editLabel_) editLabel_ = nullptr;
}

void TTeCustomLabeledEdit::CMVisibleChanged(TMessage& m) {
    DispatchFrom(inherited::StaticClass(), m);
    if (editLabel_) editLabel_->SetVisible(Visible());
}

void TTeCustomLabeledEdit::CMEnabledChanged(TMessage& m) {
    DispatchFrom(inherited::StaticClass(), m);
    if (editLabel_) editLabel_->SetEnabled(Enabled());
}

void TTeCustomLabeledEdit::CMBiDiModeChanged(TMessage& m) {
    DispatchFrom(inherited::StaticClass(), m);
    if (editLabel_) editLabel_->SetBiDiMode(BiDiMode());
}

}  // namespace tarvel
