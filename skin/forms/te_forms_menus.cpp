/*
 * Implements the skinned menu item tree and the code around it. Each TTeItem registers itself
 * under a unique serial in a process-wide map, so queued clicks, short-cut searches and action
 * updates can check whether an item outlived a handler that rebuilt the tree. An item follows an
 * action through TTeItemActionLink, which copies each action property onto the item only while the
 * item's value still matches. Property setters report through Change to the item's and the root's
 * OnInternalChange. Clicks are posted to a hidden message window when one exists and run later
 * through RunClick, and Popup places a popup window and runs its loop. InitMenus must run before
 * menus are used, and DoneMenus frees what it made.
 */
#include "skin/forms/te_forms_menus.h"

#include <algorithm>
#include <unordered_map>

#include "platform/classlib/Application.h"
#include "platform/classlib/Forms.h"
#include "platform/gdi/Gdi.h"
#include "platform/winsys/InputApi.h"
#include "platform/winsys/MessageApi.h"
#include "platform/winsys/SystemApi.h"
#include "platform/winsys/WindowApi.h"
#include "skin/core/te_const.h"
#include "skin/core/te_utils.h"
#include "skin/core/te_winapi.h"
#include "skin/forms/te_forms_frame.h"
#include "skin/forms/te_forms_menuview.h"
#include "skin/forms/te_forms_popup.h"
#include "skin/forms/te_forms_resources.h"

namespace tarvel {

// When set, DoClick posts clicks to this window instead of running them. InitMenus leaves it null
// when no message window could be made.
TTeClickHandler* ClickHandler = nullptr;
TFont* MenuFont = nullptr;
// These are the defaults, and they stay when InitMenuItemMetrics cannot read the system's values.
int MenuItemWidth = 19;
int MenuItemHeight = 19;
// A square arrow on a magenta key colour. DrawMenuArrow recolours its non-key pixels in place each
// time it draws.
TBitmap* MenuArrowBitmap = nullptr;
// TTeItemActionLink::SetCaption converts action captions with this and records it, so
// IsCaptionLinked can repeat the same conversion.
unsigned CodePage = 0;

namespace {

// A queued click names its item by serial number, so an item freed before
// the click is read is simply not found.
std::unordered_map<uint32_t, TTeItem*>& LiveItems() {
    // A function-local static is built on first use, so the first item constructed never depends
    // on how other globals were initialized.
    static std::unordered_map<uint32_t, TTeItem*> items;
    return items;
}
// The counter wraps after 2^32 items, which is why the constructor skips zero and any serial still
// in use.
uint32_t gNextSerial = 0;

// The chosen entry runs: a queued click lets its action update it first; its
// own click handler runs when it differs from the action's, else the action
// runs.
void RunClick(TTeItem* item, bool queued) {
    const bool designing = item->ComponentState().Contains(csDesigning);
    // InitiateAction may free the item or rebuild the tree, so the item is looked up again by
    // serial. A null result means it is gone and nothing runs.
    if (queued && !designing) {
        const uint32_t serial = item->Serial();
        item->InitiateAction();
        if (!(item = FindLiveItem(serial))) return;
    }
    // A handler may free the item, so nothing follows any of them.
    TBasicAction* action = item->GetAction();
    // Example: OnClick is handler A and the action executes B, so Click runs A. If OnClick equals
    // the action's OnExecute (ActionChange copies it there), the link executes the action instead,
    // so the handler runs once. While designing, the link is skipped and Click runs.
    if (item->OnClick && action && !SameHandlerCode(item->OnClick, action->OnExecute))
        item->Click();
    else if (!designing && item->ActionLink())
        item->ActionLink()->Execute(nullptr);
    else
        item->Click();
}

}  // namespace

// Returns null for a serial never issued, or one already erased by the item's destructor.
TTeItem* FindLiveItem(uint32_t serial) {
    auto it = LiveItems().find(serial);
    return it == LiveItems().end() ? nullptr : it->second;
}

// ---- the item ----------------------------------------------------------------------------------

TTeItem::TTeItem(TComponent* owner) : TComponent(owner) {
    // Example: after a wrap, gNextSerial becomes 0 and then 1. If serial 1 still belongs to a live
    // item, the loop moves on to 2.
    do serial_ = ++gNextSerial;
    while (serial_ == 0 || LiveItems().count(serial_));
    LiveItems()[serial_] = this;
}

TTeItem::~TTeItem() {
    // Destroying puts the item in csDestroying, so Change stays silent while the children detach
    // below.
    Destroying();
    // Erased first, so a queued click or a short-cut search can no longer reach the dying item.
    LiveItems().erase(serial_);
    while (!items_.empty()) delete items_.back();
    if (parent_) parent_->Remove(this);
    actionLink_.reset();
}

TTeItem* TTeItem::GetItem(int index) const {
    // Throws EListError for any index outside 0..Count()-1.
    if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + IntToStr(index) + ")");
    return items_[static_cast<size_t>(index)];
}

