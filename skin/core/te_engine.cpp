/*
 * Keeps themes for a form and applies them: theme lists store serialized themes in form data, a
 * theme link owns one theme for its linked controls, and TTeOrvanta sets the current theme for
 * everything. A theme comes from a file, from an entry of a theme list or from a built-in theme
 * class, and picking one source clears the other two. Hue and brightness shifts are kept apart
 * from the theme and applied again whenever the theme changes. Both components hear when their
 * list is destroyed and re-pick their list entry once loading finishes.
 */
#include "skin/core/te_engine.h"

#include <memory>

#include "platform/classlib/Filer.h"
#include "platform/classlib/PropertyTable.h"
#include "skin/core/te_theme_api.h"
#include "skin/core/te_utils.h"

namespace tarvel {

// Matches built-in theme classes only, ignoring case; null when no theme manager exists or nothing
// matches.
TteThemeClass FindBuildingTheme(const String& name) {
    if (!ThemeManager) return nullptr;
    for (int i = 0; i < ThemeManager->GetThemeCount(); ++i) {
        TteThemeClass cls = ThemeManager->GetTheme(i);
        if (cls->GetThemeConfig().Building && LowerCase(cls->GetThemeName()) == LowerCase(name)) return cls;
    }
    return nullptr;
}

namespace {

// Whether the index chooses an entry of the list: a list with entries and
// an index of 0 or more, a larger index clamped to the last entry.
bool ClampToEntry(TTeThemeList* list, int& index) {
    const int count = list ? list->Themes()->Count() : 0;
    if (count == 0 || index < 0) return false;
    // A large index is clamped to the last entry in place: with 3 entries, index 7 becomes 2.
    if (index >= count - 1) index = count - 1;
    return true;
}

// Points `field` at `list`, asking to hear when it goes; no list also
// clears the index.
void ReferToList(TComponent* self, TTeThemeList*& field, TTeThemeList* list, int& index) {
    // Notification is only dropped from a different list; setting the same list again asks for it
    // once more.
    if (field && field != list) field->RemoveFreeNotification(self);
    field = list;
    if (list)
        list->FreeNotification(self);
    else
        index = -1;
}

// What form data keep of a theme list: its items, each with its name (read
// only: the item's bytes bring it back), its tag and its "ThemeStream".
void DeclareThemeList(TPropertyTable& t) { t.Collection<&TTeThemeList::Themes>("Themes"); }

// Declares Tag as an integer property read and written through the item, next to the ThemeStore
// text property.
void DeclareThemeStream(TPropertyTable& t) {
    using S = TTeThemeStream;
    TPropInfo tag("Tag", TPropKind::Integer, {}, 0);
    tag.GetOrd = [](TPersistent& o) -> int64_t { return static_cast<S&>(o).Tag; };
    tag.SetOrd = [](TPersistent& o, int64_t v) { static_cast<S&>(o).Tag = static_cast<int>(v); };
    t.Text<&S::GetThemeStore, &S::SetThemeStore>("ThemeStore").Add(std::move(tag));
}

// Stores the built-in name asked for and answers its class; SNoTheme, or a
// name no built-in class answers to, answers null (and stores SNoTheme).
TteThemeClass AskBuilding(String& field, const String& name) {
    field = name;
    if (name == SNoTheme) return nullptr;
    TteThemeClass cls = FindBuildingTheme(name);
    if (!cls) field = SNoTheme;
    return cls;
}

}  // namespace

// ---- theme items -----------------------------------------------------------------

TTeThemeStream::TTeThemeStream(TCollection* collection) : TCollectionItem(collection) {}

// Frees any theme read from form data that Loaded has not freed yet.
TTeThemeStream::~TTeThemeStream() { FreeTemporaryTheme(); }

void TTeThemeStream::FreeTemporaryTheme() {
    delete temporary_;
    temporary_ = nullptr;
}

// Leaves the item with no bytes, so GetTheme answers null from then on.
void TTeThemeStream::MakeEmpty() {
    data_.Clear();
    name_ = "(empty)";
}

// Rewinds the stored bytes and builds a new theme from them on each call; null when nothing is
// stored.
TteTheme* TTeThemeStream::GetTheme() {
    if (data_.Size() == 0) return nullptr;
    data_.SetPosition(0);
    return LoadThemeFromStream(data_);
}

// A null theme leaves the item as it was; otherwise its bytes and name replace the stored ones and
// OnChange fires.
void TTeThemeStream::SetTheme(TteTheme* theme) {
    if (!theme) return;
    data_.Clear();
    SaveThemeToStream(theme, data_);
    name_ = theme->Name;
    if (OnChange) OnChange(this);
}

// Writes tag 3, the name, a 32-bit size and the bytes, or a single 0 byte for an empty item.
void TTeThemeStream::WriteData(TStream& stream) {
    const int64_t size = data_.Size();
    const uint8_t tag = size > 0 ? 3 : 0;
    stream.WriteBuffer(&tag, 1);
    if (tag == 0) return;
    WriteString(stream, name_);
    WriteInt32(stream, static_cast<int32_t>(size));
    stream.WriteBuffer(data_.Memory(), size);
}

// Reads the forms WriteData makes and two more: tag 1 carries a theme in its own format, which is
// loaded and saved again as bytes; tag 2 carries an 8-byte size of which only the low 32 bits are
// used. Any other tag leaves the item unchanged.
void TTeThemeStream::ReadData(TStream& stream) {
    uint8_t tag = 0;
    stream.ReadBuffer(&tag, 1);
    try {
        switch (tag) {
            case 1: {
                FreeTemporaryTheme();
                // The loaded theme is kept in temporary_ until the list's Loaded frees it.
                temporary_ = LoadThemeFromStream(stream);
                if (!temporary_) throw EReadError("Theme data of no known kind");
                data_.Clear();
                SaveThemeToStream(temporary_, data_);
                name_ = temporary_->Name;
                break;
            }
            case 2:
            case 3: {
                String name = ReadString(stream);
                int64_t size = 0;
                if (tag == 2) {
                    uint64_t wide = 0;
                    stream.ReadBuffer(&wide, 8);
                    size = static_cast<int64_t>(wide & 0xFFFFFFFFu);
                } else {
                    size = static_cast<uint32_t>(ReadInt32(stream));
                }
                // Only what the stream holds is taken: a claimed size beyond
                // it raises before anything is allocated for it.
                const std::vector<uint8_t> bytes = ReadBoundedBytes(stream, size);
                data_.Clear();
                data_.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
                data_.SetPosition(0);
                name_ = std::move(name);
                break;
            }
            default: break;
        }
    } catch (...) {
        // A failed read leaves the item empty rather than half filled, then passes the error on.
        MakeEmpty();
        throw;
    }
}

void TTeThemeStream::DefineProperties(TFiler& filer) {
    inherited::DefineProperties(filer);
    filer.DefineBinaryProperty(
        "ThemeStream", [this](TStream& s) { ReadData(s); }, [this](TStream& s) { WriteData(s); }, true);
}

void TTeThemeStream::Assign(TPersistent* source) {
    // Copies the other item's bytes, name and tag; sources of any other type go to the base class.
    if (auto* other = dynamic_cast<TTeThemeStream*>(source)) {
        data_.Clear();
        other->data_.SaveToStream(data_);
        data_.SetPosition(0);
        name_ = other->name_;
        Tag = other->Tag;
        return;
    }
    inherited::Assign(source);
}

TTeThemeCollection::TTeThemeCollection(TTeThemeList* owner)
    : TOwnedCollection(owner, TTeThemeStream::StaticClass()) {}

TTeThemeList::TTeThemeList(TComponent* owner) : TComponent(owner), themes_(new TTeThemeCollection(this)) {
    // The property tables are registered once per process, by the first list built.
    static const bool declared = [] {
        RegisterPropertyTable(TTeThemeList::StaticClass(), DeclareThemeList);
        RegisterPropertyTable(TTeThemeStream::StaticClass(), DeclareThemeStream);
        return true;
    }();
    (void)declared;
}

TTeThemeList::~TTeThemeList() { delete themes_; }

void TTeThemeList::Loaded() {
    inherited::Loaded();
    // Loading is over, so the themes read in tag 1 form are no longer needed.
    for (int i = 0; i < themes_->Count(); ++i) themes_->GetItem(i)->FreeTemporaryTheme();
}

// ---- theme link ---------------------------------------------------------------------

TTeThemeLink::TTeThemeLink(TComponent* owner) : TteCustomThemeLink(owner) {}

// The link owns theme_ and frees it with itself.
TTeThemeLink::~TTeThemeLink() {
    delete theme_;
    theme_ = nullptr;
}

void TTeThemeLink::Notify() { UpdateLinkedControls(this); }

// Replaces the owned theme, applies any nonzero shifts to the new one and tells the linked
// controls to repaint.
void TTeThemeLink::TakeTheme(TteTheme* theme) {
    delete theme_;
    theme_ = theme;
    if (deltaHue_ != 0) theme_->ChangeThemeHue(deltaHue_);
    if (deltaBrightness_ != 0) theme_->ChangeThemeBrightness(deltaBrightness_);
    Notify();
}

void TTeThemeLink::SetThemeFile(const String& name) {
    themeFile_ = name;
    TteTheme* theme = LoadThemeFromFile(name);
    // A file that does not load leaves the current theme and sources alone, though its name is
    // kept.
    if (!theme) return;
    themeBuilding_ = SNoTheme;
    themeIndex_ = -1;
    TakeTheme(theme);
}

void TTeThemeLink::SetThemeBuilding(const String& name) {
    TteThemeClass cls = AskBuilding(themeBuilding_, name);
    if (!cls) return;
    if (TteTheme* theme = cls->Create()) {
        themeFile_.clear();
        themeIndex_ = -1;
        TakeTheme(theme);
    }
    // The class's own name replaces the one asked for, even when Create gives no theme.
    themeBuilding_ = cls->GetThemeName();
}

void TTeThemeLink::SetThemeIndex(int index) {
    themeIndex_ = index;
    if (ClampToEntry(themeList_, themeIndex_)) {
        if (TteTheme* theme = themeList_->Themes()->GetItem(themeIndex_)->GetTheme()) {
            themeFile_.clear();
            themeBuilding_ = SNoTheme;
            TakeTheme(theme);
        }
        return;
    }
    // Outside loading, an index that chooses no entry drops the theme; during loading the theme
    // stays until Loaded tries the index again.
    if (!ComponentState().Contains(csLoading)) ReleaseTheme();
}

void TTeThemeLink::SetThemeList(TTeThemeList* list) { ReferToList(this, themeList_, list, themeIndex_); }

// No equality check: each call applies the shift and notifies the controls again.
void TTeThemeLink::SetDeltaHue(int value) {
    deltaHue_ = value;
    if (theme_) theme_->ChangeThemeHue(value);
    Notify();
}

void TTeThemeLink::SetDeltaBrightness(int value) {
    deltaBrightness_ = value;
    if (theme_) theme_->ChangeThemeBrightness(value);
    Notify();
}

void TTeThemeLink::ReleaseTheme() {
    if (!theme_) return;
    delete theme_;
    theme_ = nullptr;
    Notify();
}

void TTeThemeLink::Loaded() {
    inherited::Loaded();
    // The list and index may be read in either order while loading, so the index is applied only
    // now.
    if (themeList_ && themeIndex_ >= 0) SetThemeIndex(themeIndex_);
}

void TTeThemeLink::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    // The list is half destroyed by now: it is forgotten, not asked.
    if (operation == TOperation::opRemove && component == themeList_) {
        themeList_ = nullptr;
        // themeList_ is already null, so this only clears the index without calling the dying
        // list.
        SetThemeList(nullptr);
    }
}

