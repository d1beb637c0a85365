/*
 * A single-line, skin-drawn text edit that keeps its text as UTF-16 in text_ and mirrors it to the
 * class library's window text as UTF-8. Every position is a UTF-16 index that Clamp pulls back so
 * it never falls between the two halves of a surrogate pair. The selection is held as selPos_ (the
 * caret end) plus selDelta_, the signed offset to the anchor, beside caretPos_. Edits record their
 * steps in undo_ and then pass through ApplyText, which converts case, mirrors the window text and
 * fires Change. One caret serves the whole thread: an edit creates it on focus and tracks it in
 * CaretOwner, and the context menu is built on first use.
 */
#include "skin/controls/te_controls_edit.h"

#include <algorithm>
#include <cwctype>

#include "platform/classlib/Clipbrd.h"
#include "platform/classlib/Forms.h"
#include "platform/classlib/StdCtrlMessages.h"
#include "platform/winsys/InputApi.h"
#include "skin/core/te_const.h"
#include "skin/core/te_theme_api.h"

namespace tarvel {

namespace {

// UTF-16 high surrogate: the first unit of a pair that encodes a character above U+FFFF; IsLow
// tests for the second unit.
bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The edit whose window holds the thread's one caret.
TTeEdit* CaretOwner = nullptr;

// A single line ends at its first line break.
WideString FirstLine(const WideString& s) { return s.substr(0, std::min(s.find(u'\r'), s.find(u'\n'))); }

// Surrogate units are skipped, and any mapping above 0xFFFF is dropped, so each unit stays one
// unit and the length never changes; positions taken before a conversion stay valid after it.
WideString ConvertCase(WideString s, TEditCharCase charCase) {
    if (charCase == ecNormal) return s;
    for (char16_t& c : s) {
        if (IsHigh(c) || IsLow(c)) continue;
        const wint_t w = charCase == ecUpperCase ? std::towupper(c) : std::towlower(c);
        if (w <= 0xFFFF) c = static_cast<char16_t>(w);
    }
    return s;
}

// Length cut so that the last character is whole.
size_t WholeCut(const WideString& s, size_t n) {
    // Backs off one unit rather than split a pair: for s = 'a', high, low and n = 2, s[1] is high
    // and s[2] is low, so the result is 1.
    if (n >= s.size()) return s.size();
    if (n > 0 && IsHigh(s[n - 1]) && IsLow(s[n])) --n;
    return n;
}

}  // namespace

// Routes each listed message to its handler; any other message takes the base class's path.
void TTeEdit::DeclareMessages(TMessageTable& t) {
    t.Add<&TTeEdit::WMGetDlgCode>(WM_GETDLGCODE);
    t.Add<&TTeEdit::WMCut>(WM_CUT);
    t.Add<&TTeEdit::WMCopy>(WM_COPY);
    t.Add<&TTeEdit::WMPaste>(WM_PASTE);
    t.Add<&TTeEdit::WMUndo>(WM_UNDO);
    t.Add<&TTeEdit::WMContexMenu>(WM_CONTEXTMENU);
    t.Add<&TTeEdit::WMLButtonDblClk>(WM_LBUTTONDBLCLK);
    t.Add<&TTeEdit::WMSetCursor>(WM_SETCURSOR);
    t.Add<&TTeEdit::WMImeStartComposition>(WM_IME_STARTCOMPOSITION);
    t.Add<&TTeEdit::WMImeComposition>(WM_IME_COMPOSITION);
    t.Add<&TTeEdit::WMImeEndComposition>(WM_IME_ENDCOMPOSITION);
    t.Add<&TTeEdit::WMSetFocus>(WM_SETFOCUS);
    t.Add<&TTeEdit::WMKillFocus>(WM_KILLFOCUS);
    t.Add<&TTeEdit::CMFontChanged>(CM_FONTCHANGED);
    t.Add<&TTeEdit::CMTextChanged>(CM_TEXTCHANGED);
    t.Add<&TTeEdit::SNMThemeMessage>(SNM_THEMEMESSAGE);
    t.Add<&TTeEdit::SNMLinkChanged>(SNM_LINKCHANGED);
}

TTeEdit::TTeEdit(TComponent* owner)
    : TTeControl(owner),
      TTeThemeLinked(this, {ktlrSkipSame}),
      undo_(std::make_unique<TEditActionStack>(this)) {
    // Defaults: double buffered, single bevel, 3-pixel border, 121x21, an I-beam pointer, tab stop
    // on, and a caption that is not taken from the component name.
    SetPerformance(qvpDoubleBuffer);
    SetBevelKind(kbkSingle);
    SetBevelWidth(1);
    SetBorderWidth(3);
    ControlStyle.Include(csCaptureMouse);
    ControlStyle.Include(csDoubleClicks);
    ControlStyle.Exclude(csSetCaption);
    SetTabStop(true);
    SetBounds(Left(), Top(), 121, 21);
    SetColor(clWindow);
    SetCursor(crIBeam);
    // A change in font options rebuilds everything that hangs on the font, just as CMFontChanged
    // does.
    fontOptions_.OnChange = [this](TObject*) { FontOptionsChanged(); };
    // The height follows the font from the start.
    SetAutoSize(true);
    AddThemeNotification(this);
}

void TTeEdit::FontOptionsChanged() {
    advances_.clear();
    if (AutoSize()) AdjustSize();
    // The caret is recreated only while this edit has focus and a window, because its height comes
    // from the font.
    if (IsFocused() && HandleAllocated()) UpdateCarete();
    Invalidate();
}

// The theme notification and the font store entry taken in the constructor and in Loaded are
// released here. The caret is destroyed only if this edit owns it, so a caret that belongs to
// another edit stays.
TTeEdit::~TTeEdit() {
    RemoveThemeNotification(this);
    RemoveObjectFromStore(Font());
    if (CaretOwner == this) {
        ::tarvel::DestroyCaret();
        CaretOwner = nullptr;
    }
}

// The designer stores the edit's own font, not the one a theme lends it.
void TTeEdit::WriteState(TWriter& writer) {
    // BeforeWriteState and AfterWriteState always run as a pair: if writing throws, the catch
    // still runs AfterWriteState before it rethrows.
    BeforeWriteState(this);
    try {
        TTeControl::WriteState(writer);
    } catch (...) {
        AfterWriteState(this);
        throw;
    }
    AfterWriteState(this);
}

void TTeEdit::Loaded() {
    // Pairs with RemoveObjectFromStore in the destructor.
    AddObjectToStore(Font());
    TTeControl::Loaded();
    if (AutoSize()) {
        SetHeight(Height() + 1);
        AdjustSize();
    }
    FollowThemeLink(false);
}

void TTeEdit::Notification(TComponent* component, TOperation operation) {
    TTeControl::Notification(component, operation);
    ForgetThemeLink(component, operation);
    // Drops the pointer to the lazily built menu once that menu is destroyed, so EnsureMenu builds
    // a new one instead of using a dead object.
    if (operation == TOperation::opRemove && component == contextMenu_) contextMenu_ = nullptr;
}

// ---- text --------------------------------------------------------------------------------------

String TTeEdit::GetText() const { return WideToUtf8(text_); }

// The class-library string is UTF-8; it is widened before validation and storage.
void TTeEdit::SetText(const String& text) { SetWideText(Utf8ToWide(text)); }

void TTeEdit::SetWideText(const WideString& text) {
    // Text that ValidText rejects leaves the text, the selection and the undo steps untouched.
    if (!ValidText(text)) return;
    // Old steps would land on positions of another text.
    undo_->Clear();
    ApplyText(text);
}

void TTeEdit::ApplyText(const WideString& text) {
    // Text that is equal after case conversion ends here, so no mirror, no Change and no repaint
    // happen.
    WideString converted = ConvertCase(text, charCase_);
    if (converted == text_) return;
    text_ = std::move(converted);
    MirrorWindowText();
    // No change is reported while the component is still loading from its stream.
    if (!ComponentState().Contains(csLoading)) Change();
    Invalidate();
}

void TTeEdit::MirrorWindowText() {
    // The base SetText sends CM_TEXTCHANGED back to this edit; mirroring_ makes CMTextChanged
    // ignore that echo. The catch clears the flag even when the call throws.
    mirroring_ = true;
    try {
        TTeControl::SetText(WideToUtf8(text_));
    } catch (...) {
        mirroring_ = false;
        throw;
    }
    mirroring_ = false;
}

// Text set through the class library's Text or Caption.
void TTeEdit::CMTextChanged(TMessage& m) {
    // The base handler runs first; the text it leaves behind is then read back and compared with
    // text_.
    DispatchFrom(inherited::StaticClass(), m);
    if (mirroring_) return;
    WideString now = Utf8ToWide(TTeControl::GetText());
    if (now == text_) return;
    undo_->Clear();
    text_ = std::move(now);
    // The selection is collapsed, but caretPos_ is left as it was; Change and later calls pull it
    // into the new length through Clamp.
    selDelta_ = 0;
    if (!ComponentState().Contains(csLoading)) Change();
    Invalidate();
}

void TTeEdit::Change() {
    // The parent hears of it (CM_CHANGED), as of any class-library edit.
    TTeControl::Changed();
    // Moving the caret to itself re-clamps caretPos_ against the new text and scrolls it into
    // view.
    if (Enabled() && HandleAllocated()) SetCaretPosition(caretPos_);
    if (OnChange) OnChange(this);
}

void TTeEdit::SetCharCase(TEditCharCase v) {
    if (v == charCase_) return;
    charCase_ = v;
    // Reapplying the current text converts its case; if nothing changes, ApplyText returns early.
    // Undo steps are kept, since the length does not change.
    ApplyText(text_);
}

void TTeEdit::SetHideSelection(bool v) {
    if (v == hideSelection_) return;
    hideSelection_ = v;
    Invalidate();
}

void TTeEdit::SetPasswordKind(TPasswordKind v) {
    if (v == passwordKind_) return;
    passwordKind_ = v;
    Invalidate();
}

void TTeEdit::SetPasswordWideChar(char16_t v) {
    if (v == passwordChar_) return;
    passwordChar_ = v;
    // A nonzero character also switches the kind to pkChar; setting zero leaves the kind as it
    // was.
    if (v) passwordKind_ = pkChar;
    Invalidate();
    UpdateCaretePosition();
}

void TTeEdit::SetTextAlignment(TAlignment v) {
    if (v == alignment_) return;
    alignment_ = v;
    Invalidate();
}

// ---- positions ---------------------------------------------------------------------------------

int TTeEdit::Clamp(int p) const {
    // Example: for the text 'a', high, low (length 3), p = 2 falls inside the pair and gives 1,
    // and p = 7 gives 3.
    const int len = static_cast<int>(text_.size());
    p = std::clamp(p, 0, len);
    if (p > 0 && p < len && IsHigh(text_[p - 1]) && IsLow(text_[p])) --p;
    return p;
}

int TTeEdit::PrevCharPos(int p) const {
    p = Clamp(p);
    // With the same text, stepping back from 3 skips the whole pair to 1, and stepping back from 1
    // gives 0.
    if (p >= 2 && IsLow(text_[p - 1]) && IsHigh(text_[p - 2])) return p - 2;
    return std::max(p - 1, 0);
}

int TTeEdit::NextCharPos(int p) const {
    p = Clamp(p);
    const int len = static_cast<int>(text_.size());
    // From 1, where a high unit is followed by a low one, the step goes to 3; at the end it stays
    // at len.
    if (p + 1 < len && IsHigh(text_[p]) && IsLow(text_[p + 1])) return p + 2;
    return std::min(p + 1, len);
}

int TTeEdit::SelStart() const {
    // A positive delta puts the anchor after selPos_, so selPos_ is the start; a negative delta
    // makes the start selPos_ + selDelta_; with no selection the start is the caret. The 64-bit
    // sum cannot overflow. Example: selPos_ 5 and selDelta_ -3 give 2.
    const int64_t s = selDelta_ > 0 ? selPos_ : selDelta_ < 0 ? int64_t{selPos_} + selDelta_ : caretPos_;
    return Clamp(static_cast<int>(std::clamp<int64_t>(s, 0, static_cast<int64_t>(text_.size()))));
}

int TTeEdit::SelLength() const {
    if (selDelta_ == 0) return 0;
    const int start = SelStart();
    // The end is capped at the text length and kept whole: with length 4, start 2 and delta 5, the
    // end is 4 and the result is 2.
    const int64_t end = int64_t{start} + std::abs(int64_t{selDelta_});
    return Clamp(static_cast<int>(std::min<int64_t>(end, static_cast<int64_t>(text_.size())))) - start;
}

WideString TTeEdit::SelText() const { return text_.substr(SelStart(), SelLength()); }

void TTeEdit::SetSelStart(int s) {
    s = Clamp(s);
    // Returns at once when the position is unchanged; this is why DeleteFrom first sets selPos_ to
    // -1.
    if (s == selPos_) return;
    selDelta_ = 0;
    selPos_ = s;
    SetCaretPosition(s);
    Invalidate();
}

void TTeEdit::SetSelLength(int n) {
    const int64_t room = static_cast<int64_t>(text_.size()) - Clamp(selPos_);
    // Keeps the anchor inside the text: with length 10 and selPos_ 4, n = 20 becomes 6 and n = -9
    // becomes -4. The caret does not move.
    n = static_cast<int>(std::clamp<int64_t>(n, -int64_t{Clamp(selPos_)}, room));
    if (n == selDelta_) return;
    selDelta_ = n;
    Invalidate();
}

void TTeEdit::SetSelection(int anchor, int caret) {
    anchor = Clamp(anchor);
    caret = Clamp(caret);
    caretPos_ = caret;
    selPos_ = caret;
    // Example: anchor 0 and caret 5 give selPos_ 5 and selDelta_ -5, so SelStart is 0 and
    // SelLength is 5.
    selDelta_ = anchor - caret;
    SetCaretPosition(caret);
    Invalidate();
}

void TTeEdit::SelectAll() { SetSelection(0, static_cast<int>(text_.size())); }

void TTeEdit::SelectWord() {
    const int start = GetPrivWordBeging(caretPos_);
    // Selects from the word's start to the next word's start, trailing spaces included; max keeps
    // the far end from falling before the start.
    SetSelection(start, std::max(start, Clamp(GetNextWordBeging(start))));
}

void TTeEdit::SetCaretPosition(int p) {
    // Clamping here keeps every caller's position inside the text and off the middle of a pair.
    caretPos_ = Clamp(p);
    UpdateFirstVisibleChar();
    // With no selection, selPos_ follows the caret, so a later Shift move anchors at the right
    // place.
    if (selDelta_ == 0) selPos_ = caretPos_;
    // The system caret moves only while this edit owns it. Adding the width of the IME composition
    // up to its cursor places the caret inside the composition being shown.
    if (IsFocused() && HandleAllocated() && CaretOwner == this) {
        const TRect r = GetEditRect();
        SetCaretPos(GetCharX(caretPos_) + CompositionWidth(compositionCursor_), r.top);
    }
}

// Only the space separates words.
int TTeEdit::GetPrivWordBeging(int p) const {
    // Example on "ab cd": from 5 the result is 3; from 3 it skips the space to 2 and then the word
    // to 0.
    int i = Clamp(p);
    while (i > 0 && text_[i - 1] == u' ') --i;
    while (i > 0 && text_[i - 1] != u' ') --i;
    return Clamp(i);
}

// Looks only at the characters before the last: it stops at the first
// letter after a space after a letter. Without one it ends one past where it
// stopped looking, or where it stopped when it last looked at a space; past
// the last word's trailing spaces it goes to the end. At the very end it asks
// for one beyond, which the caret clamps.
int TTeEdit::GetNextWordBeging(int p) const {
    const int len = static_cast<int>(text_.size());
    int i = std::clamp(p, 0, len);
    bool letter = false, spaceAfterLetter = false, looked = false;
    // Examples: on "ab cd" from 0 the space at 2 sets spaceAfterLetter and 'c' at 3 returns 3; on
    // "ab" the loop sees only 'a' and returns 2; on "ab  " it returns 4.
    for (; i < len - 1; ++i) {
        looked = true;
        const bool space = text_[i] == u' ';
        if (!space && spaceAfterLetter) return i;
        if (!space) letter = true;
        if (space && letter) spaceAfterLetter = true;
    }
    if (looked && text_[i - 1] == u' ') return spaceAfterLetter && text_[len - 1] == u' ' ? len : i;
    return i + 1;
}

// ---- editing -----------------------------------------------------------------------------------

void TTeEdit::ReplaceSelection(const WideString& typed, bool fromUser) {
    // A read-only edit takes no typed or pasted text; only the text after the first line break is
    // cut away.
    if (readOnly_) return;
    const WideString s = FirstLine(typed);
    const int start = SelStart(), length = SelLength();
    WideString now = text_;
    now.replace(start, length, s);
    // If the result would exceed maxLength_, the whole insertion is dropped: the text stays as it
    // was and only the selection collapses.
    if (maxLength_ > 0 && now.size() > static_cast<size_t>(maxLength_)) {
        selDelta_ = 0;
        Invalidate();
        return;
    }
    if (!ValidText(now)) return;
    if (fromUser) {
        // Undo positions are 1-based, which is why DeleteFrom subtracts one. The third argument
        // tells undo_ whether the insertion replaced a selection.
        undo_->FragmentDeleted(start + 1, text_.substr(start, length));
        undo_->FragmentInserted(start + 1, static_cast<int>(s.size()), length > 0);
    }
    selDelta_ = 0;
    // Setting the caret to the start before ApplyText means Change's caret update lands inside the
    // new, possibly shorter text.
    caretPos_ = start;
    ApplyText(now);
    // Cleared again because ApplyText runs the OnChange handler, which may have set a selection.
    selDelta_ = 0;
    SetCaretPosition(start + static_cast<int>(s.size()));
    Invalidate();
}

void TTeEdit::InsertText(const WideString& s) { ReplaceSelection(s, true); }

// Nothing happens when the edit is read-only, the selection is empty or ValidText rejects the
// result.
void TTeEdit::ClearSelection() {
    if (readOnly_) return;
    const int start = SelStart(), length = SelLength();
    if (length == 0) return;
    WideString now = text_;
    now.erase(start, length);
    if (!ValidText(now)) return;
    undo_->FragmentDeleted(start + 1, text_.substr(start, length));
    selDelta_ = 0;
    caretPos_ = start;
    ApplyText(now);
    SetCaretPosition(start);
    Invalidate();
}

// The index is 0-based, and unlike ReplaceSelection the insertion is not recorded in undo_ and not
// checked with ValidText.
void TTeEdit::InsertAfter(int index, const WideString& text, bool select) {
    index = Clamp(index);
    WideString s = text;
    if (maxLength_ > 0) {
        // Example: maxLength_ 5, a current length of 3 and "abcd" to insert leave room for 2, so
        // "ab" goes in and the undo steps are cleared.
        const int64_t room = std::max<int64_t>(0, int64_t{maxLength_} - static_cast<int64_t>(text_.size()));
        s.resize(WholeCut(s, static_cast<size_t>(room)));
        // The steps beneath would land on positions of a text that no
        // longer comes back whole.
        if (s.size() < text.size()) undo_->Clear();
    }
    WideString now = text_;
    now.insert(static_cast<size_t>(index), s);
    ApplyText(now);
    if (select) SetSelection(index, index + static_cast<int>(s.size()));
}

void TTeEdit::DeleteFrom(int position, int count, bool select) {
    // The position is 1-based, matching the steps undo_ records: on "abcdef", position 3 with
    // count 2 gives start 2 and end 4, leaving "abef".
    const int start = Clamp(position - 1);
    const int end = Clamp(static_cast<int>(
        std::clamp<int64_t>(int64_t{start} + std::max(count, 0), start, static_cast<int64_t>(text_.size()))));
    WideString now = text_;
    now.erase(start, std::max(end - start, 0));
    ApplyText(now);
    if (select) {
        selDelta_ = 0;
        selPos_ = -1;  // SetSelStart acts on every position
        SetSelStart(start);
    }
}

// Returns whether a step was rolled back.
bool TTeEdit::UnDo() { return undo_->RollBackAction(); }

// ---- clipboard ---------------------------------------------------------------------------------

void TTeEdit::CopyToClipboard() {
    // Nothing goes to the clipboard from a password edit or from an empty selection.
    if (passwordKind_ != pkNone) return;
    const WideString s = SelText();
    if (s.empty()) return;
    Clipboard().SetAsText(WideToUtf8(s));
}

void TTeEdit::CutToClipboard() {
    // Under a password kind nothing is copied, but the selection is still cleared.
    CopyToClipboard();
    ClearSelection();
}

void TTeEdit::PasteFromClipboard() {
    if (readOnly_) return;
    InsertText(Utf8ToWide(Clipboard().AsText()));
}

void TTeEdit::WMCut(TMessage&) { CutToClipboard(); }
void TTeEdit::WMCopy(TMessage&) { CopyToClipboard(); }
void TTeEdit::WMPaste(TMessage&) { PasteFromClipboard(); }
// Result 1 means a step was rolled back.
void TTeEdit::WMUndo(TMessage& m) { m.Result = UnDo() ? 1 : 0; }

// ---- keyboard ----------------------------------------------------------------------------------

void TTeEdit::WMGetDlgCode(TMessage& m) {
    DispatchFrom(inherited::StaticClass(), m);
    // Replaces the base result so that a dialog passes arrow keys and characters through to the
    // edit.
    m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
}

TEditKeyCommand EditKeyCommand(WORD key, TShiftState shift) {
    // Ctrl+Insert copies and Shift+Insert pastes; the letter shortcuts below need Ctrl with no
    // other modifier.
    const bool onlyCtrl = shift == TShiftState{ssCtrl};
    if (key == VK_INSERT)
        return onlyCtrl                        ? TEditKeyCommand::Copy
               : shift == TShiftState{ssShift} ? TEditKeyCommand::Paste
                                               : TEditKeyCommand::None;
    if (!onlyCtrl) return TEditKeyCommand::None;
    // The lower-case codes are NumPad 3, F7, F9 and F11: with Ctrl they do
    // what the letters do.
    switch (key) {
        case 'A': return TEditKeyCommand::SelectAll;
        case 'C':
        case 'c': return TEditKeyCommand::Copy;
        case 'V':
        case 'v': return TEditKeyCommand::Paste;
        case 'X':
        case 'x': return TEditKeyCommand::Cut;
        case 'Z':
        case 'z': return TEditKeyCommand::Undo;
        default: return TEditKeyCommand::None;
    }
}

void TTeEdit::KeyDown(WORD& key, TShiftState shift) {
    TTeControl::KeyDown(key, shift);
    // The base handler or an OnKeyDown handler may consume the key by setting it to zero.
    if (key == 0) return;
    const bool onlyShift = shift == TShiftState{ssShift};
    const bool ctrl = shift.Contains(ssCtrl);
    // The selection's far end, which Shift with a move keeps.
    const int64_t fixed = selDelta_ ? int64_t{selPos_} + selDelta_ : caretPos_;
    bool moved = false;
    switch (key) {
        case VK_BACK:
        case VK_DELETE:
            if (readOnly_) break;
            // A selection goes alike with either key: exactly Shift cuts it.
            if (SelLength() > 0) {
                if (onlyShift)
                    CutToClipboard();
                else
                    ClearSelection();
            } else if (key == VK_BACK && caretPos_ > 0) {
                const int from = PrevCharPos(caretPos_);
                WideString now = text_;
                const WideString gone = text_.substr(from, caretPos_ - from);
                now.erase(from, gone.size());
                if (!ValidText(now)) break;
                undo_->FragmentDeleted(from + 1, gone);
                // The caret moves before ApplyText, so Change re-clamps it against the shorter
                // text.
                caretPos_ = from;
                ApplyText(now);
                SetCaretPosition(from);
            } else if (key == VK_DELETE && caretPos_ < static_cast<int>(text_.size())) {
                // Delete removes the next character, a whole pair if there is one, and leaves the
                // caret where it was.
                const int to = NextCharPos(caretPos_);
                WideString now = text_;
                const WideString gone = text_.substr(caretPos_, to - caretPos_);
                now.erase(caretPos_, gone.size());
                if (!ValidText(now)) break;
                undo_->FragmentDeleted(caretPos_ + 1, gone);
                ApplyText(now);
            }
            break;
        case VK_END:
            SetCaretPosition(static_cast<int>(text_.size()));
            moved = true;
            break;
        case VK_HOME:
            SetCaretPosition(0);
            moved = true;
            break;
        case VK_LEFT:
            SetCaretPosition(ctrl ? GetPrivWordBeging(caretPos_) : PrevCharPos(caretPos_));
            moved = true;
            break;
        case VK_RIGHT:
            SetCaretPosition(ctrl ? GetNextWordBeging(caretPos_) : NextCharPos(caretPos_));
            moved = true;
            break;
        default:
            switch (EditKeyCommand(key, shift)) {
                case TEditKeyCommand::Copy: CopyToClipboard(); break;
                case TEditKeyCommand::Paste: PasteFromClipboard(); break;
                case TEditKeyCommand::Cut: CutToClipboard(); break;
                case TEditKeyCommand::Undo:
                    if (!readOnly_) UnDo();
                    break;
                case TEditKeyCommand::SelectAll: SelectAll(); break;
                case TEditKeyCommand::None: break;
            }
            break;
    }
    // Continuing the example: Shift+Right moves the caret to 6, and selDelta_ becomes 2 - 6 = -4,
    // so the selection runs from 2 to 6.
    if (moved) {
        if (shift.Contains(ssShift)) {
            selPos_ = caretPos_;
            selDelta_ = static_cast<int>(std::clamp<int64_t>(fixed - caretPos_, INT32_MIN, INT32_MAX));
        } else {
            selDelta_ = 0;
            selPos_ = caretPos_;
        }
        Invalidate();
    }
    UpdateCaretePosition();
}

void TTeEdit::KeyPress(char16_t& key) {
    TTeControl::KeyPress(key);
    // Control characters such as backspace are left to KeyDown, and any high half still waiting is
    // dropped.
    if (key < 32 || readOnly_) {
        pendingHigh_ = 0;
        return;
    }
    // Text input hands a pair over in two messages.
    if (IsHigh(key)) {
        pendingHigh_ = key;
        return;
    }
    // A low half with no high half before it is dropped.
    if (IsLow(key)) {
        if (pendingHigh_) InsertText(WideString{pendingHigh_, key});
        pendingHigh_ = 0;
        return;
    }
    pendingHigh_ = 0;
    InsertChar(key);
}

// ---- mouse -------------------------------------------------------------------------------------

void TTeEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TTeControl::MouseDown(button, shift, x, y);
    // Drag selection starts before focus is taken, and the caret is placed after it: HasFocus
    // resets the caret to 0 and may select everything, so the click position then overrides that.
    if (button == mbLeft) mouseSelecting_ = true;
    if (CanFocus() && !Focused()) SetFocus();
    if (button == mbLeft) {
        selDelta_ = 0;
        SetCaretPosition(GetCoordinatePosition(x));
        selPos_ = caretPos_;
        Invalidate();
    }
}