void TTeItem::Insert(int index, TTeItem* item) {
    if (!item) return;
    // An item has at most one parent. An attached item throws instead of moving, and an index
    // equal to Count appends.
    if (item->parent_) throw EQvItemError(SItemAlreadyInserted);
    if (index < 0 || index > Count()) throw EListError("List index out of bounds (" + IntToStr(index) + ")");
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
    Change();
}

// Detaches without freeing and clears parent_, so the item can be inserted elsewhere. The caller
// keeps ownership.
void TTeItem::Delete(int index) {
    TTeItem* item = GetItem(index);
    item->parent_ = nullptr;
    items_.erase(items_.begin() + index);
    Change();
}

void TTeItem::Remove(TTeItem* item) {
    const int i = IndexOf(item);
    // Removing an item that is not a direct child does nothing.
    if (i >= 0) Delete(i);
}

void TTeItem::Clear() {
    // Deletes index 0 Count times, and each Delete fires Change.
    for (int n = Count(); n > 0; --n) Delete(0);
}

int TTeItem::IndexOf(const TComponent* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

// Walks up from item, so it is true for this item itself and any descendant.
bool TTeItem::ContainsItem(const TTeItem* item) const {
    for (; item; item = item->parent_)
        if (item == this) return true;
    return false;
}

TTeItem* TTeItem::Root() {
    TTeItem* r = this;
    while (r->parent_) r = r->parent_;
    return r;
}

// The owner of the root, for example a menu bar. Popup checks it for TTeLineReduction.
TComponent* TTeItem::GetMenu() { return Root()->Owner(); }

// An item's own image list wins over the root's.
TCustomImageList* TTeItem::GetImgList() { return images_ ? images_ : Root()->images_; }

TComponent* TTeItem::GetParentComponent() const {
    // A top-level entry whose parent has a ParentComponent reports that component for streaming.
    // Deeper items report their parent item.
    if (parent_ && parent_->ParentComponent) return parent_->ParentComponent;
    return parent_;
}

namespace {

// One registered non-item class that can hold items. useCount counts its registrations, so only
// the last UnregisterContainerClass removes it.
struct ContainerRecord {
    TClass containerClass;
    TTeInsertItemProc insert;
    TTeGetItemClassProc getItemClass;
    int useCount;
};
// Created by the first registration and reset when the last record goes.
std::unique_ptr<std::vector<ContainerRecord>> gContainers;

ContainerRecord* FindRecord(TClass cls) {
    if (!gContainers) return nullptr;
    for (ContainerRecord& r : *gContainers)
        if (r.containerClass == cls) return &r;
    return nullptr;
}

}  // namespace

void TTeItem::SetParentComponent(TComponent* component) {
    // The item always leaves its old parent first. A null component leaves it unattached.
    if (parent_) parent_->Remove(this);
    if (!component) return;
    if (auto* item = dynamic_cast<TTeItem*>(component)) {
        item->Add(this);
        return;
    }
    if (!gContainers) return;
    // Searched newest registration first, and the first class the component inherits from decides.
    // If that record has no insert proc, the item stays unattached.
    for (auto it = gContainers->rbegin(); it != gContainers->rend(); ++it) {
        if (!component->InheritsFrom(it->containerClass)) continue;
        if (it->insert) it->insert(component, this);
        return;
    }
}

void TTeItem::GetChildren(const std::function<void(TComponent* child)>& proc) {
    for (TTeItem* i : items_) proc(i);
}

void TTeItem::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation != TOperation::opRemove) return;
    // A freed action, image list or view is forgotten here, so no pointer to it remains.
    if (actionLink_ && component == actionLink_->Action()) SetAction(nullptr);
    if (component == images_) images_ = nullptr;
    if (component == View) View = nullptr;
}

void TTeItem::SetView(TTeItemView* view) {
    if (view == View) return;
    // Free notifications follow View, so Notification can clear it when the view is freed.
    if (View) View->RemoveFreeNotification(this);
    View = view;
    if (View) View->FreeNotification(this);
}

void TTeItem::Loaded() {
    TComponent::Loaded();
    // With checkDefaults true, the properties streamed onto the item win over the action's.
    if (TBasicAction* action = GetAction()) ActionChange(action, true);
    UpdateClone();
}

// ---- actions -----------------------------------------------------------------------------------

TBasicAction* TTeItem::GetAction() const { return actionLink_ ? actionLink_->Action() : nullptr; }