// ---- theme engine ------------------------------------------------------------------

void TTeOrvanta::DeclareMessages(TMessageTable& t) { t.Add<&TTeOrvanta::SNMThemeMessage>(SNM_THEMEMESSAGE); }

// Registering here lets the engine receive theme messages (see SNMThemeMessage) until it is
// destroyed.
TTeOrvanta::TTeOrvanta(TComponent* owner) : TComponent(owner) { AddThemeNotification(this); }

TTeOrvanta::~TTeOrvanta() { RemoveThemeNotification(this); }

bool TTeOrvanta::DesigningOrLoading() const {
    return ComponentState().Contains(csDesigning) || ComponentState().Contains(csLoading);
}

// Applies the kept shifts to the theme just installed; zero shifts are skipped.
void TTeOrvanta::ApplyDeltas() {
    if (deltaHue_ != 0) ChangeThemeHue(deltaHue_);
    if (deltaBrightness_ != 0) ChangeThemeBrightness(deltaBrightness_);
}

void TTeOrvanta::Loaded() {
    inherited::Loaded();
    if (themeList_ && themeIndex_ >= 0) SetThemeIndex(themeIndex_);
}

void TTeOrvanta::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    if (operation == TOperation::opRemove && component == themeList_) {
        themeList_ = nullptr;  // half destroyed by now: forgotten, not asked
        // The theme is released, then SetThemeIndex(-1) releases again only when no file is
        // recorded, and SetThemeList(nullptr) finds the field already null.
        ReleaseTheme();
        SetThemeIndex(-1);
        SetThemeList(nullptr);
    }
}