void TTeEdit::MouseMove(TShiftState shift, int x, int y) {
    TTeControl::MouseMove(shift, x, y);
    if (!mouseSelecting_) return;
    int p = GetCoordinatePosition(x);
    // Past the right edge of the edit rectangle the drag reaches one more character, so holding
    // the pointer there extends the selection.
    if (x > GetEditRect().right) p = NextCharPos(p);
    // The fixed end is kept as in KeyDown, and the caret end follows the pointer.
    const int64_t fixed = selDelta_ ? int64_t{selPos_} + selDelta_ : caretPos_;
    SetCaretPosition(p);
    selPos_ = caretPos_;
    selDelta_ = static_cast<int>(std::clamp<int64_t>(fixed - caretPos_, INT32_MIN, INT32_MAX));
    UpdateCaretePosition();
    Invalidate();
}

void TTeEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TTeControl::MouseUp(button, shift, x, y);
    mouseSelecting_ = false;
}

void TTeEdit::WMLButtonDblClk(TMessage& m) {
    DispatchFrom(inherited::StaticClass(), m);
    // Stops the drag so that the next mouse move does not replace the word selection.
    mouseSelecting_ = false;
    SelectWord();
}

// ---- focus and caret ---------------------------------------------------------------------------

void TTeEdit::WMSetFocus(TMessage& m) {
    DispatchFrom(inherited::StaticClass(), m);
    HasFocus();
}