void TTeItem::SetAction(TBasicAction* value) {
    if (!value) {
        // A null action drops the link entirely.
        if (TBasicAction* old = GetAction()) old->RemoveFreeNotification(this);
        actionLink_.reset();
        return;
    }
    if (!actionLink_) actionLink_ = std::make_unique<TTeItemActionLink>(this);
    // Only the old action's free notification is removed. Setting the same action again keeps it
    // registered.
    if (TBasicAction* old = GetAction(); old && old != value) old->RemoveFreeNotification(this);
    actionLink_->SetAction(value);
    // The link lives in actionLink_ and is reset in the destructor, so the captured this outlives
    // it.
    actionLink_->OnChange = [this](TObject* sender) { DoActionChange(sender); };
    // An action still loading is applied with checkDefaults, as in Loaded.
    ActionChange(value, value->ComponentState().Contains(csLoading));
    value->FreeNotification(this);
}

void TTeItem::DoActionChange(TObject* sender) {
    // Only changes from the linked action are copied. UpdateClone runs for any sender.
    if (sender == GetAction()) ActionChange(sender, false);
    UpdateClone();
}

void TTeItem::ActionChange(TObject* sender, bool checkDefaults) {
    UpdateClone();
    auto* action = dynamic_cast<TCustomAction*>(GetAction());
    auto* from = dynamic_cast<TCustomAction*>(sender);
    if (!action || !from) return;
    // With checkDefaults, each property is taken only while the item still holds its default:
    // empty caption, unchecked, enabled, context 0, no hint, image -1, no short-cut, visible, no
    // OnClick. Example: an item streamed as "Open" with an action captioned "Load" keeps "Open".
    if (!checkDefaults || caption_.empty()) SetCaption(Utf8ToWide(from->Caption()));
    if (!checkDefaults || !checked_) SetChecked(from->Checked());
    if (!checkDefaults || enabled_) SetEnabled(from->Enabled());
    if (!checkDefaults || HelpContext == 0) HelpContext = from->HelpContext();
    if (!checkDefaults || Hint.empty()) Hint = from->Hint();
    if (!checkDefaults || imageIndex_ == -1) SetImageIndex(from->ImageIndex());
    if (!checkDefaults || ShortCut == scNone) ShortCut = from->ShortCut();
    if (!checkDefaults || visible_) SetVisible(from->Visible());
    if (!checkDefaults || !OnClick) OnClick = from->OnExecute;
}

void TTeItem::InitiateAction() {
    if (actionLink_) actionLink_->Update();
}

// ---- the item's action link --------------------------------------------------------------------

void TTeItemActionLink::AssignClient(TObject* client) { Client = &dynamic_cast<TTeItem&>(*client); }

bool TTeItemActionLink::IsOnExecuteLinked() {
    // The item follows the action's OnExecute only while its OnClick is still the action's own
    // handler.
    return inherited::IsOnExecuteLinked() && SameHandlerCode(Client->OnClick, Action()->OnExecute);
}

void TTeItemActionLink::SetOnExecute(const TNotifyEvent& value) {
    if (IsOnExecuteLinked()) Client->OnClick = value;
}

bool TTeItemActionLink::IsCaptionLinked() {
    // The action's caption is converted with the code page used when it was last set, so a caption
    // set under an older CodePage still counts as linked.
    return inherited::IsCaptionLinked() &&
           Client->Caption() == StringToWideString(CaptionCodePage, CustomAction()->Caption());
}

bool TTeItemActionLink::IsCheckedLinked() {
    // Each Is*Linked test passes only while the item's value still equals the action's. An item
    // changed by hand keeps its own value.
    return inherited::IsCheckedLinked() && Client->Checked() == CustomAction()->Checked();
}

bool TTeItemActionLink::IsEnabledLinked() {
    return inherited::IsEnabledLinked() && Client->Enabled() == CustomAction()->Enabled();
}

bool TTeItemActionLink::IsHelpContextLinked() {
    return inherited::IsHelpContextLinked() && Client->HelpContext == CustomAction()->HelpContext();
}

bool TTeItemActionLink::IsHintLinked() {
    return inherited::IsHintLinked() && Client->Hint == CustomAction()->Hint();
}

bool TTeItemActionLink::IsImageIndexLinked() {
    return inherited::IsImageIndexLinked() && Client->ImageIndex() == CustomAction()->ImageIndex();
}

bool TTeItemActionLink::IsShortCutLinked() {
    return inherited::IsShortCutLinked() && Client->ShortCut == CustomAction()->ShortCut();
}

bool TTeItemActionLink::IsVisibleLinked() {
    return inherited::IsVisibleLinked() && Client->Visible() == CustomAction()->Visible();
}

void TTeItemActionLink::SetCaption(const String& value) {
    if (!IsCaptionLinked()) return;
    // CaptionCodePage is recorded after the conversion, for the next IsCaptionLinked comparison.
    Client->SetCaption(StringToWideString(CodePage, value));
    CaptionCodePage = CodePage;
}

void TTeItemActionLink::SetChecked(bool value) {
    if (IsCheckedLinked()) Client->SetChecked(value);
}

void TTeItemActionLink::SetEnabled(bool value) {
    if (IsEnabledLinked()) Client->SetEnabled(value);
}

void TTeItemActionLink::SetHelpContext(int value) {
    if (IsHelpContextLinked()) Client->HelpContext = value;
}

