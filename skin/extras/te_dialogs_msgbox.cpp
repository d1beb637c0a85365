/*
 * Builds and shows skinned message boxes and input boxes. A TTeMessage component holds the looks,
 * and NewBox copies them into each new form's frame. CreateMessageDialog measures in dialog units,
 * sizes the box to its text and buttons, and lays out the icon, the text and a centred row of
 * buttons taken from kButtons. MessageDlgPosHelp and InputQuery show such forms modally and
 * destroy them afterwards. The free Qv functions send a null component to one shared component,
 * which GlobalMsgComp creates on first use and SetGlobal can replace; msgfmt::Fill fills "{}"
 * placeholders.
 */
#include "skin/extras/te_dialogs_msgbox.h"

#include <algorithm>
#include <vector>

#include "platform/classlib/Application.h"
#include "platform/classlib/Boxes.h"
#include "skin/core/te_winapi.h"

namespace tarvel {

namespace {

// The shared component: null until GlobalMsgComp or SetGlobal sets it, and reset by that
// component's destructor.
TTeMessage* gGlobal = nullptr;

// One row per button, and the table's order is also the order of the buttons from left to right in
// a box.
struct TButtonLook {
    TMsgDlgBtn button;
    const char* name;
    const char* caption;
    TBitBtnKind kind;
    TModalResult result;  // mrNone: the kind's
};
// "No to All" and "Yes to All" borrow the No and Yes kinds but return their own results.
constexpr TButtonLook kButtons[] = {
    {mbYes, "Yes", "&Yes", bkYes, mrNone},
    {mbNo, "No", "&No", bkNo, mrNone},
    {mbOK, "OK", "OK", bkOK, mrNone},
    {mbCancel, "Cancel", "Cancel", bkCancel, mrNone},
    {mbAbort, "Abort", "&Abort", bkAbort, mrNone},
    {mbRetry, "Retry", "&Retry", bkRetry, mrNone},
    {mbIgnore, "Ignore", "&Ignore", bkIgnore, mrNone},
    {mbAll, "All", "&All", bkAll, mrNone},
    {mbNoToAll, "NoToAll", "N&o to All", bkNo, mrNoToAll},
    {mbYesToAll, "YesToAll", "Yes to &All", bkYes, mrYesToAll},
    {mbHelp, "Help", "&Help", bkHelp, mrNone},
};

// Indexed by the TMsgDlgType value, so the order follows the enum's first four types; mtCustom
// uses the application title instead.
constexpr const char* kTypeCaptions[] = {"Warning", "Error", "Information", "Confirm"};

// Metrics in dialog units.
constexpr int kMarginX = 30, kMarginY = 15, kSpacingX = 10, kSpacingY = 10;
// 50 dialog units is only the smallest button width; a wider requested caption widens every
// button.
constexpr int kMsgBoxButtonWidth = 50, kButtonSpacing = 4;
// In pixels, not dialog units.
constexpr int kIconSize = 32;

// A null component means the shared one.
TTeMessage* Use(TTeMessage* comp) { return comp ? comp : GlobalMsgComp(); }

// Empty when there is no Application.
WideString ApplicationTitle() { return Application ? Utf8ToWide(Application->Title()) : WideString(); }

}  // namespace

// Makes a bare box: a form with the component's frame and looks, captioned on both the frame and
// the form. The caller gets the form, and every caller here holds it in a unique_ptr.
TTeMessageForm* TTeMessage::NewBox(const WideString& caption) {
    TTeMessage& comp = *this;
    auto* form = new TTeMessageForm(Application);
    TLoadingScope scope(form);
    TTeForm* frame = comp.CreateForm(form);
    frame->Blending()->Assign(comp.Blending());
    frame->Dragging()->Assign(comp.Dragging());
    frame->Shadow()->Assign(comp.Shadow());
    frame->Animation()->Assign(comp.Animation());
    frame->SetBorderStyle(kbsDialog);
    frame->SetBorderIcons(comp.BorderIcons);
    // Placed when the frame is loaded: the box then belongs to no window.
    frame->SetStayOnTop(comp.StayOnTop());
    frame->SetCaption(caption);
    form->SetCaption(WideToUtf8(caption));
    form->frame_ = frame;
    scope.Finish();
    return form;
}

namespace {

// The widest caption of the requested buttons, measured for this box's font
// so a later box with a larger font still fits its captions.
int MeasuredButtonWidth(TFont* font, TMsgDlgButtons buttons) {
    int widest = 0;
    for (const TButtonLook& b : kButtons)
        if (buttons.Contains(b.button))
            widest = std::max(widest, MeasureText(font, b.caption, 0, true).cx + 8);
    return widest;
}

}  // namespace

// cx is the average letter width over the 52 letters, and cy is the text height.
TTeDialogUnits TTeDialogUnits::Of(TFont* font) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const TSize size = MeasureText(font, kLetters, 0, false);
    return TTeDialogUnits{size.cx / 52, size.cy};
}