void TTeEdit::WMKillFocus(TMessage& m) {
    DispatchFrom(inherited::StaticClass(), m);
    KillFocus();
}

void TTeEdit::HasFocus() {
    TTeControl::HasFocus();
    // The caret is created only when the window really holds focus.
    if (HandleAllocated() && GetFocus() == Handle()) UpdateCarete();
    selDelta_ = 0;
    // Every time focus arrives, the caret goes to the start; with autoSelect_ the whole text is
    // then selected.
    SetCaretPosition(0);
    if (autoSelect_) SelectAll();
}

void TTeEdit::KillFocus() {
    TTeControl::KillFocus();
    mouseSelecting_ = false;
    if (CaretOwner == this) {
        ::tarvel::DestroyCaret();
        CaretOwner = nullptr;
    }
}

void TTeEdit::UpdateCarete() {
    if (!HandleAllocated()) return;
    TCanvas& c = MeasureCanvas();
    ApplyStateFont(c.Font());
    ::tarvel::CreateCaret(Handle(), 0, c.TextHeight("Pq"));
    CaretOwner = this;
    UpdateCaretePosition();
    ShowCaret();
}

void TTeEdit::ShowCaret() {
    if (HandleAllocated()) ::tarvel::ShowCaret(Handle());
}

void TTeEdit::HideCaret() {
    if (HandleAllocated()) ::tarvel::HideCaret(Handle());
}

