/*
 * Keeps the registry of theme classes, the subscriber list and a hidden message window; the
 * current theme sits in the global CurrentTheme, which the manager deletes on replacement, on
 * release and in its destructor. Every theme change runs through Install or ReleaseTheme, which
 * wrap it in tmBeforeChange and tmAfterChange broadcasts. System notifications reaching the hidden
 * window are passed on as tmSystemChanged. Loading picks a class by file extension or by letting
 * each class inspect the stream. It returns a new theme owned by the caller, or null on failure.
 */
#include "skin/core/te_theme_manager.h"

#include <algorithm>
#include <memory>

#include "platform/base/Paths.h"
#include "platform/winsys/WindowApi.h"
#include "skin/core/te_winapi.h"

namespace tarvel {

TteThemeManager* ThemeManager = nullptr;
TteTheme* CurrentTheme = nullptr;

TteThemeManager::TteThemeManager(TComponent* owner) : TComponent(owner) {
    // Without a window system (a tool run, early start-up) there is no hidden
    // window, and so no system notifications; everything else works.
    handle_ =
        AllocateMessageWindow([this](HWND h, UINT m, WPARAM w, LPARAM l) { return HookWndProc(h, m, w, l); });
}

TteThemeManager::~TteThemeManager() {
    // Subscribers are dropped before the theme is freed, and no tmReleased is sent, so nobody
    // hears that CurrentTheme is going.
    subscribers_.clear();
    delete CurrentTheme;
    CurrentTheme = nullptr;
    // handle_ is null when no message window could be made.
    if (handle_) DestroyWindow(handle_);
    classes_.clear();
}

// ---- registry ----------------------------------------------------------------

void TteThemeManager::RegisterTheme(TteThemeClass cls) {
    // Null is ignored. Registering twice adds two entries, and UnregisterTheme removes one per
    // call.
    if (cls) classes_.push_back(cls);
}

void TteThemeManager::UnregisterTheme(TteThemeClass cls) {
    auto it = std::find(classes_.begin(), classes_.end(), cls);
    if (it != classes_.end()) classes_.erase(it);
}

TteThemeClass TteThemeManager::GetTheme(int index) const {
    // Any index outside 0..count−1 answers null.
    return index >= 0 && index < GetThemeCount() ? classes_[index] : nullptr;
}

TteThemeClass TteThemeManager::GetThemeClass(std::string_view className) const {
    for (TteThemeClass cls : classes_)
        if (cls->ClassName() == className) return cls;
    return nullptr;
}

bool TteThemeManager::IsThemeAvailable(const TteTheme* theme) const {
    return theme != nullptr && theme == CurrentTheme;
}

bool TteThemeManager::IsThemeAvailable(std::string_view themeName) const {
    // Case-insensitive: the current theme's class is checked first, then every registered class.
    if (CurrentTheme && SameText(CurrentTheme->ThemeClass()->GetThemeName(), themeName)) return true;
    return std::any_of(classes_.begin(), classes_.end(),
                       [&](TteThemeClass cls) { return SameText(cls->GetThemeName(), themeName); });
}

bool TteThemeManager::IsThemeAvailable(TteThemeClass cls) const {
    if (!cls) return false;
    // A current theme of a subclass of cls counts as available even when cls is not registered.
    if (CurrentTheme && CurrentTheme->InheritsFrom(cls->Class)) return true;
    return std::find(classes_.begin(), classes_.end(), cls) != classes_.end();
}

// ---- subscribers ---------------------------------------------------------------

void TteThemeManager::AddNotification(TObject* subscriber) {
    // Null and repeat subscriptions are ignored. A new subscriber gets tmApply at once when a
    // theme is current, so it is themed without waiting for a change.
    if (!subscriber || IsSubscribed(subscriber)) return;
    subscribers_.push_back(subscriber);
    if (CurrentTheme) {
        TMessage m{SNM_THEMEMESSAGE, tmApply, 0, 0};
        DeliverThemeMessage(subscriber, m);
    }
}

void TteThemeManager::RemoveNotification(TObject* subscriber) {
    auto it = std::find(subscribers_.begin(), subscribers_.end(), subscriber);
    if (it != subscribers_.end()) subscribers_.erase(it);
}

bool TteThemeManager::IsSubscribed(const TObject* subscriber) const {
    return std::find(subscribers_.begin(), subscribers_.end(), subscriber) != subscribers_.end();
}

void TteThemeManager::Broadcast(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    // A handler may subscribe or leave (even free itself or another
    // subscriber): the walk goes over a snapshot and asks before each delivery.
    const std::vector<TObject*> snapshot = subscribers_;
    for (TObject* subscriber : snapshot) {
        // A subscriber removed by an earlier handler is skipped; one added during the walk is not
        // in the snapshot and waits for the next broadcast. Each delivery gets a fresh TMessage,
        // so no Result carries over.
        if (!IsSubscribed(subscriber)) continue;
        TMessage m{msg, wParam, lParam, 0};
        DeliverThemeMessage(subscriber, m);
    }
}

// ---- the current theme -----------------------------------------------------------

void TteThemeManager::Install(TteTheme* theme) {
    // The order is tmBeforeChange, the swap, then tmApply when no theme was current or tmChanged
    // when one was, then tmAfterChange. Installing null over a current theme removes it and sends
    // tmChanged.
    Broadcast(SNM_THEMEMESSAGE, tmBeforeChange, 0);
    TteThemeMessageCode code = tmApply;
    if (CurrentTheme) {
        // Installing the theme that is already current frees nothing.
        if (CurrentTheme != theme) delete CurrentTheme;
        CurrentTheme = nullptr;
        code = tmChanged;
    }
    CurrentTheme = theme;
    Broadcast(SNM_THEMEMESSAGE, code, 0);
    Broadcast(SNM_THEMEMESSAGE, tmAfterChange, 0);
}

void TteThemeManager::ChangeTheme(TteTheme* theme) { Install(theme); }

void TteThemeManager::ChangeTheme(std::string_view themeName) {
    TteThemeClass found = nullptr;
    for (TteThemeClass cls : classes_)
        if (LowerCase(cls->GetThemeName()) == LowerCase(themeName)) {
            found = cls;
            break;
        }
    // A name no class answers to still replaces the current theme, by none.
    Install(found ? found->Create() : nullptr);
}

// A null class installs no theme, which removes the current one.
void TteThemeManager::ChangeTheme(TteThemeClass cls) { Install(cls ? cls->Create() : nullptr); }

void TteThemeManager::ReleaseTheme() {
    // The sequence is tmBeforeChange, tmReleased, tmAfterChange, and it is broadcast even when no
    // theme was current.
    Broadcast(SNM_THEMEMESSAGE, tmBeforeChange, 0);
    delete CurrentTheme;
    CurrentTheme = nullptr;
    Broadcast(SNM_THEMEMESSAGE, tmReleased, 0);
    Broadcast(SNM_THEMEMESSAGE, tmAfterChange, 0);
}

void TteThemeManager::ResetTheme() {
    if (CurrentTheme) CurrentTheme->ResetTheme();
    // The broadcast goes out even without a current theme.
    Broadcast(SNM_THEMEMESSAGE, tmSystemChanged, 1);
}

void TteThemeManager::ResetThemeColors() {
    // Calls the theme directly with 0, 0, which the free ChangeThemeHueAndBrightness would drop as
    // no change.
    if (CurrentTheme) CurrentTheme->ChangeThemeHueAndBrightness(0, 0);
    Broadcast(SNM_THEMEMESSAGE, tmSystemChanged, 1);
}

// ---- the hidden window -------------------------------------------------------------

LRESULT TteThemeManager::HookWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Runs before the broadcast, so it has finished by the time subscribers handle
    // tmSystemChanged.
    if (msg == WM_THEMECHANGED) UseThemesSlow();
    if (msg == WM_THEMECHANGED || msg == WM_SYSCOLORCHANGE || msg == WM_DISPLAYCHANGE)
        Broadcast(SNM_THEMEMESSAGE, tmSystemChanged, 0);
    // Every message still goes on to DefWindowProc.
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// ---- files and streams ---------------------------------------------------------------

TteTheme* TteThemeManager::LoadGuarded(TteThemeClass cls, const std::function<bool(TteTheme&)>& load) {
    // A damaged file must not end the caller's start-up: any failure, raised
    // or answered, frees the half-built theme and answers null.
    try {
        // Only failures derived from std::exception are caught here; others propagate.
        std::unique_ptr<TteTheme> theme(cls->Create());
        if (!theme || !load(*theme)) return nullptr;
        return theme.release();
    } catch (const std::exception&) {
        return nullptr;
    }
}

TteTheme* TteThemeManager::LoadFromFile(const String& fileName) {
    // An empty name answers null.
    if (fileName.empty()) return nullptr;
    String name = NativePath(fileName);
    // The size test guards name[1]. For example, a missing "skins/a.skn" is retried as the
    // application folder plus "skins/a.skn".
    if (!FileExists(name) && name.size() >= 2) {
        // An absolute or drive-qualified name that is not there is not
        // there; a relative one is tried beside the executable.
        if (name[0] == '/' || name[1] == ':') return nullptr;
        name = IncludeTrailingPathDelimiter(ApplicationFolder()) + name;
        if (!FileExists(name)) return nullptr;
    }
    // A class whose filter names the extension loads the file itself. Otherwise the file is opened
    // read-only, with kMaxSkinFileBytes passed along, and the classes are asked to recognise its
    // contents.
    if (TteThemeClass cls = GetThemeByFileName(name))
        return LoadGuarded(cls, [&](TteTheme& t) { return t.LoadFromFile(name); });
    try {
        TFileStream stream(name, fmOpenRead, kMaxSkinFileBytes);
        return LoadFromStream(stream);
    } catch (const std::exception&) {
        return nullptr;
    }
}

TteTheme* TteThemeManager::LoadFromStream(TStream& stream) {
    try {
        const int64_t start = stream.Position();
        TteThemeClass found = nullptr;
        for (TteThemeClass cls : classes_) {
            const bool claims = cls->CheckStream(stream);
            // CheckStream may read, so the position is reset after each check; the next class and
            // the final load all start at the same place.
            stream.SetPosition(start);
            if (claims) {
                found = cls;
                break;
            }
        }
        // No class claims the stream, so null is answered.
        if (!found) return nullptr;
        return LoadGuarded(found, [&](TteTheme& t) { return t.LoadFromStream(stream); });
    } catch (const std::exception&) {
        return nullptr;
    }
}

void TteThemeManager::SaveToFile(TteTheme* theme, const String& fileName) {
    // Saves only when the theme's class config allows it; otherwise nothing happens and nothing is
    // reported.
    if (theme && theme->ThemeClass()->GetThemeConfig().CanSave) theme->SaveToFile(NativePath(fileName));
}

void TteThemeManager::SaveToStream(TteTheme* theme, TStream& stream) {
    if (theme && theme->ThemeClass()->GetThemeConfig().CanSave) theme->SaveToStream(stream);
}

TteThemeClass TteThemeManager::GetThemeByFileName(const String& fileName) const {
    const String ext = LowerCase(ExtractFileExt(NativePath(fileName)));
    if (ext.empty()) return nullptr;  // an empty extension would match every filter
    for (TteThemeClass cls : classes_) {
        const TteThemeConfig config = cls->GetThemeConfig();
        // Substring match in the lower-cased filter, and the first class wins: ".skn" matches a
        // filter "Skins|*.skn".
        if (config.FileBased && LowerCase(config.Filter).find(ext) != String::npos) return cls;
    }
    return nullptr;
}

// Joins every file-based filter and puts an "All" entry in front. For example, filters
// "Skin|*.skn" and "Pack|*.pk|Old|*.old" give "All
// (*.skn;*.pk;*.old)|*.skn;*.pk;*.old|Skin|*.skn|Pack|*.pk|Old|*.old".
String TteThemeManager::GetDialogFilter() const {
    String result, patterns;
    for (TteThemeClass cls : classes_) {
        const TteThemeConfig config = cls->GetThemeConfig();
        if (!config.FileBased) continue;
        if (!result.empty()) result += "|";
        result += config.Filter;
        // "description|pattern|description|pattern...": the first
        // description is passed over; the patterns are gathered until a
        // later description is empty.
        std::vector<String> parts;
        size_t from = 0;
        for (;;) {
            const size_t bar = config.Filter.find('|', from);
            parts.push_back(config.Filter.substr(from, bar == String::npos ? String::npos : bar - from));
            if (bar == String::npos) break;
            from = bar + 1;
        }
        for (size_t i = 0; i + 1 < parts.size() && (i == 0 || !parts[i].empty()); i += 2)
            patterns += parts[i + 1] + ";";
    }
    // With no patterns only the joined filters come back, which is empty when no class is file
    // based.
    if (patterns.empty()) return result;
    // Drops the trailing ";".
    patterns.pop_back();
    return "All (" + patterns + ")|" + patterns + "|" + result;
}

}  // namespace tarvel