// Rounded as the system's multiply-divide rounds.
int TTeDialogUnits::X(int units) const { return (units * cx * 2 + 4) / 8; }
// X gives units times cx divided by 4, and Y gives units times cy divided by 8, both rounded. With
// cx = 7, X(50) = 704 / 8 = 88; with cy = 16, Y(14) = 456 / 16 = 28.
int TTeDialogUnits::Y(int units) const { return (units * cy * 2 + 8) / 16; }

int MessageIconId(TMsgDlgType type) {
    static constexpr int kIcons[] = {IDI_EXCLAMATION, IDI_HAND, IDI_ASTERISK, IDI_QUESTION};
    // Zero means no icon, which is always the case for mtCustom; the other types pick from kIcons
    // by the same index as kTypeCaptions.
    return type == mtCustom ? 0 : kIcons[type];
}

// ---- the form and its icon --------------------------------------------------------------------

TTeMessageForm::TTeMessageForm(TComponent* owner) : TForm(owner) {
    // Key preview lets the form see keys before its controls do.
    SetKeyPreview(true);
    SetBorderStyle(bsDialog);
}

void TTeMessageForm::HelpButtonClick(TObject*) { ShowHelpTopic(HelpContext); }

TTeMessageIcon::TTeMessageIcon(TComponent* owner, int iconId) : TGraphicControl(owner), iconId_(iconId) {
    // Always 32 by 32; callers then move it into place.
    SetBounds(0, 0, kIconSize, kIconSize);
}

void TTeMessageIcon::Paint() {
    // Loads a system icon by its id; if loading fails, nothing is drawn.
    if (HICON icon = LoadIcon(nullptr, iconId_)) DrawIcon(Canvas()->Handle(), 0, 0, icon);
}

// ---- the component ---------------------------------------------------------------------------------

TTeMessage::TTeMessage(TComponent* owner)
    : TComponent(owner), messageFont_(std::make_unique<TFont>()), buttonFont_(std::make_unique<TFont>()) {
    dragging_.Sizeable = false;
}

TTeMessage::~TTeMessage() {
    // Without this, GlobalMsgComp would hand out the destroyed component.
    if (gGlobal == this) gGlobal = nullptr;
}

// Changing the flag installs this component as the one that null callers get and deletes the one
// installed before; a component already installed stays where it is.
void TTeMessage::SetGlobal(bool value) {
    if (value == global_) return;
    global_ = value;
    if (gGlobal == this) return;
    TTeMessage* previous = gGlobal;
    gGlobal = this;
    delete previous;
}

TTeButton* TTeMessage::CreateButton(TComponent* owner) {
    auto* b = new TTeButton(owner);
    // With themes on, a button is drawn transparent over the skinned background.
    if (UseThemes()) b->SetTransparent(true);
    return b;
}

TTeEdit* TTeMessage::CreateEdit(TComponent* owner) { return new TTeEdit(owner); }
TTeForm* TTeMessage::CreateForm(TComponent* owner) { return new TTeForm(owner); }
TLabel* TTeMessage::CreateLabel(TComponent* owner) { return new TLabel(owner); }
TTeCheckBox* TTeMessage::CreateCheckBox(TComponent* owner) { return new TTeCheckBox(owner); }