void TTeEdit::MouseEnter() {
    TTeControl::MouseEnter();
    Invalidate();
}

void TTeEdit::MouseLeave() {
    TTeControl::MouseLeave();
    Invalidate();
}

void TTeEdit::CMFontChanged(TMessage& m) {
    DispatchFrom(inherited::StaticClass(), m);
    advances_.clear();
    if (AutoSize()) AdjustSize();
    // UpdateCarete checks for a window itself, so no handle test is needed here.
    if (IsFocused()) UpdateCarete();
}

void TTeEdit::BorderChanged() {
    if (AutoSize()) AdjustSize();
}

// Left at crDefault, the pointer over the text is still the I-beam.
void TTeEdit::WMSetCursor(TMessage& m) {
    // The hit-test code is the signed low word of LParam, and WParam is the window under the
    // pointer.
    const int hit = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(m.LParam)));
    if (Cursor() == crDefault && hit == HTCLIENT && reinterpret_cast<HWND>(m.WParam) == Handle() &&
        (!Screen || Screen->Cursor() == crDefault)) {
        TPoint p;
        GetCursorPos(p);
        const TControl* child = ControlAtPos(ScreenToClient(p), false);
        // The I-beam is set only over this edit's own client area, with no screen-wide cursor set
        // and no child control with its own cursor under the pointer; any other case goes to the
        // base handler.
        if (!child || child->Cursor() == crDefault) {
            ::tarvel::SetCursor(LoadCursor(IDC_IBEAM));
            m.Result = 1;
            return;
        }
    }
    DispatchFrom(inherited::StaticClass(), m);
}

