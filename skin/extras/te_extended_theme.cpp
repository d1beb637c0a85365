/*
 * Reports which theme is in force and keeps the chosen theme in the registry under
 * HKEY_CURRENT_USER. SaveThemeToRegistry writes the theme's file name or built-in name plus its
 * hue and brightness shifts. LoadThemeFromRegistry reads them back and looks the name up through
 * ExtraIsThemeAvailable among the built-in classes and an engine's list. A theme found in neither
 * is loaded from file, and then the shifts are reapplied.
 */
#include "skin/extras/te_extended_theme.h"

#include "platform/base/Paths.h"
#include "platform/classlib/Registry.h"
#include "skin/core/te_theme_api.h"
#include "skin/core/te_theme_manager.h"
#include "skin/core/te_winapi.h"
#include "skin/themes/te_uxtheme.h"
#include "skin/themes/theme_se3.h"

namespace tarvel {

namespace {

TTeSkinFile* AsSkin(TteTheme* theme) { return dynamic_cast<TTeSkinFile*>(theme); }

TteTheme* LinkTheme(TteCustomThemeLink* link) { return link ? link->GetTheme() : nullptr; }

// The key below HKEY_CURRENT_USER, always addressed from the root.
String RootPath(const String& key) { return "\\" + (key.starts_with('\\') ? key.substr(1) : key); }

// Anything but a string value under an openable key yields the default; the text is cut at its
// first NUL, so "abc\0x" reads as "abc".
String ReadRegString(const String& key, const String& name, const String& defaultValue) {
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(RootPath(key)) || reg.GetDataType(name) != rdString) return defaultValue;
    const String text = reg.ReadString(name);
    return text.substr(0, text.find('\0'));
}

int ReadRegInteger(const String& key, const String& name, int defaultValue) {
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(RootPath(key)) || reg.GetDataType(name) != rdInteger) return defaultValue;
    return reg.ReadInteger(name);
}

// A key created here first gets an empty default value. A failed open, or a registry error while
// opening or writing, is raised as ETERegistryError naming the key.
template <class Write>
void WriteRegValue(const String& key, Write&& write) {
    try {
        TRegistry reg;
        const String path = RootPath(key);
        const bool existed = reg.KeyExists(path);
        if (reg.OpenKey(path, true)) {
            if (!existed) reg.WriteString("", "");
            write(reg);
            return;
        }
    } catch (const ERegistryException&) {
    }
    throw ETERegistryError("Unable to open key \"" + key + "\" for write");
}

}  // namespace

bool CurrentThemeIsSkin() { return IsSkinSource(CurrentTheme); }

TTeSkinFile* CurrentSkin() { return AsSkin(CurrentTheme); }

TSeSkinSource* CurrentSkinSource() { return GetSkinSource(CurrentTheme); }

bool CurrentThemeIsBuiltIn() { return CurrentTheme && CurrentTheme->ThemeClass()->GetThemeConfig().Building; }

// Built-in themes are named by their class, others by their own Name; with no theme the result is
// SNoTheme.
String CurrentThemeName() {
    if (!CurrentTheme) return SNoTheme;
    if (CurrentThemeIsBuiltIn()) return CurrentTheme->ThemeClass()->GetThemeName();
    return CurrentTheme->Name;
}

bool ThemeLinkConfigured(TteCustomThemeLink* link) { return LinkTheme(link) != nullptr; }

bool ThemeLinkIsSkin(TteCustomThemeLink* link) { return IsSkinSource(LinkTheme(link)); }

bool LinkOrCurrentIsSkin(TteCustomThemeLink* link) { return ThemeLinkIsSkin(link) || CurrentThemeIsSkin(); }

TSeSkinSource* LinkOrCurrentSkinSource(TteCustomThemeLink* link) {
    if (TSeSkinSource* source = GetSkinSource(LinkTheme(link))) return source;
    return CurrentSkinSource();
}

bool UsesSystemVisualStyles() { return !CurrentTheme && UseThemes(); }

TColor ExtraGetThemeSysColor(TColor color, const String& className) {
    const auto bits = static_cast<uint32_t>(color);
    // Its low bits would be read as a system colour index it does not have.
    if (!(bits & 0x80000000u)) return color;
    const WideString name = Utf8ToWide(className);
    // The system's OpenThemeData is used only when visual styles are on and the function was
    // found; otherwise the Te_uxtheme version opens the data.
    HTHEME theme = UsesSystemVisualStyles() && Te_winapi::UxTheme.OpenThemeData
                       ? Te_winapi::UxTheme.OpenThemeData(nullptr, name.c_str())
                       : Te_uxtheme::OpenThemeData(nullptr, name.c_str());
    COLORREF answer = 0;
    try {
        answer = Te_uxtheme::GetThemeSysColor(theme, static_cast<int>(bits & 0x7FFFFFFFu));
    } catch (...) {
        Te_uxtheme::CloseThemeData(theme);
        throw;
    }
    Te_uxtheme::CloseThemeData(theme);
    return static_cast<TColor>(answer);
}