void TTeItemActionLink::SetHint(const String& value) {
    if (IsHintLinked()) Client->Hint = value;
}

void TTeItemActionLink::SetImageIndex(int value) {
    if (IsImageIndexLinked()) Client->SetImageIndex(value);
}

void TTeItemActionLink::SetShortCut(TShortCut value) {
    if (IsShortCutLinked()) Client->ShortCut = value;
}

void TTeItemActionLink::SetVisible(bool value) {
    if (IsVisibleLinked()) Client->SetVisible(value);
}

bool TTeItem::Changing() const {
    // False while loading or destroying, so setters store values without notifying anyone.
    return !ComponentState().Contains(csLoading) && !ComponentState().Contains(csDestroying);
}

void TTeItem::SetCaption(const WideString& value) {
    // Each setter ignores an equal value, so Change fires only on a real change.
    if (value == caption_) return;
    caption_ = value;
    Change();
}

void TTeItem::SetChecked(bool value) {
    if (value == checked_) return;
    checked_ = value;
    Change();
}

void TTeItem::SetEnabled(bool value) {
    if (value == enabled_) return;
    enabled_ = value;
    Change();
}

void TTeItem::SetVisible(bool value) {
    if (value == visible_) return;
    visible_ = value;
    Change();
}

void TTeItem::SetImages(TCustomImageList* value) {
    // Setting images does not call Change. The free notification lets Notification clear images_.
    if (images_) images_->RemoveFreeNotification(this);
    images_ = value;
    if (images_) images_->FreeNotification(this);
}

void TTeItem::SetFirst(bool value) {
    // These tree-wide setters store through ForTree and never call Change.
    ForTree([value](TTeItem* i) { i->first_ = value; });
}
void TTeItem::SetOnlyFirst(bool value) {
    ForTree([value](TTeItem* i) { i->onlyFirst_ = value; });
}
void TTeItem::SetPopupMenuOptions(TTePopupMenuOptions* value) {
    ForTree([value](TTeItem* i) { i->popupMenuOptions_ = value; });
}
void TTeItem::SetOwnerForm(TWinControl* value) {
    ForTree([value](TTeItem* i) { i->ownerForm_ = value; });
}
void TTeItem::SetDrawingDisabled(bool value) {
    ForTree([value](TTeItem* i) { i->drawingDisabled_ = value; });
}
void TTeItem::SetTray(bool value) {
    ForTree([value](TTeItem* i) { i->tray_ = value; });
}
void TTeItem::SetPopupThemeObject(const String& value) {
    ForTree([&value](TTeItem* i) { i->popupThemeObject_ = value; });
}
void TTeItem::SetThemeLink(TteCustomThemeLink* value) {
    ForTree([value](TTeItem* i) { i->themeLink_ = value; });
}
void TTeItem::SetActiveMDIForm(TComponent* value) {
    ForTree([value](TTeItem* i) { i->activeMDIForm_ = value; });
}

void TTeItem::SetIsToolbar(bool value) {
    // Only this item and its direct children are set, not deeper levels.
    isToolbar_ = value;
    for (TTeItem* i : items_) i->isToolbar_ = value;
}

// The whole tree: a sub-menu of a right-to-left bar reads as the bar does.
void TTeItem::SetBiDiMode(TBiDiMode value) {
    ForTree([value](TTeItem* i) { i->biDiMode_ = value; });
}

void TTeItem::Change() {
    if (!Changing()) return;
    // The item's own handler runs, then the root's. The root therefore hears of every change in
    // the tree, with the changed item as sender.
    if (OnInternalChange) OnInternalChange(this);
    TTeItem* root = Root();
    if (root->OnInternalChange) root->OnInternalChange(this);
}

void TTeItem::Invalidate() {
    // Without a view this does nothing.
    if (View) View->InvalidateItem(this);
}

bool TTeItem::UseRightToLeftReading() const { return UsesRightToLeftReading(biDiMode_); }
bool TTeItem::UseRightToLeftAlignment() const { return UsesRightToLeftAlignment(biDiMode_); }

unsigned TTeItem::DrawTextBiDiModeFlags(unsigned flags) const { return BiDiTextFlags(flags, biDiMode_); }

// ---- clicks ------------------------------------------------------------------------------------

void TTeItem::DoClick() {
    // Separators, items with sub-items and disabled items never click here.
    if (IsSeparator() || Count() > 0 || !enabled_) return;
    if (ClickHandler) {
        // Only the serial travels in lParam, so a click on an item freed meanwhile is detected
        // instead of reaching freed memory.
        PostMessage(ClickHandler->Handle(), MM_ITEMCLICK, 0, static_cast<LPARAM>(serial_));
        return;
    }
    RunClick(this, false);
}

void TTeItem::Click() {
    // Runs OnClick alone. The action runs only through RunClick's link branch.
    if (OnClick) OnClick(this);
}