// ---- input method ------------------------------------------------------------------------------

namespace {

WideString CompositionString(HIMC context, DWORD index) {
    // The first call returns the size in bytes; zero or a negative error code gives an empty
    // string, and the buffer is then sized in UTF-16 units.
    const long bytes = ImmGetCompositionStringW(context, index, nullptr, 0);
    if (bytes <= 0) return WideString();
    WideString s(static_cast<size_t>(bytes) / sizeof(char16_t), u'\0');
    ImmGetCompositionStringW(context, index, s.data(), static_cast<DWORD>(bytes));
    return s;
}

}  // namespace

void TTeEdit::WMImeStartComposition(TMessage& m) {
    DispatchFrom(inherited::StaticClass(), m);
    composition_.clear();
    compositionCursor_ = 0;
}

void TTeEdit::WMImeComposition(TMessage& m) {
    HIMC context = ImmGetContext(Handle());
    // Without an input context, the message is handled as the base class handles it.
    if (!context) {
        DispatchFrom(inherited::StaticClass(), m);
        return;
    }
    const WideString composed = CompositionString(context, GCS_COMPSTR);
    const int cursor = static_cast<int>(ImmGetCompositionStringW(context, GCS_CURSORPOS, nullptr, 0));
    const WideString result =
        (m.LParam & GCS_RESULTSTR) ? CompositionString(context, GCS_RESULTSTR) : WideString();
    ImmReleaseContext(Handle(), context);
    // The shown composition is updated only when the message carries a composition or a result
    // string; its cursor is clamped to the composition length.
    if (m.LParam & (GCS_COMPSTR | GCS_RESULTSTR)) {
        composition_ = composed;
        compositionCursor_ = std::clamp(cursor, 0, static_cast<int>(composition_.size()));
    }
    // Character by character, so MaxLength and the undo runs apply as typed.
    if (!readOnly_)
        for (char16_t c : result) InsertChar(c);
    UpdateCaretePosition();
    Invalidate();
    // The message is not passed on to the base handler; the result string reaches the text only
    // through InsertChar here.
    m.Result = 0;
}

