/*
 * Builds and shows the standard message and input boxes. Each box function fills a TBoxRequest and
 * passes it to DialogService(): the service SetDialogService installed, or else one shared
 * TStandardDialogs. The standard service builds a TForm laid out from the request, shows it
 * modally and maps a close without a matching button to CloseAnswer. Text too tall for the screen
 * is cut in the middle at an ellipsis line, and whole UTF-8 characters are kept at both ends.
 */
#include "platform/classlib/Boxes.h"

#include <algorithm>
#include <memory>

#include "platform/classlib/Application.h"
#include "platform/classlib/StdCtrls.h"
#include "platform/classlib/StdCtrls_Draw.h"

namespace tarvel {

namespace {

// Null while no service is installed; DialogService() then answers the standard one.
TDialogService* gService = nullptr;

TStandardDialogs& StandardDialogs() {
    static TStandardDialogs standard;
    return standard;
}

struct ButtonLook {
    TMsgDlgBtn button;
    const char* name;
    const char* caption;
    TModalResult result;
};
constexpr ButtonLook kButtons[] = {
    {mbYes, "Yes", "&Yes", mrYes},
    {mbNo, "No", "&No", mrNo},
    {mbOK, "OK", "OK", mrOk},
    {mbCancel, "Cancel", "Cancel", mrCancel},
    {mbAbort, "Abort", "&Abort", mrAbort},
    {mbRetry, "Retry", "&Retry", mrRetry},
    {mbIgnore, "Ignore", "&Ignore", mrIgnore},
};

constexpr const char* kTypeCaptions[] = {"Warning", "Error", "Information", "Confirm", ""};

constexpr int kMargin = 16;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 8;
constexpr int kIconSize = 32;
constexpr int kMaxTextWidth = 420;

// The picture of a box's kind: the platform's standard icon for it.
class TBoxIcon : public TGraphicControl {
    TARVEL_CLASS(TBoxIcon, TGraphicControl)

public:
    TBoxIcon(TComponent* owner, TMsgDlgType type) : TGraphicControl(owner), type_(type) {
        SetBounds(0, 0, kIconSize, kIconSize);
    }

protected:
    void Paint() override {
        static const int kIcons[] = {IDI_EXCLAMATION, IDI_HAND, IDI_ASTERISK, IDI_QUESTION};
        // Any type above 3 draws the fourth icon; mtCustom boxes never make a TBoxIcon.
        DrawIcon(Canvas()->Handle(), 0, 0, LoadIcon(nullptr, kIcons[std::min<int>(type_, 3)]));
    }

private:
    TMsgDlgType type_;
};

TButton* AddButton(TForm* form, const char* name, const String& caption, TModalResult result, int x, int y) {
    auto* b = new TButton(form);
    b->SetName(name);
    b->SetParent(form);
    b->SetCaption(caption);
    b->SetModalResult(result);
    b->SetBounds(x, y, kButtonWidth, kButtonHeight);
    return b;
}

}  // namespace

TDialogService& DialogService() { return gService ? *gService : StandardDialogs(); }

TDialogService* SetDialogService(TDialogService* service) {
    TDialogService* previous = gService;
    gService = service;
    return previous;
}

namespace {

// The first `count` characters of `text`, and its last `count`, in bytes.
size_t HeadBytes(const String& text, size_t count) {
    // Each step passes one lead byte and then its continuation bytes (10xxxxxx). For "é" then "a"
    // (C3 A9 61) with a count of 1, the answer is 2.
    size_t at = 0;
    for (; at < text.size() && count > 0; --count)
        for (++at; at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;) ++at;
    return at;
}

size_t TailBytes(const String& text, size_t count) {
    // Steps back to the lead byte of each of the last `count` characters and answers their length
    // in bytes.
    size_t at = text.size();
    for (; at > 0 && count > 0; --count)
        while (at > 0 && (static_cast<unsigned char>(text[--at]) & 0xC0) == 0x80) {
        }
    return text.size() - at;
}

}  // namespace

BoxText FitBoxText(TFont* font, const String& text, int maxWidth, int maxHeight) {
    // A width of at least 1 keeps the measure wrapping even when the screen leaves no room.
    const int width = std::max(maxWidth, 1);
    BoxText fit{text, MeasureText(font, text, width, false, true)};
    if (fit.size.cy <= maxHeight) return fit;
    // The most characters kept at each end that still fit, found by halving.
    const auto shortened = [&](size_t keep) {
        const size_t head = HeadBytes(text, keep), tail = TailBytes(text, keep);
        return text.substr(0, head) + "\n...\n" +
               text.substr(text.size() - std::min(tail, text.size() - head));
    };
    // Searches the characters kept at each end between 0 and half the byte length. `mid` rounds up
    // so that `low = mid` always moves: with low 0 and high 1, mid is 1, and either low becomes 1
    // or high becomes 0.
    size_t low = 0, high = text.size() / 2;
    while (low < high) {
        const size_t mid = (low + high + 1) / 2;
        if (MeasureText(font, shortened(mid), width, false, true).cy <= maxHeight)
            low = mid;
        else
            high = mid - 1;
    }
    fit.shown = shortened(low);
    fit.size = MeasureText(font, fit.shown, width, false, true);
    // Not even the ellipsis fits: the box keeps one line's height.
    fit.size.cy = std::min(fit.size.cy, std::max(maxHeight, MeasureText(font, "Wg", 0, false).cy));
    return fit;
}

TRect BoxScreenArea() {
    // Without a screen, room enough for any box.
    return Screen ? Screen->WorkAreaRect() : TRect{0, 0, 1 << 20, 1 << 20};
}

// The answer for a box closed without a button: Cancel when offered, else No, else OK. For
// example, {mbYes, mbNo} closes as mrNo.
int CloseAnswer(TMsgDlgButtons buttons) {
    if (buttons.Contains(mbCancel)) return mrCancel;
    if (buttons.Contains(mbNo)) return mrNo;
    return mrOk;
}

TForm* CreateMessageDialog(const TBoxRequest& request) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetName("MessageDlg");
    form->SetBorderStyle(bsDialog);
    form->SetPosition(poScreenCenter);
    form->SetCaption(request.caption);
    form->Font()->SetName("Tahoma");