TForm* TTeMessage::CreateMessageDialog(const WideString& msg, TMsgDlgType type, TMsgDlgButtons buttons) {
    // The message type picks the caption, and mtCustom takes the application title.
    const WideString caption = type == mtCustom ? ApplicationTitle() : Utf8ToWide(kTypeCaptions[type]);
    // Held so that an exception frees the form; it is released to the caller only at the end.
    std::unique_ptr<TTeMessageForm> form(NewBox(caption));
    form->request_ = TBoxRequest{type, buttons, WideToUtf8(caption), WideToUtf8(msg)};
    form->SetBiDiMode(Application->BiDiMode);

    const TTeDialogUnits du = TTeDialogUnits::Of(ButtonFont());
    // Buttons are 17 dialog units high with themes and 14 without.
    const int buttonHeight = du.Y(UseThemes() ? 17 : 14);
    const int buttonWidth = std::max(du.X(kMsgBoxButtonWidth), MeasuredButtonWidth(ButtonFont(), buttons));
    const int marginX = du.X(kMarginX), marginY = du.Y(kMarginY);
    const int spacingX = du.X(kSpacingX), spacingY = du.Y(kSpacingY), buttonSpacing = du.X(kButtonSpacing);

    const String text = WideToUtf8(msg);
    // The frame's own size: the box with its text, margins and button fits the screen.
    const TRect area = BoxScreenArea();
    // The height the frame adds around the client area.
    const int frameHeight = form->Height() - form->ClientHeight();
    // The text may be at most half the screen wide, or 512 pixels with no Screen, and no taller
    // than the screen area left once the frame, the button row and the margins are taken off.
    const BoxText fit = FitBoxText(MessageFont(), text, Screen ? Screen->Width() / 2 : 512,
                                   area.Height() - frameHeight - (buttonHeight + spacingY + 2 * marginY));
    const TSize textSize = fit.size;
    const int iconId = ShowIconImage ? MessageIconId(type) : 0;
    TSize iconText = textSize;
    // The icon adds its width plus a spacing beside the text, and makes the row at least 32 pixels
    // high.
    if (iconId != 0) {
        iconText.cx += spacingX + kIconSize;
        iconText.cy = std::max(iconText.cy, kIconSize);
    }
    const int count =
        static_cast<int>(std::count_if(std::begin(kButtons), std::end(kButtons),
                                       [&](const TButtonLook& b) { return buttons.Contains(b.button); }));
    // For example, three buttons 88 wide with a spacing of 7 take 3 × 88 + 2 × 7 = 278 pixels.
    const int groupWidth = count == 0 ? 0 : count * buttonWidth + (count - 1) * buttonSpacing;
    // The box is as wide as the wider of the icon and text or the button row, plus both margins.
    form->SetClientWidth(std::max(iconText.cx, groupWidth) + 2 * marginX);
    form->SetClientHeight(iconText.cy + buttonHeight + spacingY + 2 * marginY);
    if (Screen)
        form->SetBounds(Screen->Width() / 2 - form->Width() / 2, Screen->Height() / 2 - form->Height() / 2,
                        form->Width(), form->Height());

    if (iconId != 0) {
        auto* icon = new TTeMessageIcon(form.get(), iconId);
        icon->SetName("Image");
        icon->SetParent(form.get());
        // Right to left the icon stands at the right, beside the text.
        const int left =
            form->UseRightToLeftAlignment() ? form->ClientWidth() - marginX - kIconSize : marginX;
        icon->SetBounds(left, marginY, kIconSize, kIconSize);
    }
    TLabel* label = CreateLabel(form.get());
    label->SetName("Message");
    label->SetParent(form.get());
    // A "&" in a message shows as it is.
    label->SetShowAccelChar(false);
    label->SetAutoSize(false);
    label->SetWordWrap(true);
    label->SetBreakLongWords(true);
    label->SetTransparent(true);
    label->Font()->Assign(MessageFont());
    label->SetCaption(fit.shown);
    // Right to left the text keeps to the left of the icon.
    int left = iconText.cx - textSize.cx + marginX;
    if (label->UseRightToLeftAlignment()) left = form->ClientWidth() - left - textSize.cx;
    label->SetBounds(left, marginY, textSize.cx, textSize.cy);

    // OK, else Yes, else Retry becomes the default button, and Cancel, else No, else OK answers
    // Escape. With OK alone, one button is both, so Escape answers mrOk; if none of the three is
    // requested, no button is the default.
    const TMsgDlgBtn defaultButton = buttons.Contains(mbOK)    ? mbOK
                                     : buttons.Contains(mbYes) ? mbYes
                                                               : mbRetry;
    const TMsgDlgBtn cancelButton = buttons.Contains(mbCancel) ? mbCancel
                                    : buttons.Contains(mbNo)   ? mbNo
                                                               : mbOK;
    // The button row is centred in the client width and starts one spacing below the taller of the
    // icon and the text.
    int x = (form->ClientWidth() - groupWidth) / 2;
    const int top = iconText.cy + marginY + spacingY;
    for (const TButtonLook& look : kButtons) {
        if (!buttons.Contains(look.button)) continue;
        TTeButton* b = CreateButton(form.get());
        b->SetName(look.name);
        b->SetParent(form.get());
        b->SetKind(look.kind);
        // Only the "to all" rows override the result that the button's kind gives.
        if (look.result != mrNone) b->SetModalResult(look.result);
        b->SetCaption(Utf8ToWide(look.caption));
        b->Font()->Assign(ButtonFont());
        b->SetShowHint(ShowHints());
        // Without ShowButtonGlyph the kind's picture is removed, leaving the caption only.
        if (!ShowButtonGlyph) b->SetGlyph(nullptr);
        b->SetDefault(look.button == defaultButton);
        b->SetCancel(look.button == cancelButton);
        if (look.button == defaultButton) form->SetActiveControl(b);
        if (look.button == mbHelp)
            b->OnClick = [box = form.get()](TObject* sender) { box->HelpButtonClick(sender); };
        b->SetBounds(x, top, buttonWidth, buttonHeight);
        x += buttonWidth + buttonSpacing;
    }
    // The caller owns the form from here.
    return form.release();
}