void TTeEdit::WMImeEndComposition(TMessage& m) {
    DispatchFrom(inherited::StaticClass(), m);
    // Nothing happens when no composition is being shown.
    if (composition_.empty()) return;
    composition_.clear();
    compositionCursor_ = 0;
    UpdateCaretePosition();
    Invalidate();
}

// ---- context menu ------------------------------------------------------------------------------

TTePopupMenu* TTeEdit::CreatePopupMenu(TComponent* owner) { return new TTePopupMenu(owner); }
TTeItem* TTeEdit::CreatePopupMenuItem(TComponent* owner) { return new TTeItem(owner); }

void TTeEdit::SetContextMenuOptions(TTePopupMenuOptions* value) {
    // The options are copied into the edit's own member; null, or the member's own address, is
    // ignored.
    if (value && value != &contextMenuOptions_) contextMenuOptions_.Assign(value);
}

// Linear search by caption that returns the first match, or null when the menu has not been built.
TTeItem* TTeEdit::ContextMenuItem(const WideString& caption) const {
    if (!contextMenu_) return nullptr;
    TTeItem* items = contextMenu_->Items();
    for (int i = 0; i < items->Count(); ++i)
        if (items->GetItem(i)->Caption() == caption) return items->GetItem(i);
    return nullptr;
}

