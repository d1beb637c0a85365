/*
 * Converts short-cuts between key-plus-modifier values and text such as "Ctrl+X", and keeps menu
 * items in trees. Each TMenuItem holds its sub-items as raw pointers, and each sub-item points
 * back to its parent: Insert sets that pointer, Remove clears it, and an item's destructor takes
 * it out of its parent, so Delete and Clear only need to free. TMenu owns a root item with no
 * owner, whose sub-items are the menu. IsShortCut finds an item by its short-cut and clicks its
 * chain of items from the top down. References to actions and image lists are dropped through free
 * notifications.
 */
#include "platform/classlib/Menus.h"

#include <algorithm>

#include "platform/classlib/ActnList.h"
#include "platform/classlib/ImageLists.h"

namespace tarvel {

namespace {

struct KeyName {
    WORD key;
    const char* name;
};
// KeyToText searches this table in order for keys outside the digit, letter and function-key
// ranges; a key found nowhere gets "".
constexpr KeyName kKeyNames[] = {
    {VK_BACK, "BkSp"},  {VK_TAB, "Tab"},     {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"}, {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"},   {VK_END, "End"},      {VK_HOME, "Home"},  {VK_LEFT, "Left"},
    {VK_UP, "Up"},      {VK_RIGHT, "Right"}, {VK_DOWN, "Down"},    {VK_INSERT, "Ins"}, {VK_DELETE, "Del"},
};

struct ModifierName {
    TShortCut flag;
    const char* prefix;
};
// This order fixes the prefix order in ShortCutToText, so scCtrl|scShift|'X' prints as
// "Shift+Ctrl+X".
constexpr ModifierName kModifiers[] = {{scShift, "Shift+"}, {scCtrl, "Ctrl+"}, {scAlt, "Alt+"}};

String KeyToText(WORD key) {
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return String(1, static_cast<char>(key));
    // F1 to F24 are consecutive virtual keys, so VK_F1+4 gives "F5".
    if (key >= VK_F1 && key <= VK_F24) return "F" + IntToStr(key - VK_F1 + 1);
    for (const KeyName& k : kKeyNames)
        if (k.key == key) return k.name;
    return "";
}

// A single "&" is dropped and "&&" becomes one "&", so "Sa&ve && Exit" gives "Save & Exit"; a
// trailing lone "&" is dropped.
String StripAmpersands(const String& s) {
    String out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            if (i + 1 < s.size() && s[i + 1] == '&') out += '&', ++i;
            continue;
        }
        out += s[i];
    }
    return out;
}

}  // namespace

TShortCut ShortCut(WORD key, TShiftState shift) {
    // The modifier flags use the high bits, so a key above 0xFF cannot be stored and gives scNone.
    if (key & 0xFF00) return scNone;
    TShortCut s = key;
    if (shift.Contains(ssShift)) s |= scShift;
    if (shift.Contains(ssCtrl)) s |= scCtrl;
    if (shift.Contains(ssAlt)) s |= scAlt;
    return s;
}

void ShortCutToKey(TShortCut shortCut, WORD& key, TShiftState& shift) {
    key = shortCut & 0xFF;
    shift = {};
    if (shortCut & scShift) shift.Include(ssShift);
    if (shortCut & scCtrl) shift.Include(ssCtrl);
    if (shortCut & scAlt) shift.Include(ssAlt);
}

String ShortCutToText(TShortCut shortCut) {
    // A key with no name prints "", even when modifiers are set.
    String name = KeyToText(shortCut & 0xFF);
    if (name.empty()) return "";
    String out;
    for (const ModifierName& m : kModifiers)
        if (shortCut & m.flag) out += m.prefix;
    return out + name;
}

TShortCut TextToShortCut(const String& text) {
    String rest = text;
    TShortCut flags = 0;
    // The loop repeats until a full pass finds no prefix, so modifiers may come in any order and
    // case: "alt+ctrl+x" gives scAlt|scCtrl|'X'. The size > n test leaves a bare "Ctrl+" as the
    // rest, which matches no key.
    for (bool found = true; found;) {
        found = false;
        for (const ModifierName& m : kModifiers) {
            size_t n = std::char_traits<char>::length(m.prefix);
            if (rest.size() > n && SameText(rest.substr(0, n), m.prefix)) {
                flags |= m.flag;
                rest = rest.substr(n);
                found = true;
            }
        }
    }
    // Every one-byte key is tried through KeyToText, so exactly the names that ShortCutToText
    // prints are accepted.
    for (int key = 1; key < 256; ++key) {
        String name = KeyToText(static_cast<WORD>(key));
        if (!name.empty() && SameText(name, rest)) return static_cast<TShortCut>(key | flags);
    }
    return scNone;
}

// ---- TMenuItem ----------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