TTeClickHandler::TTeClickHandler() {
    handle_ = AllocateMessageWindow([](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (msg != MM_ITEMCLICK) return DefWindowProc(hwnd, msg, wParam, lParam);
        // A serial that is no longer live drops the message.
        if (!FindLiveItem(static_cast<uint32_t>(lParam))) return 0;
        // The closed menus' windows go and the screen repaints before the
        // click runs; that may free the item too.
        if (Application) Application->ProcessMessages();
        if (TTeItem* item = FindLiveItem(static_cast<uint32_t>(lParam))) RunClick(item, true);
        return 0;
    });
}

TTeClickHandler::~TTeClickHandler() {
    if (handle_) DestroyWindow(handle_);
}

TTeItem* TTeItem::FindItem(intptr_t value, TFindItemKind kind) {
    // The search is depth-first: this item, then each child's subtree in order, and the first
    // match wins.
    if (kind == fkShortCut && ShortCut == static_cast<TShortCut>(value)) return this;
    // By handler: only a plain function has code to compare.
    using Handler = void (*)(TObject*);
    // target<Handler> is null when OnClick holds a lambda or bound member, so such handlers never
    // match.
    if (kind == fkHandle)
        if (const Handler* code = OnClick ? OnClick.target<Handler>() : nullptr;
            code && reinterpret_cast<intptr_t>(*code) == value)
            return this;
    for (TTeItem* i : items_)
        if (TTeItem* found = i->FindItem(value, kind)) return found;
    return nullptr;
}

TTeItem* TTeItem::FindItemByChar(char16_t ch) {
    // Example: ch 'f' builds "&F", which matches a child captioned "&File". Only direct children
    // are searched, and the first match wins.
    const String wanted = "&" + UpperCase(WideToUtf8(std::u16string(1, ch)));
    for (TTeItem* i : items_)
        if (UpperCase(WideToUtf8(i->caption_)).find(wanted) != String::npos) return i;
    return nullptr;
}

namespace {

// Disabled stops the chain, clicked means done, moved means the tree changed under the click, and
// freed means no item has the short-cut any more.
enum ClickResult { crDisabled, crClicked, crMoved, crFreed };

// One pass of the short-cut search: the parents are clicked first (top
// down), then the item. A click that reshapes the tree ("moved") makes the
// search look for the short-cut again.
struct ShortCutClick {
    TTeItem* root;
    TShortCut shortCut;
    uint32_t remembered;  // serial of the item found with the short-cut

    bool RememberedStillHasIt() {
        TTeItem* r = FindLiveItem(remembered);
        return r && r->ShortCut == shortCut;
    }

    // The recursion reaches the root before clicking anything, so clicks run top down. level is
    // the distance from the found item, which is level 0.
    ClickResult ByLevel(TTeItem*& item, int level) {
        ClickResult result = crClicked;
        TTeItem* parent = item->Parent();
        if (parent) {
            result = ByLevel(parent, level + 1);
            if (result == crDisabled || result == crFreed) return result;
        }
        // After a move, the item holding the short-cut is found again and climbed level parents
        // up. The result must still sit under the parent just clicked, or crMoved goes down the
        // chain.
        if (result == crMoved) {
            if (!RememberedStillHasIt()) {
                TTeItem* again = root->FindItem(shortCut, fkShortCut);
                if (!again) return crFreed;
                remembered = again->Serial();
            }
            TTeItem* up = FindLiveItem(remembered);
            for (int i = 0; i < level && up; ++i) up = up->Parent();
            if (!up || up->Parent() != parent) return crMoved;
            item = up;
            if (level == 0) result = crClicked;
        }
        // A disabled item stops every level below it.
        if (!item->Enabled()) return crDisabled;
        try {
            item->DoClick();
        } catch (...) {
            // An exception from a click is shown through Application, and the levels below still
            // run with the current result.
            if (Application) Application->HandleException(root);
            return result;
        }
        // The item found with the short-cut was this one: it was clicked,
        // whatever its click did to its short-cut.
        TTeItem* r = FindLiveItem(remembered);
        // crMoved means the remembered item is gone, or another item now answers to the short-cut.
        if (!r || (r != item && r->ShortCut != shortCut)) return crMoved;
        return result;
    }
};

int TreeSize(TTeItem* item) {
    // Counts this item and all descendants. Example: a root with two children, each holding one
    // child, gives 5.
    int n = 1;
    for (int i = 0; i < item->Count(); ++i) n += TreeSize(item->GetItem(i));
    return n;
}

}  // namespace