void TTeEdit::EnsureMenu() {
    // The menu is built only once and kept until Notification clears contextMenu_.
    if (contextMenu_) return;
    contextMenu_ = CreatePopupMenu(this);
    struct Entry {
        const char16_t* caption;
        void (TTeEdit::*action)();
    };
    static const Entry entries[] = {{u"Undo", nullptr},
                                    {u"-", nullptr},
                                    {u"Cut", &TTeEdit::CutToClipboard},
                                    {u"Copy", &TTeEdit::CopyToClipboard},
                                    {u"Paste", &TTeEdit::PasteFromClipboard},
                                    {u"Delete", &TTeEdit::ClearSelection},
                                    {u"-", nullptr},
                                    {u"Select All", &TTeEdit::SelectAll}};
    for (const Entry& e : entries) {
        TTeItem* item = CreatePopupMenuItem(contextMenu_);
        item->SetCaption(e.caption);
        // Undo is wired through a lambda because UnDo returns bool, which does not fit the void
        // member-pointer type; "-" entries get no handler at all.
        if (WideString(e.caption) == u"Undo")
            item->OnClick = [this](TObject*) { UnDo(); };
        else if (e.action)
            item->OnClick = [this, action = e.action](TObject*) { (this->*action)(); };
        contextMenu_->Items()->Add(item);
    }
}