    int textLeft = kMargin;
    if (request.type != mtCustom) {
        auto* icon = new TBoxIcon(form.get(), request.type);
        icon->SetName("Image");
        icon->SetParent(form.get());
        icon->SetBounds(kMargin, kMargin, kIconSize, kIconSize);
        textLeft += kIconSize + kMargin;
    }
    // The frame's own size: the box with its text, margins and buttons fits the screen.
    // The frame is known once the window is made (the window system's own
    // where no window manager frames it).
    form->HandleNeeded();
    const TRect area = BoxScreenArea();
    const int frameWidth = form->Width() - form->ClientWidth();
    const int frameHeight = form->Height() - form->ClientHeight();
    // The height under the text: a margin above the buttons, the buttons, 12 pixels below them and
    // the top margin, 2 × 16 + 25 + 12 = 69.
    const int besideText = 2 * kMargin + kButtonHeight + 12;
    // The text may be 420 pixels wide at most, or less when the screen leaves less beside the
    // frame, the icon and the margins.
    const BoxText fit = FitBoxText(form->Font(), request.text,
                                   std::min(kMaxTextWidth, area.Width() - frameWidth - textLeft - kMargin),
                                   area.Height() - frameHeight - besideText);
    const TSize text = fit.size;
    auto* label = new TLabel(form.get());
    label->SetName("Message");
    label->SetParent(form.get());
    label->SetShowAccelChar(false);
    label->SetAutoSize(false);
    label->SetWordWrap(true);
    label->SetBreakLongWords(true);
    label->SetCaption(fit.shown);
    // Text lower than the icon is centred on it; a 16-pixel line beside the 32-pixel icon starts
    // at 16 + 8 = 24.
    const int textTop =
        request.type != mtCustom && text.cy < kIconSize ? kMargin + (kIconSize - text.cy) / 2 : kMargin;
    label->SetBounds(textLeft, textTop, std::max(text.cx, 1), std::max(text.cy, 1));