bool TTeItem::IsShortCut(TMessage& key) {
    // The low word of WParam is the key. Shift and Ctrl come from the keyboard state, and Alt
    // comes from bit 29 of LParam, the key message's context bit.
    int value = static_cast<int>(key.WParam & 0xFFFF);
    if (GetKeyState(VK_SHIFT) < 0) value += scShift;
    if (GetKeyState(VK_CONTROL) < 0) value += scCtrl;
    if (key.LParam & 0x20000000) value += scAlt;
    const auto shortCut = static_cast<TShortCut>(value & 0xFFFF);
    TTeItem* found = FindItem(shortCut, fkShortCut);
    // True once any item has the short-cut, whatever the clicks then do.
    if (!found) return false;
    ShortCutClick click{this, shortCut, found->Serial()};
    // A handler that keeps rebuilding the tree gets as many tries as the
    // tree has items, not more.
    for (int tries = TreeSize(this); tries > 0; --tries) {
        TTeItem* item = FindLiveItem(click.remembered);
        if (!item) break;
        if (click.ByLevel(item, 0) != crMoved) break;
        TTeItem* again = FindItem(shortCut, fkShortCut);
        if (!again) break;
        click.remembered = again->Serial();
    }
    return true;
}

// ---- the sub-menu ------------------------------------------------------------------------------

void TTeItem::InitiateActions() {
    // An update may reshape the tree; walk a copy and skip freed items.
    std::vector<uint32_t> serials;
    // Only direct children are updated, by serial, since an update may free siblings.
    for (TTeItem* i : items_) serials.push_back(i->serial_);
    for (uint32_t serial : serials)
        if (TTeItem* i = FindLiveItem(serial)) i->InitiateAction();
}

void TTeItem::ReduceSeparators() {
    // The passes write visible_ directly, without Change. A separator's own Visible setting is
    // overwritten each time.
    const int n = Count();
    for (TTeItem* i : items_)
        if (i->IsSeparator()) i->visible_ = true;
    bool seenVisible = false;
    // Hides separators at either end and any before the first visible item.
    for (int i = 0; i < n; ++i) {
        TTeItem* it = items_[static_cast<size_t>(i)];
        if (it->IsSeparator()) {
            if (i == 0 || i == n - 1 || !seenVisible) it->visible_ = false;
        }
        if (it->visible_) seenVisible = true;
    }
    // Collapses runs of separators: one whose nearest visible predecessor is a separator, or has
    // none, is hidden.
    for (int i = 1; i < n; ++i) {
        TTeItem* it = items_[static_cast<size_t>(i)];
        if (!it->IsSeparator() || !it->visible_) continue;
        TTeItem* before = nullptr;
        for (int j = i - 1; j >= 0 && !before; --j)
            if (items_[static_cast<size_t>(j)]->visible_) before = items_[static_cast<size_t>(j)];
        if (!before || before->IsSeparator()) it->visible_ = false;
    }
    // Hides the last visible entry when it is a separator. Example: [sep, A, sep, sep, hidden B,
    // sep] ends with only A showing.
    for (int i = n - 1; i >= 0; --i) {
        TTeItem* it = items_[static_cast<size_t>(i)];
        if (!it->visible_) continue;
        if (!it->IsSeparator()) break;
        it->visible_ = false;
        break;
    }
}

void AssignMenuItem(TTeItem* to, const TMenuItem* from) {
    // Copies the properties of a standard menu item. HelpContext and Action are not among them.
    to->SetCaption(Utf8ToWide(from->Caption()));
    to->SetChecked(from->Checked());
    to->SetEnabled(from->Enabled());
    to->SetImageIndex(from->ImageIndex());
    to->ShortCut = from->ShortCut();
    to->OnClick = from->OnClick;
    to->Hint = from->Hint();
    to->Tag = from->Tag;
    to->SetVisible(from->Visible());
}

void CopyItems(const TMenuItem* from, TTeItem* to, TComponent* owner) {
    // Depth first: each copy is added to its parent before its own children are copied, and all
    // copies belong to owner.
    for (int i = 0; i < from->Count(); ++i) {
        auto* item = new TTeItem(owner);
        AssignMenuItem(item, from->Items(i));
        to->Add(item);
        CopyItems(from->Items(i), item, owner);
    }
}

// The same walk for skinned items, with HelpContext copied too.
void CopyItems(const TTeItem* from, TTeItem* to, TComponent* owner) {
    for (int i = 0; i < from->Count(); ++i) {
        const TTeItem* src = from->GetItem(i);
        auto* item = new TTeItem(owner);
        item->SetCaption(src->Caption());
        item->SetChecked(src->Checked());
        item->SetEnabled(src->Enabled());
        item->SetImageIndex(src->ImageIndex());
        item->ShortCut = src->ShortCut;
        item->OnClick = src->OnClick;
        item->Hint = src->Hint;
        item->HelpContext = src->HelpContext;
        item->Tag = src->Tag;
        item->SetVisible(src->Visible());
        to->Add(item);
        CopyItems(src, item, owner);
    }
}