void TTeOrvanta::SetThemeFile(const String& name) {
    themeFile_ = name;
    if (TteTheme* theme = LoadThemeFromFile(name)) {
        ChangeTheme(theme);
        ApplyDeltas();
        themeIndex_ = -1;
        themeBuilding_ = SNoTheme;
    } else if (themeIndex_ == -1) {
        ReleaseTheme();
    }
}

void TTeOrvanta::SetThemeIndex(int index) {
    themeIndex_ = index;
    if (ClampToEntry(themeList_, themeIndex_)) {
        if (TteTheme* theme = themeList_->Themes()->GetItem(themeIndex_)->GetTheme()) {
            ChangeTheme(theme);
            ApplyDeltas();
            themeFile_.clear();
            themeBuilding_ = SNoTheme;
        }
        return;
    }
    // An index that chooses no entry drops the theme only when no file supplies one.
    if (themeFile_.empty()) ReleaseTheme();
}

void TTeOrvanta::SetThemeBuilding(const String& name) {
    TteThemeClass cls = AskBuilding(themeBuilding_, name);
    if (!cls) return;
    if (TteTheme* theme = cls->Create()) {
        ChangeTheme(theme);
        ApplyDeltas();
        themeFile_.clear();
        themeIndex_ = -1;
    }
    themeBuilding_ = cls->GetThemeName();
}