int TTeMessage::MessageDlgPosHelp(const WideString& msg, TMsgDlgType type, TMsgDlgButtons buttons,
                                  int helpCtx, int x, int y, const String& helpFileName) {
    // Every box this component builds is a message form.
    std::unique_ptr<TTeMessageForm> form(
        static_cast<TTeMessageForm*>(CreateMessageDialog(msg, type, buttons)));
    form->HelpContext = helpCtx;
    form->HelpFile = helpFileName;
    // A negative x or y keeps the centred place that CreateMessageDialog gave.
    if (x >= 0) form->SetLeft(x);
    if (y >= 0) form->SetTop(y);
    // Pending messages are handled before the modal loop starts; the form is destroyed once
    // ShowModal returns its result.
    if (Application) Application->ProcessMessages();
    return form->ShowModal();
}

bool TTeMessage::InputQuery(const WideString& caption, const WideString& prompt, WideString& value) {
    std::unique_ptr<TTeMessageForm> form(NewBox(caption));
    // Marks the form as an input box and records its request, as message boxes do.
    form->inputBox_ = true;
    form->request_ = TBoxRequest{mtCustom, {mbOK, mbCancel}, WideToUtf8(caption), WideToUtf8(prompt)};
    const TTeDialogUnits du = TTeDialogUnits::Of(form->Font());
    // A first size, 180 by 63 dialog units plus a fixed pixel padding; the height is set again
    // once the buttons are placed.
    form->SetClientWidth(du.X(180) + 30);
    form->SetClientHeight(du.Y(63) + 20);
    form->SetPosition(Position());

    TLabel* label = CreateLabel(form.get());
    label->SetName("Prompt");
    label->SetParent(form.get());
    label->SetTransparent(true);
    label->Font()->Assign(MessageFont());
    label->SetAutoSize(true);
    label->SetLeft(du.X(8) + 15);
    label->SetTop(du.Y(8) + 10);
    label->SetCaption(WideToUtf8(prompt));

    TTeEdit* edit = CreateEdit(form.get());
    edit->SetName("Edit");
    edit->SetParent(form.get());
    edit->SetAnchors(TAnchors{akLeft, akTop, akRight});
    // The edit takes at most 255 characters, so a longer starting value is cut to 255 before it is
    // shown.
    edit->SetMaxLength(255);
    edit->Font()->Assign(MessageFont());
    edit->SetBounds(label->Left(), label->Top() + label->Height() + 5, du.X(164), edit->Height());
    edit->SetText(WideToUtf8(value.substr(0, 255)));
    edit->SelectAll();
    label->SetFocusControl(edit);
    form->SetActiveControl(edit);

    // Both buttons sit 25 pixels below the edit, 50 by 14 dialog units, and take their caption
    // from their name.
    const int buttonTop = edit->Top() + edit->Height() + 25;
    const auto addButton = [&](const char* name, TBitBtnKind kind, int left) {
        TTeButton* b = CreateButton(form.get());
        b->SetName(name);
        b->SetParent(form.get());
        b->SetKind(kind);
        b->SetCaption(Utf8ToWide(name));
        if (!ShowButtonGlyph) b->SetGlyph(nullptr);
        b->Font()->Assign(ButtonFont());
        b->SetBounds(left, buttonTop, du.X(50), du.Y(14));
        return b;
    };
    addButton("OK", bkOK, du.X(38) + 15)->SetDefault(true);
    TTeButton* cancel = addButton("Cancel", bkCancel, du.X(92) + 30);
    cancel->SetCancel(true);
    // The box ends 13 pixels below the buttons.
    form->SetClientHeight(cancel->Top() + cancel->Height() + 13);

    if (Application) Application->ProcessMessages();
    // On cancel, `value` is left unchanged.
    if (form->ShowModal() != mrOk) return false;
    value = Utf8ToWide(edit->Text());
    return true;
}