// Deleting each child makes its destructor call Remove on this item, which shrinks items_; leaving
// the parent afterwards means the parent's vector keeps no pointer to a freed item.
TMenuItem::~TMenuItem() {
    Clear();
    if (parent_) parent_->Remove(this);
}

TMenuItem* TMenuItem::Items(int index) const {
    if (index < 0 || index >= Count()) throw EListError("Menu index out of range");
    return items_[static_cast<size_t>(index)];
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
    if (!item) return;
    // An item has at most one parent; inserting an item already in a tree throws instead of moving
    // it. The index is then clamped, so -5 inserts first and 99 appends.
    if (item->parent_) throw EInvalidOperation("Menu inserted twice");
    index = std::clamp(index, 0, Count());
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
}

// Remove only detaches the item and does not free it; an item that is not a child is ignored.
void TMenuItem::Remove(TMenuItem* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return;
    items_.erase(it);
    item->parent_ = nullptr;
}

// A bad index throws through Items; the item's destructor removes it from items_.
void TMenuItem::Delete(int index) { delete Items(index); }

// This loop ends only because each child's destructor removes it from items_.
void TMenuItem::Clear() {
    while (!items_.empty()) delete items_.back();
}

int TMenuItem::IndexOf(TMenuItem* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

// Both captions lose their ampersands and are compared without case; only direct children are
// searched, and the first match wins.
TMenuItem* TMenuItem::Find(const String& caption) const {
    for (TMenuItem* item : items_)
        if (SameText(StripAmpersands(item->caption_), StripAmpersands(caption))) return item;
    return nullptr;
}

// Direct children are checked before any subtree, so a direct child wins over a deeper item with
// the same short-cut. scNone never matches.
TMenuItem* TMenuItem::FindShortCut(TShortCut shortCut) {
    if (shortCut == scNone) return nullptr;
    for (TMenuItem* item : items_)
        if (item->shortCut_ == shortCut) return item;
    for (TMenuItem* item : items_)
        if (TMenuItem* found = item->FindShortCut(shortCut)) return found;
    return nullptr;
}

// The old action's free notification is removed so that freeing it no longer reaches this item.
// OnClick is taken from OnExecute only here and only while it is empty; clearing the action later
// keeps that handler.
void TMenuItem::SetAction(TBasicAction* action) {
    if (action == action_) return;
    if (action_) action_->RemoveFreeNotification(this);
    action_ = action;
    if (!action) return;
    action->FreeNotification(this);
    if (!OnClick) OnClick = action->OnExecute;
}

void TMenuItem::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    // Clearing the pointer keeps SetAction from calling RemoveFreeNotification on an action that
    // has been freed.
    if (operation == TOperation::opRemove && component == action_) action_ = nullptr;
}

void TMenuItem::Click() {
    // A disabled item or one without a handler does nothing; Visible is not checked.
    if (enabled_ && OnClick) OnClick(this);
}

// ---- TMenu -----------------------------------------------------------------------------------

TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(std::make_unique<TMenuItem>(nullptr)) {}

// Freeing the root frees the whole tree through the item destructors.
TMenu::~TMenu() { items_.reset(); }

void TMenu::SetImages(TCustomImageList* images) {
    if (images_) images_->RemoveFreeNotification(this);
    images_ = images;
    if (images) images->FreeNotification(this);
}

void TMenu::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == TOperation::opRemove && component == images_) images_ = nullptr;
}

bool TMenu::IsShortCut(TMessage& message) {
    TShiftState shift;
    // A negative GetKeyState means the key is down; Alt comes from the message's key data instead.
    if (GetKeyState(VK_SHIFT) < 0) shift.Include(ssShift);
    if (GetKeyState(VK_CONTROL) < 0) shift.Include(ssCtrl);
    if (message.LParam & KF_ALTDOWN_BIT) shift.Include(ssAlt);
    TMenuItem* item = items_->FindShortCut(ShortCut(static_cast<WORD>(message.WParam), shift));
    if (!item) return false;
    std::vector<TMenuItem*> chain;
    // The chain runs from the item up to, but not including, the root; reversed, it clicks the top
    // item first. A disabled item stops the walk, but true is still returned, so the key is
    // consumed: with File enabled and Save disabled, only File is clicked.
    for (TMenuItem* i = item; i && i != items_.get(); i = i->Parent()) chain.push_back(i);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!(*it)->Enabled()) break;
        (*it)->Click();
    }
    return true;
}

void TPopupMenu::Popup(int x, int y) {
    if (OnPopup) OnPopup(this);
    // OnPopup runs before the menu shows, so it can change the items; a cancelled menu clicks
    // nothing.
    if (TMenuItem* chosen = TrackMenu(Items(), TPoint{x, y}, Images())) chosen->Click();
}

}  // namespace tarvel