// Built-in classes are searched from the last one back; a match fills themeClass and leaves index
// at -1. Otherwise the engine's themes are matched by theme store, the last match sets index, and
// themeClass is left as passed.
bool ExtraIsThemeAvailable(const String& name, int& index, TteThemeClass& themeClass, TTeOrvanta* engine) {
    index = -1;
    if (!ThemeManager) return false;
    for (int i = ThemeManager->GetThemeCount() - 1; i >= 0; --i) {
        TteThemeClass cls = ThemeManager->GetTheme(i);
        if (cls->GetThemeConfig().Building && cls->GetThemeName() == name) {
            themeClass = cls;
            return true;
        }
    }
    bool found = false;
    if (engine && engine->ThemeList()) {
        TTeThemeCollection* themes = engine->ThemeList()->Themes();
        for (int i = 0; i < themes->Count(); ++i) {
            if (themes->GetItem(i)->GetThemeStore() == name) {
                found = true;
                index = i;
            }
        }
    }
    return found;
}

void SaveThemeToRegistry(TTeOrvanta* engine, const String& key, const String& name) {
    // A built-in theme is kept under its class's name, the one it is found by.
    const String theme =
        CurrentTheme && !CurrentTheme->FileName.empty() ? CurrentTheme->FileName : CurrentThemeName();
    WriteRegValue(key, [&](TRegistry& reg) { reg.WriteString(name, theme); });

    // Shifts come from the engine when one is given, else from the current theme; with neither,
    // only the name is written.
    if (!engine && !CurrentTheme) return;
    const int hue = engine ? engine->DeltaHue() : CurrentTheme->DeltaHue();
    const int brightness = engine ? engine->DeltaBrightness() : CurrentTheme->DeltaBrightness();
    WriteRegValue(key, [&](TRegistry& reg) {
        reg.WriteInteger("ThemeHue", hue);
        reg.WriteInteger("ThemeBrightness", brightness);
    });
}

void LoadThemeFromRegistry(TTeOrvanta* engine, const String& key, const String& name,
                           const String& defaultTheme, int defaultIndex) {
    String theme = ReadRegString(key, name, defaultTheme);
    int index = -1;
    TteThemeClass cls = nullptr;
    bool available = ExtraIsThemeAvailable(theme, index, cls, engine);
    // A theme file that went away since it was saved leaves the default.
    if (theme != defaultTheme && theme != SNoTheme && !available && !FileExists(theme)) {
        theme = defaultTheme;
        available = ExtraIsThemeAvailable(theme, index, cls, engine);
    }

    // With an engine and the default theme, only defaultIndex is applied, and only when it differs
    // from the current index and lies below the list's count. Otherwise SNoTheme releases the
    // theme, an unlisted name is loaded from file, a built-in class (index -1) is made current,
    // and a listed theme is chosen on the engine.
    if (theme != defaultTheme || !engine) {
        if (theme == SNoTheme) {
            ReleaseTheme();
        } else if (!available) {
            if (TteTheme* loaded = LoadThemeFromFile(theme)) ChangeTheme(loaded);
        } else if (index == -1) {
            ChangeTheme(cls);
        } else {
            engine->SetThemeIndex(index);
        }
    } else if (engine->ThemeList() && defaultIndex != engine->ThemeIndex() &&
               defaultIndex < engine->ThemeList()->Themes()->Count()) {
        engine->SetThemeIndex(defaultIndex);
    }

    try {
        const int hue = ReadRegInteger(key, "ThemeHue", 0);
        const int brightness = ReadRegInteger(key, "ThemeBrightness", 0);
        // An engine takes each nonzero shift alone; without one, the current theme gets them, both
        // at once when both are nonzero. A zero, which is also what a missing value reads as,
        // changes nothing.
        if (engine) {
            if (hue != 0) engine->SetDeltaHue(hue);
            if (brightness != 0) engine->SetDeltaBrightness(brightness);
        } else if (hue != 0 && brightness != 0) {
            ChangeThemeHueAndBrightness(hue, brightness);
        } else if (hue != 0) {
            ChangeThemeHue(hue);
        } else if (brightness != 0) {
            ChangeThemeBrightness(brightness);
        }
    } catch (...) {
        // A shift that fails leaves the theme as it was loaded.
    }
}

}  // namespace tarvel