TRect PlacePopup(TPoint at, const TRect& from, bool fromMenuBar, TSize size, const TRect& monitor) {
    const int W = size.cx, H = size.cy;
    TPoint p;
    // With no source rectangle the popup opens at the point and flips to the left of it or above
    // it when it would overflow.
    if (from.Width() <= 0) {
        p = at;
        if (p.x + W > monitor.right) p.x = at.x - W;
        if (p.y + H > monitor.bottom) p.y = at.y - H;
        return TRect{p.x, p.y, p.x + W, p.y + H};
    }
    if (fromMenuBar) {
        p = TPoint{from.left, from.bottom};
        // Example: bar entry {900,700,950,720}, popup 200x300, monitor {0,0,1024,768). 720+300
        // overflows, so y becomes 400. Then 900+200 overflows, so x becomes 824, giving
        // {824,400,1024,700}.
        if (p.y + H > monitor.bottom) {
            p.y = from.top - H;
            // Kept on the monitor, whatever its top is.
            if (p.y < monitor.top) p.y = monitor.top;
        }
    } else {
        // A sub-menu opens beside its entry and, when too tall, is aligned to the entry's bottom
        // instead.
        p = TPoint{from.right, from.top};
        if (p.y + H > monitor.bottom) p.y = from.bottom - H;
    }
    // The last step clamps only the right and bottom edges.
    if (p.x + W > monitor.right) p.x = monitor.right - W;
    if (p.y + H > monitor.bottom) p.y = monitor.bottom - H;
    return TRect{p.x, p.y, p.x + W, p.y + H};
}

TTePopupWindow* TTeItem::CreatePopupWindow(TComponent* owner, TTeItemView* parentView) {
    // The window is owned by the caller. Popup holds it in a unique_ptr.
    return new TTePopupWindow(owner, this, parentView);
}

void TTeItem::Popup(TTeItemView* view, int x, int y, const TRect& from) {
    // Nothing opens for an item with no sub-items, or one that is hidden or disabled.
    if (Count() == 0 || !visible_ || !enabled_) return;
    if (auto* lines = dynamic_cast<TTeLineReduction*>(GetMenu());
        lines && lines->AutoLineReduction == maAutomatic)
        ReduceSeparators();
    // Separator reduction may leave nothing visible, and then no window opens.
    if (std::none_of(items_.begin(), items_.end(), [](TTeItem* i) { return i->visible_; })) return;
    const bool designing = ComponentState().Contains(csDesigning);
    if (!designing) InitiateActions();
    if (OnBeforeDropDown) OnBeforeDropDown(this);
    // Keys typed, moves and presses made meanwhile are the menu's: its loop
    // reads them once the window shows (a hand quicker than a busy machine).
    // Handled here they would reach the bar, which ignores them in its loop.
    if (Application) Application->ProcessMessagesButInput();

    // The window is freed when Popup returns or throws.
    std::unique_ptr<TTePopupWindow> window(CreatePopupWindow(Owner(), view));
    const TPoint at{x, y};
    const TRect monitor = GetRectOfMonitorContainingPoint(at, false);
    // The window starts at zero size at the point so that CalcSize can measure it. Placement
    // follows from that size.
    window->SetBounds(x, y, 0, 0);
    window->CalcSize();
    const TRect placed =
        PlacePopup(at, from, view && view->IsMenuBar(), TSize{window->Width(), window->Height()}, monitor);
    window->SetBounds(placed.left, placed.top, placed.Width(), placed.Height());
    window->Frame()->SetThemeObject(popupThemeObject_);

    // The first TTeForm among the owner form's components has its drawing suspended while the
    // window is shown.
    TTeForm* ownerFrame = nullptr;
    if (ownerForm_)
        for (int i = 0; i < ownerForm_->ComponentCount() && !ownerFrame; ++i)
            ownerFrame = dynamic_cast<TTeForm*>(ownerForm_->Components(i));
    if (ownerFrame) ownerFrame->DisableDrawing();
    window->SetVisible(true);
    if (ownerFrame) ownerFrame->EnableDrawing();
    // A tray menu's window is brought to the foreground.
    if (tray_ && window->HandleAllocated()) SetForegroundWindow(window->Handle());

    // ChildView points at the open window's view during the loop and is cleared on both normal and
    // exceptional exit, so it never outlives the window.
    if (view) view->ChildView = window->View();
    try {
        window->EnterLoop();
    } catch (...) {
        if (view) view->ChildView = nullptr;
        throw;
    }
    if (view) view->ChildView = nullptr;
}

// ---- resources -----------------------------------------------------------------------------------

void InitMenuItemMetrics() {
    NONCLIENTMETRICSW ncm;
    // On failure the previous metrics, initially 19, stay.
    if (!SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0)) return;
    MenuItemWidth = ncm.iMenuWidth;
    MenuItemHeight = ncm.iMenuHeight;
}

void InitMenuFont() {
    // The old font is replaced. If the system call fails, the new font keeps its defaults.
    delete MenuFont;
    MenuFont = new TFont();
    NONCLIENTMETRICSW ncm;
    if (!SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0)) return;
    FontFromLogFont(MenuFont, ncm.lfMenuFont);
}