void TTeEdit::UpdatePopupMenuItems() {
    EnsureMenu();
    // Each enabled state is computed fresh from the current selection, the clipboard, the password
    // kind and the undo stack each time the menu opens.
    const bool ro = ContextMenuReadOnly();
    const bool sel = SelLength() > 0;
    const bool plain = passwordKind_ == pkNone;
    auto set = [&](const char16_t* caption, bool on) {
        if (TTeItem* i = ContextMenuItem(caption)) i->SetEnabled(on);
    };
    set(u"Undo", undo_->Count() > 0 && !ro);
    set(u"Cut", sel && plain && !ro);
    set(u"Copy", sel && plain);
    set(u"Paste", !Clipboard().AsText().empty() && !ro);
    set(u"Delete", sel && !ro);
    set(u"Select All", SelText() != text_);
    contextMenu_->SetPopupMenuOptions(&contextMenuOptions_);
}

TPoint TTeEdit::ContextMenuPoint(LPARAM point) {
    // Coordinates are signed 16-bit values, so points on monitors to the left of or above the
    // primary one keep their negative values.
    const int x = static_cast<int16_t>(point & 0xFFFF), y = static_cast<int16_t>((point >> 16) & 0xFFFF);
    // By the Win32 convention, (-1, -1) means the menu was opened from the keyboard; it is then
    // placed under the caret, at the bottom of the edit rectangle.
    if (x == -1 && y == -1) {
        const TRect r = GetEditRect();
        return ClientToScreen(TPoint{GetCharX(caretPos_), r.bottom});
    }
    return TPoint{x, y};
}

void TTeEdit::WMContexMenu(TMessage& m) {
    // An assigned PopupMenu takes precedence and is left to the base handler.
    if (PopupMenu()) {
        DispatchFrom(inherited::StaticClass(), m);
        return;
    }
    if (ComponentState().Contains(csDesigning)) return;
    // A handler that reports it dealt with the request suppresses the built-in menu.
    if (ContextPopupHandled(m.LParam)) {
        m.Result = 1;
        return;
    }
    UpdatePopupMenuItems();
    // WM_CANCELMODE makes the form drop any mouse capture before the menu takes input.
    if (TCustomForm* form = GetParentForm(this)) form->Perform(WM_CANCELMODE);
    contextMenu_->SetPopupComponent(this);
    const TPoint p = ContextMenuPoint(m.LParam);
    contextMenu_->Popup(p.x, p.y);
    m.Result = 1;
}

}  // namespace tarvel