bool TTeMessage::InputQuery(const WideString& caption, const WideString& prompt, String& value) {
    // Goes through the wide version and converts the answer back only on OK.
    WideString wide = Utf8ToWide(value);
    if (!InputQuery(caption, prompt, wide)) return false;
    value = WideToUtf8(wide);
    return true;
}

WideString TTeMessage::InputBox(const WideString& caption, const WideString& prompt,
                                const WideString& defaultValue) {
    // On cancel the default value is returned as given.
    WideString value = defaultValue;
    InputQuery(caption, prompt, value);
    return value;
}

// ---- the free functions -------------------------------------------------------------------------------

void ShowHelpTopic(int helpContext) {
    // Always shows a message naming the topic number instead of opening any help.
    QvMessageDlg(
        Utf8ToWide("No help is installed on this system (help topic " + IntToStr(helpContext) + ")."),
        mtInformation, TMsgDlgButtons{mbOK}, 0);
}

TTeMessage* GlobalMsgComp() {
    // Created on first use with Application as owner, then reused.
    if (!gGlobal) gGlobal = new TTeMessage(Application);
    return gGlobal;
}

TForm* QvCreateMessageDialog(TTeMessage* comp, const WideString& msg, TMsgDlgType type,
                             TMsgDlgButtons buttons) {
    return Use(comp)->CreateMessageDialog(msg, type, buttons);
}
int QvMessageDlgPosHelp(TTeMessage* comp, const WideString& msg, TMsgDlgType type, TMsgDlgButtons buttons,
                        int helpCtx, int x, int y, const String& helpFileName) {
    return Use(comp)->MessageDlgPosHelp(msg, type, buttons, helpCtx, x, y, helpFileName);
}
int QvMessageDlgPos(TTeMessage* comp, const WideString& msg, TMsgDlgType type, TMsgDlgButtons buttons,
                    int helpCtx, int x, int y) {
    return Use(comp)->MessageDlgPos(msg, type, buttons, helpCtx, x, y);
}
int QvMessageDlg(TTeMessage* comp, const WideString& msg, TMsgDlgType type, TMsgDlgButtons buttons,
                 int helpCtx) {
    return Use(comp)->MessageDlg(msg, type, buttons, helpCtx);
}
int QvMessageDlg(const WideString& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx) {
    return QvMessageDlg(nullptr, msg, type, buttons, helpCtx);
}
// "{{" gives "{", and each "{}" takes the next argument while there are any; everything else,
// including "}}" and a "{}" after the arguments run out, is copied as it is. For example,
// Fill("a{}b{{", {"X"}, 1) gives "aXb{".
String msgfmt::Fill(std::string_view format, const String* args, size_t count) {
    String out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        const char after = i + 1 < format.size() ? format[i + 1] : '\0';
        if (c == '{' && after == '{') {
            out += '{';
            ++i;
        } else if (c == '{' && after == '}' && next < count) {
            out += args[next++];
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

void QvShowMessagePos(TTeMessage* comp, const WideString& msg, int x, int y) {
    Use(comp)->ShowMessagePos(msg, x, y);
}
void QvShowMessage(TTeMessage* comp, const WideString& msg) { Use(comp)->ShowMessage(msg); }
void QvShowMessage(const WideString& msg) { QvShowMessage(nullptr, msg); }
bool QvInputQuery(TTeMessage* comp, const WideString& caption, const WideString& prompt, WideString& value) {
    return Use(comp)->InputQuery(caption, prompt, value);
}
bool QvInputQuery(const WideString& caption, const WideString& prompt, WideString& value) {
    return QvInputQuery(nullptr, caption, prompt, value);
}
bool QvInputQuery(const WideString& caption, const WideString& prompt, String& value) {
    // Unlike the other overloads, this one goes straight to the shared component.
    return GlobalMsgComp()->InputQuery(caption, prompt, value);
}
WideString QvInputBox(TTeMessage* comp, const WideString& caption, const WideString& prompt,
                      const WideString& defaultValue) {
    return Use(comp)->InputBox(caption, prompt, defaultValue);
}
WideString QvInputBox(const WideString& caption, const WideString& prompt, const WideString& defaultValue) {
    return QvInputBox(nullptr, caption, prompt, defaultValue);
}

}  // namespace tarvel