    std::vector<const ButtonLook*> looks;
    for (const ButtonLook& b : kButtons)
        if (request.buttons.Contains(b.button)) looks.push_back(&b);
    // A request with no buttons gets OK, the third entry of kButtons.
    if (looks.empty()) looks.push_back(&kButtons[2]);
    // Three buttons take 3 × (75 + 8) − 8 = 241 pixels.
    const int buttonsWidth = static_cast<int>(looks.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
    const int contentBottom = std::max(textTop + text.cy, request.type != mtCustom ? kMargin + kIconSize : 0);
    const int width = std::max(textLeft + text.cx + kMargin, buttonsWidth + 2 * kMargin);
    const int buttonsTop = contentBottom + kMargin;
    // The box is at least 180 pixels wide, however short its text and few its buttons.
    form->SetClientWidth(std::max(width, 180));
    form->SetClientHeight(buttonsTop + kButtonHeight + 12);

    const int cancelResult = CloseAnswer(request.buttons);
    // The row of buttons is centred in the client width, which may be wider than the text needs.
    int x = (form->ClientWidth() - buttonsWidth) / 2;
    for (size_t i = 0; i < looks.size(); ++i) {
        TButton* b =
            AddButton(form.get(), looks[i]->name, looks[i]->caption, looks[i]->result, x, buttonsTop);
        // The first button is the default and takes the focus. The button whose result equals
        // CloseAnswer is the cancel one, so Escape picks the same answer as closing.
        b->SetDefault(i == 0);
        b->SetCancel(looks[i]->result == cancelResult);
        if (i == 0) form->SetActiveControl(b);
        x += kButtonWidth + kButtonGap;
    }
    // The unique_ptr frees the form if building it throws; on success the caller takes ownership.
    return form.release();
}

int TStandardDialogs::ShowBox(const TBoxRequest& request) {
    std::unique_ptr<TForm> form(CreateMessageDialog(request));
    int result = form->ShowModal();
    // Closed through the caption or Escape without a Cancel button.
    if (result == mrCancel && !request.buttons.Contains(mbCancel)) result = CloseAnswer(request.buttons);
    return result;
}

namespace {

bool AskText(const String& caption, const String& prompt, String& value, bool masked) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetName("InputQuery");
    form->SetBorderStyle(bsDialog);
    form->SetPosition(poScreenCenter);
    form->SetCaption(caption);
    form->Font()->SetName("Tahoma");
    form->SetClientWidth(260);
    form->SetClientHeight(96);
    auto* label = new TLabel(form.get());
    label->SetName("Prompt");
    label->SetParent(form.get());
    label->SetCaption(prompt);
    label->SetLeft(8);
    label->SetTop(8);
    auto* edit = new TEdit(form.get());
    edit->SetName("Edit");
    edit->SetParent(form.get());
    edit->SetBounds(8, 28, 244, 21);
    if (masked) edit->SetPasswordChar(u'*');
    edit->SetTextValue(value);
    label->SetFocusControl(edit);
    TButton* ok = AddButton(form.get(), "OK", "OK", mrOk, 96, 62);
    ok->SetDefault(true);
    TButton* cancel = AddButton(form.get(), "Cancel", "Cancel", mrCancel, 177, 62);
    cancel->SetCancel(true);
    form->SetActiveControl(edit);
    // Only OK writes the edit's text back; any other close leaves `value` as it was.
    if (form->ShowModal() != mrOk) return false;
    value = edit->Text();
    return true;
}

}  // namespace

bool TStandardDialogs::InputQuery(const String& caption, const String& prompt, String& value) {
    return AskText(caption, prompt, value, false);
}

bool TStandardDialogs::PasswordQuery(const String& caption, const String& prompt, String& value) {
    return AskText(caption, prompt, value, true);
}

// ---- the box functions -------------------------------------------------------------------

void ShowMessage(const String& text) {
    TBoxRequest r;
    r.type = mtCustom;
    r.buttons = {mbOK};
    r.caption = Application ? Application->Title() : String();
    r.text = text;
    DialogService().ShowBox(r);
}

int MessageDlg(const String& text, TMsgDlgType type, TMsgDlgButtons buttons, int) {
    TBoxRequest r;
    r.type = type;
    // An empty set of buttons becomes OK alone.
    r.buttons = buttons.Empty() ? TMsgDlgButtons{mbOK} : buttons;
    // A custom box takes the application's title as its caption; any other type takes its type's
    // word from kTypeCaptions.
    r.caption = type == mtCustom && Application ? Application->Title() : String(kTypeCaptions[type]);
    r.text = text;
    return DialogService().ShowBox(r);
}

int MessageBoxFlags(const String& text, const String& caption, unsigned flags) {
    static const TMsgDlgButtons kButtonSets[] = {
        {mbOK},        {mbOK, mbCancel},    {mbAbort, mbRetry, mbIgnore}, {mbYes, mbNo, mbCancel},
        {mbYes, mbNo}, {mbRetry, mbCancel},
    };
    static const TMsgDlgType kTypes[] = {mtCustom, mtError, mtConfirmation, mtWarning, mtInformation};
    TBoxRequest r;
    // The low four bits choose the buttons and the next four the type, each clamped to its table's
    // last entry. Flags 0x24 give index 4, {mbYes, mbNo}, and type index 2, mtConfirmation.
    r.buttons = kButtonSets[std::min(flags & 0xFu, 5u)];
    r.type = kTypes[std::min((flags >> 4) & 0xFu, 4u)];
    r.caption = caption;
    r.text = text;
    // Modal results and box answers share their numbers.
    return DialogService().ShowBox(r);
}

bool InputQuery(const String& caption, const String& prompt, String& value) {
    return DialogService().InputQuery(caption, prompt, value);
}

String PasswordBox(const String& caption, const String& prompt) {
    String value;
    // Cancel answers an empty string, the same as an empty entry.
    return DialogService().PasswordQuery(caption, prompt, value) ? value : String();
}

String InputBox(const String& caption, const String& prompt, const String& defaultValue) {
    String value = defaultValue;
    // Cancel answers the default value, not what was typed.
    return InputQuery(caption, prompt, value) ? value : defaultValue;
}

}  // namespace tarvel