namespace {
// Magenta marks the background of the arrow bitmap.
constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kMagenta = 0x00FF00FF;
constexpr int kArrowSize = 20;
}  // namespace

void InitMenuArrowBitmap() {
    delete MenuArrowBitmap;
    MenuArrowBitmap = new TBitmap();
    MenuArrowBitmap->SetPixelFormat(pf32bit);
    MenuArrowBitmap->SetSize(kArrowSize, kArrowSize);
    TCanvas* c = MenuArrowBitmap->Canvas();
    // The system draws the arrow on white. The white pixels then become magenta, so DrawMenuArrow
    // can tell the background from the arrow.
    c->Brush()->SetColor(clWhite);
    c->FillRect(TRect{0, 0, kArrowSize, kArrowSize});
    TRect r{0, 0, kArrowSize, kArrowSize};
    DrawFrameControl(c->Handle(), &r, DFC_MENU, DFCS_MENUARROW);
    for (int y = 0; y < kArrowSize; ++y) {
        uint32_t* row = MenuArrowBitmap->ScanLine(y);
        for (int x = 0; x < kArrowSize; ++x)
            if ((row[x] & 0x00FFFFFF) == kWhite) row[x] = kMagenta;
    }
    MenuArrowBitmap->SetTransparent(true);
}

void DrawMenuArrow(TCanvas& canvas, int x, int y, TColor color) {
    if (!MenuArrowBitmap) return;
    const COLORREF rgb = ColorToColorRef(color);
    // The bitmap's pixels are 0xAARRGGBB; a COLORREF is 0x00BBGGRR.
    const uint32_t pixel = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    for (int row = 0; row < MenuArrowBitmap->Height(); ++row) {
        uint32_t* p = MenuArrowBitmap->ScanLine(row);
        for (int col = 0; col < MenuArrowBitmap->Width(); ++col)
            if ((p[col] & 0x00FFFFFF) != kMagenta) p[col] = pixel;
    }
    canvas.Draw(x, y, MenuArrowBitmap);
}

// ---- container classes ---------------------------------------------------------------------------

void RegisterContainerClass(TClass containerClass, TTeInsertItemProc insert,
                            TTeGetItemClassProc getItemClass) {
    if (!gContainers) gContainers = std::make_unique<std::vector<ContainerRecord>>();
    // Registering a known class again raises its count and replaces both procs.
    if (ContainerRecord* r = FindRecord(containerClass)) {
        ++r->useCount;
        r->insert = std::move(insert);
        r->getItemClass = std::move(getItemClass);
        return;
    }
    gContainers->push_back(ContainerRecord{containerClass, std::move(insert), std::move(getItemClass), 1});
}

void UnregisterContainerClass(TClass containerClass) {
    ContainerRecord* r = FindRecord(containerClass);
    // An unknown class is ignored. A record goes only when its count reaches zero, and the list
    // goes once it is empty.
    if (!r || --r->useCount > 0) return;
    gContainers->erase(gContainers->begin() + (r - gContainers->data()));
    if (gContainers->empty()) gContainers.reset();
}

TClass GetItemClass(TClass containerClass) {
    ContainerRecord* r = FindRecord(containerClass);
    if (!r || !r->getItemClass) return nullptr;
    TClass cls = nullptr;
    // The proc fills cls by reference. The result is null when no record or proc exists.
    r->getItemClass(cls);
    return cls;
}

int ContainerClassUseCount(TClass containerClass) {
    ContainerRecord* r = FindRecord(containerClass);
    return r ? r->useCount : 0;
}

bool ContainerClassListExists() { return gContainers != nullptr; }

void FreeContainerClasses() { gContainers.reset(); }

void InitMenus() {
    RegisterClasses({TTeItem::StaticClass()});
    // Without a window system the clicks run at once.
    ClickHandler = new TTeClickHandler();
    if (!ClickHandler->Handle()) {
        delete ClickHandler;
        ClickHandler = nullptr;
    }
    InitMenuItemMetrics();
    InitMenuFont();
    InitMenuArrowBitmap();
    // The tests' driver sees an open skinned menu as it sees its own.
    SetMenuWindowProbe([]() -> HWND {
        // Gives the window of the capture control of the outermost open menu view, or null when no
        // menu is open.
        TTeItemView* v = OutermostMenuView();
        return v && v->CaptureControl && v->CaptureControl->HandleAllocated() ? v->CaptureControl->Handle()
                                                                              : nullptr;
    });
}

void DoneMenus() {
    // DoneMenus frees what InitMenus made. With ClickHandler null afterwards, DoClick runs clicks
    // directly.
    SetMenuWindowProbe(nullptr);
    FreeContainerClasses();
    delete MenuArrowBitmap;
    MenuArrowBitmap = nullptr;
    delete MenuFont;
    MenuFont = nullptr;
    delete ClickHandler;
    ClickHandler = nullptr;
    UnRegisterClass(TTeItem::StaticClass());
}

}  // namespace tarvel