void TTeOrvanta::SetThemeList(TTeThemeList* list) { ReferToList(this, themeList_, list, themeIndex_); }

void TTeOrvanta::SetDeltaHue(int value) {
    if (value == deltaHue_) return;
    deltaHue_ = value;
    // With a brightness shift already in place both shifts are applied in one call, so the new hue
    // does not lose it.
    if (deltaBrightness_ != 0)
        ChangeThemeHueAndBrightness(value, deltaBrightness_);
    else
        ChangeThemeHue(value);
}

void TTeOrvanta::SetDeltaBrightness(int value) {
    if (value == deltaBrightness_) return;
    deltaBrightness_ = value;
    if (deltaHue_ != 0)
        ChangeThemeHueAndBrightness(deltaHue_, value);
    else
        ChangeThemeBrightness(value);
}

namespace {
// Tells every listener that colours changed so they repaint.
void BroadcastColorsChanged() {
    if (ThemeManager) ThemeManager->Broadcast(SNM_THEMEMESSAGE, tmSystemChanged, 1);
}
}  // namespace

// The shifts go back to 0 and the current theme gets its unshifted colours.
void TTeOrvanta::ResetThemeColors() {
    deltaHue_ = 0;
    deltaBrightness_ = 0;
    if (CurrentTheme) CurrentTheme->ChangeThemeHueAndBrightness(0, 0);
    BroadcastColorsChanged();
}

void TTeOrvanta::ResetThemeHue() {
    deltaHue_ = 0;
    if (CurrentTheme) CurrentTheme->ChangeThemeHue(0);
    BroadcastColorsChanged();
}

void TTeOrvanta::ResetThemeBrightness() {
    deltaBrightness_ = 0;
    if (CurrentTheme) CurrentTheme->ChangeThemeBrightness(0);
    BroadcastColorsChanged();
}

// Encodes the chosen source as kind, source, hue and brightness: list entry 3 with hue 10 and
// brightness -5 gives "2,3,10,-5". A file wins over a list entry, which wins over a built-in; with
// none the state is just "0".
String TTeOrvanta::GetState() const {
    const String shifts = "," + IntToStr(deltaHue_) + "," + IntToStr(deltaBrightness_);
    if (!themeFile_.empty()) return "1," + themeFile_ + shifts;
    if (themeIndex_ >= 0 && themeList_) return "2," + IntToStr(themeIndex_) + shifts;
    if (themeBuilding_ != SNoTheme) return "3," + themeBuilding_ + shifts;
    return "0";
}

// Keeps the recorded source in step with a current theme that may have been set elsewhere; the
// fields are left alone while designing or loading, but OnThemeChanged always fires.
void TTeOrvanta::SNMThemeMessage(TMessage& message) {
    switch (message.WParam) {
        case tmChanged:
        case tmApply:
            if (!DesigningOrLoading() && CurrentTheme) {
                TteThemeClass cls = CurrentTheme->ThemeClass();
                if (cls->GetThemeConfig().Building) {
                    themeBuilding_ = cls->GetThemeName();
                    themeIndex_ = -1;
                    themeFile_.clear();
                } else {
                    themeBuilding_ = SNoTheme;
                    // A theme with a file name is recorded as a file only when no file is recorded
                    // yet; otherwise the list entry whose stored text equals the theme's name is
                    // looked for.
                    if (themeFile_.empty() && !CurrentTheme->FileName.empty()) {
                        themeFile_ = CurrentTheme->FileName;
                        themeIndex_ = -1;
                    } else if (themeList_) {
                        for (int i = 0; i < themeList_->Themes()->Count(); ++i)
                            if (themeList_->Themes()->GetItem(i)->GetThemeStore() == CurrentTheme->Name) {
                                themeIndex_ = i;
                                themeFile_.clear();
                                break;
                            }
                    }
                }
            }
            if (OnThemeChanged) OnThemeChanged(this);
            break;
        case tmReleased:
            // A released theme leaves no source recorded.
            if (!DesigningOrLoading()) {
                themeFile_.clear();
                themeBuilding_ = SNoTheme;
                themeIndex_ = -1;
            }
            if (OnThemeChanged) OnThemeChanged(this);
            break;
        default: break;
    }
}

}  // namespace tarvel
