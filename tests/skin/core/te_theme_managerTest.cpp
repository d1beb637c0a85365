// The theme manager: registry, notification sequences, the broadcast rules,
// and recognising theme files and streams.
#include <gtest/gtest.h>

#include "platform/winsys/Winsys.h"
#include "skin/core/te_winapi.h"
#include "te_themeFixture.h"

namespace tarvel {
namespace {

using testing::FlatClass;
using testing::SkinClass;
using testing::TRecorded;
using testing::TRecordingControl;
using testing::TTestFlatTheme;
using testing::TTestSkinTheme;
using testing::TThemeRecorder;

// Each test runs on the testing::ThemeCoreTest setup, which starts with three registered theme
// classes, TteTheme first (see the registry test), and no current theme.
class ThemeManagerTest : public testing::ThemeCoreTest {};

using Codes = std::vector<uintptr_t>;

// With no theme current, the first change sends tmApply and a later change sends tmChanged.
// ReleaseTheme sends tmReleased and leaves CurrentTheme null. Each of these sits between
// tmBeforeChange and tmAfterChange.
TEST_F(ThemeManagerTest, ChangeAndReleaseAreBracketedByBeforeAndAfter) {
    TThemeRecorder r;
    AddThemeNotification(&r);
    EXPECT_TRUE(r.Heard.empty());  // no theme yet: nothing for a newcomer
    ChangeTheme(new TteTheme);
    EXPECT_EQ(r.Codes(), (Codes{tmBeforeChange, tmApply, tmAfterChange}));
    // Cleared after each step so that each expectation sees only the sequence of one call.
    r.Heard.clear();
    ChangeTheme(new TteTheme);
    EXPECT_EQ(r.Codes(), (Codes{tmBeforeChange, tmChanged, tmAfterChange}));
    r.Heard.clear();
    ReleaseTheme();
    EXPECT_EQ(r.Codes(), (Codes{tmBeforeChange, tmReleased, tmAfterChange}));
    EXPECT_EQ(CurrentTheme, nullptr);
    // None of the three sequences carries a parameter, unlike ResetTheme and the colour calls,
    // which send 1.
    for (const TRecorded& h : r.Heard) EXPECT_EQ(h.LParam, 0);
    // The manager keeps the address of this stack object, so it is taken off the list before it
    // goes out of scope.
    RemoveThemeNotification(&r);
}

// A subscriber that joins while a theme is current gets tmApply alone, with no before/after
// bracket around it, so it can catch up.
TEST_F(ThemeManagerTest, ANewcomerHearsApplyAloneWhileAThemeIsCurrent) {
    ChangeTheme(new TteTheme);
    TThemeRecorder late;
    AddThemeNotification(&late);
    EXPECT_EQ(late.Codes(), (Codes{tmApply}));
    AddThemeNotification(&late);  // a second subscription is no subscription
    // ResetTheme broadcasts tmSystemChanged with LParam 1. It arrives only once, which shows the
    // duplicate AddThemeNotification did not register a second entry.
    ResetTheme();
    EXPECT_EQ(late.Codes(), (Codes{tmApply, tmSystemChanged}));
    EXPECT_EQ(late.Heard.back().LParam, 1);
    RemoveThemeNotification(&late);
}

// A name or a class is looked up in the registry and a fresh instance is installed. An unknown
// name still runs a full change, leaving CurrentTheme null.
TEST_F(ThemeManagerTest, ChangingByNameOrClassMakesANewInstance) {
    TThemeRecorder r;
    AddThemeNotification(&r);
    ChangeTheme("FLAT");
    ASSERT_NE(CurrentTheme, nullptr);
    EXPECT_NE(dynamic_cast<TTestFlatTheme*>(CurrentTheme), nullptr);
    ChangeTheme("no such theme");  // replaces the current theme by none
    EXPECT_EQ(CurrentTheme, nullptr);
    // Two bracketed changes are recorded: the first is an apply, because nothing was current; the
    // second is tmChanged, for the change to none.
    EXPECT_EQ(r.Codes(), (Codes{1, tmApply, 2, 1, tmChanged, 2}));
    ChangeTheme(SkinClass());
    EXPECT_NE(dynamic_cast<TTestSkinTheme*>(CurrentTheme), nullptr);
    RemoveThemeNotification(&r);
}

// Installing the theme that is already current must not free it.
TEST_F(ThemeManagerTest, ChangingToTheCurrentThemeFreesNothing) {
    // Once installed, the theme belongs to the manager, so the test never deletes skin itself.
    auto* skin = new TTestSkinTheme;
    ChangeTheme(skin);
    TThemeRecorder r;
    AddThemeNotification(&r);
    // Clears the tmApply the recorder heard on joining, so that only the re-installation is
    // checked.
    r.Heard.clear();
    ChangeTheme(skin);
    EXPECT_EQ(CurrentTheme, skin);
    // Live counts TTestSkinTheme objects. It stays 1, so re-installing the same pointer neither
    // frees nor copies the theme, yet the full change sequence is still sent.
    EXPECT_EQ(TTestSkinTheme::Live, 1);
    EXPECT_EQ(skin->Name, "Default theme");  // still a live object
    EXPECT_EQ(r.Codes(), (Codes{tmBeforeChange, tmChanged, tmAfterChange}));
    RemoveThemeNotification(&r);
}

// RepaintThemedControls sends SNM_THEMEMESSAGE with tmSystemChanged and LParam 0. Invisible
// controls are skipped, but subscribers that are not controls still hear it.
TEST_F(ThemeManagerTest, SystemChangesSkipInvisibleControlsOnly) {
    TRecordingControl shown(nullptr), hidden(nullptr);
    hidden.SetVisible(false);
    TThemeRecorder plain;
    AddThemeNotification(&shown);
    AddThemeNotification(&hidden);
    AddThemeNotification(&plain);
    RepaintThemedControls();
    EXPECT_EQ(shown.Heard, (std::vector<TRecorded>{{SNM_THEMEMESSAGE, tmSystemChanged, 0}}));
    EXPECT_TRUE(hidden.Heard.empty());
    EXPECT_EQ(plain.Codes(), (Codes{tmSystemChanged}));
    // The hidden control gets exactly one message here, so its visibility filters out only
    // tmSystemChanged.
    UpdateThemedControls();  // other codes reach the hidden control too
    EXPECT_EQ(hidden.Heard.size(), 1u);
    // All three are removed through their common TObject base, the type the list is held by.
    for (TObject* o :
         {static_cast<TObject*>(&shown), static_cast<TObject*>(&hidden), static_cast<TObject*>(&plain)})
        RemoveThemeNotification(o);
}

// The manager's hidden window turns each of three system messages into exactly one tmSystemChanged
// broadcast with LParam 0, and ignores other messages such as WM_TIMER.
TEST_F(ThemeManagerTest, TheHiddenWindowTurnsSystemChangesIntoOneBroadcast) {
    ASSERT_NE(ThemeManager->Handle(), nullptr);
    TThemeRecorder r;
    AddThemeNotification(&r);
    for (UINT msg : {WM_SYSCOLORCHANGE, WM_DISPLAYCHANGE, WM_THEMECHANGED}) {
        r.Heard.clear();
        // SendMessage returns only after the window has handled the message, so Heard is complete
        // when the check runs.
        SendMessage(ThemeManager->Handle(), msg, 0, 0);
        EXPECT_EQ(r.Heard, (std::vector<TRecorded>{{SNM_THEMEMESSAGE, tmSystemChanged, 0}})) << msg;
    }
    r.Heard.clear();
    SendMessage(ThemeManager->Handle(), WM_TIMER, 0, 0);
    EXPECT_TRUE(r.Heard.empty());
    RemoveThemeNotification(&r);
}

// The system's visual style switched off and on again: the cached answer
// follows at the theme-change message and not before.
int StyleActive = 1;

// UseThemes keeps its answer after the first query. A change in the style's state shows only once
// WM_THEMECHANGED reaches the manager's window.
TEST_F(ThemeManagerTest, UseThemesFollowsTheStyleAtTheThemeChangeMessage) {
    TUxThemeEntryPoints library;
    // The lambdas capture nothing, so the changing answer has to come from the global StyleActive.
    library.IsAppThemed = [] { return 1; };
    library.IsThemeActive = [] { return StyleActive; };
    StyleActive = 1;
    InstallUxThemeForTests(library);
    ASSERT_TRUE(UseThemes());
    const struct {
        int active;
        bool useThemes;
    } steps[] = {{0, false}, {1, true}};
    for (const auto& step : steps) {
        StyleActive = step.active;
        // Before the message, UseThemes still gives the previous step's answer, which is the
        // opposite of the new one.
        EXPECT_NE(UseThemes(), step.useThemes) << "kept until the system says so";
        SendMessage(ThemeManager->Handle(), WM_THEMECHANGED, 0, 0);
        EXPECT_EQ(UseThemes(), step.useThemes);
    }
    // Empty entry points are installed so that later tests see no style library.
    InstallUxThemeForTests(TUxThemeEntryPoints{});
}

// Subscribers that join or leave while a broadcast runs: those present at
// its start and still present are reached once; one that left is not.
TEST_F(ThemeManagerTest, BroadcastGoesOverASnapshot) {
    // The first recorder's handler removes itself and the second and adds newcomer, all during the
    // broadcast. The second was in the snapshot but is gone before its turn, so it must be
    // skipped.
    TThemeRecorder first, second, third, newcomer;
    AddThemeNotification(&first);
    AddThemeNotification(&second);
    AddThemeNotification(&third);
    first.OnHeard = [&](const TMessage&) {
        RemoveThemeNotification(&first);
        RemoveThemeNotification(&second);
        AddThemeNotification(&newcomer);
    };
    // Delivery follows subscription order, so first runs before second. That is why second is
    // already removed when its turn comes.
    RepaintThemedControls();
    EXPECT_EQ(first.Heard.size(), 1u);
    EXPECT_TRUE(second.Heard.empty());
    EXPECT_EQ(third.Heard.size(), 1u);
    EXPECT_TRUE(newcomer.Heard.empty());
    // On the next broadcast the changed list is used: third reaches 2, newcomer 1, and first stays
    // at 1.
    RepaintThemedControls();
    EXPECT_EQ(third.Heard.size(), 2u);
    EXPECT_EQ(newcomer.Heard.size(), 1u);
    EXPECT_EQ(first.Heard.size(), 1u);
    RemoveThemeNotification(&third);
    RemoveThemeNotification(&newcomer);
}

// The killer was added first, so it runs before the victim. Its handler unsubscribes and deletes
// the victim, and the broadcast must then leave the victim out.
TEST_F(ThemeManagerTest, ASubscriberFreedByAnotherDuringABroadcastIsNotReached) {
    auto* victim = new TThemeRecorder;
    TThemeRecorder killer;
    AddThemeNotification(&killer);
    AddThemeNotification(victim);
    killer.OnHeard = [&](const TMessage&) {
        RemoveThemeNotification(victim);
        delete victim;
    };
    RepaintThemedControls();  // under the sanitizers a delivery to the freed object would show
    EXPECT_EQ(killer.Heard.size(), 1u);
    RemoveThemeNotification(&killer);
}

TEST_F(ThemeManagerTest, RegistryKeepsOrderAndDuplicates) {
    // The fixture's three classes sit at indices 0 to 2. Both 3 and -1 are out of range and give
    // null.
    EXPECT_EQ(ThemeManager->GetThemeCount(), 3);
    EXPECT_EQ(ThemeManager->GetTheme(0), ThemeClassOf<TteTheme>());
    EXPECT_EQ(ThemeManager->GetTheme(3), nullptr);
    EXPECT_EQ(ThemeManager->GetTheme(-1), nullptr);
    // Registering FlatClass again adds a second entry (3 becomes 4) rather than being refused.
    RegisterTheme(FlatClass());
    EXPECT_EQ(ThemeManager->GetThemeCount(), 4);
    // Only one of the two entries goes, so GetThemeClass still finds the flat class afterwards.
    UnregisterTheme(FlatClass());
    EXPECT_EQ(ThemeManager->GetThemeCount(), 3);
    EXPECT_EQ(GetThemeClass("TTestFlatTheme"), FlatClass());
    EXPECT_EQ(GetThemeClass("ttestflattheme"), nullptr);  // class names compare exactly
    EXPECT_TRUE(IsThemeAvailable("flat"));
    EXPECT_FALSE(IsThemeAvailable("nothing"));
    EXPECT_TRUE(ThemeManager->IsThemeAvailable(SkinClass()));
    UnregisterTheme(SkinClass());
    UnregisterTheme(SkinClass());  // absent: nothing
    EXPECT_FALSE(ThemeManager->IsThemeAvailable(SkinClass()));
    // The skin class is no longer registered, yet an instance of it can still be installed.
    ChangeTheme(new TTestSkinTheme);
    EXPECT_TRUE(ThemeManager->IsThemeAvailable(SkinClass()));  // as the current theme's class
    EXPECT_TRUE(IsThemeAvailable("test skin"));
    EXPECT_TRUE(IsThemeAvailable(CurrentTheme));
    TteTheme other;
    // TteTheme is a registered class, but an instance that is not current is not counted as
    // available.
    EXPECT_FALSE(IsThemeAvailable(&other));
    EXPECT_FALSE(IsThemeAvailable(static_cast<const TteTheme*>(nullptr)));
}

// Only the extension after the last dot of the file part counts. A dot in a folder name gives no
// extension, and a partial ".msk" still matches the "*.mskn" filter.
TEST_F(ThemeManagerTest, FilesAreMatchedByExtensionIgnoringCase) {
    const struct {
        const char* name;
        TteThemeClass cls;
    } cases[] = {
        {"a/b/dara.MSKN", SkinClass()}, {"dara.mskn", SkinClass()},
        {"dara.msk", SkinClass()},                                 // a substring of the filter
        {"dara.txt", nullptr},          {"noextension", nullptr},  // an empty extension matches nothing
        {"res.d/noextension", nullptr}, {"", nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(GetThemeByFileName(c.name), c.cls) << c.name;
}

// A file-based theme whose filter starts without a description.
class TUntitledFilterTheme : public TteTheme {
    // The macro gives the class the class identity that ThemeClassOf and RegisterTheme work with.
    TTE_THEME_CLASS(TUntitledFilterTheme, TteTheme)

public:
    static String GetThemeName() { return "Untitled"; }
    static TteThemeConfig GetThemeConfig() {
        TteThemeConfig c;
        c.FileBased = true;
        // Split at "|", the parts are: an empty description, "*.qv", "Other (*.qo)", "*.qo", an
        // empty description and "*.qx". The "All" entry therefore gathers *.qv and *.qo and stops
        // before *.qx.
        c.Filter = "|*.qv|Other (*.qo)|*.qo||*.qx";
        return c;
    }
};

// GetDialogFilter opens with an "All" entry that joins every pattern with ";", then adds each
// file-based class's filter.
TEST_F(ThemeManagerTest, DialogFilterListsEveryPatternFirst) {
    EXPECT_EQ(GetDialogFilter(), "All (*.mskn)|*.mskn|Test skin (*.mskn)|*.mskn|");
    UnregisterTheme(SkinClass());
    // With the skin gone, no registered class adds a filter, and the result is empty rather than
    // an "All" entry with no patterns.
    EXPECT_EQ(GetDialogFilter(), "");
    // The first description is passed over, empty or not; a later empty one
    // ends the patterns.
    RegisterTheme(ThemeClassOf<TUntitledFilterTheme>());
    EXPECT_EQ(GetDialogFilter(), "All (*.qv;*.qo)|*.qv;*.qo||*.qv|Other (*.qo)|*.qo||*.qx");
    UnregisterTheme(ThemeClassOf<TUntitledFilterTheme>());
}

// A relative name that cannot be found from the current folder is looked for beside the
// executable. Absolute names and drive-qualified names are tried only as given.
TEST_F(ThemeManagerTest, LoadingFindsFilesBesideTheExecutable) {
    WriteSkin("dara.mskn", "Beside");
    std::unique_ptr<TteTheme> theme(LoadThemeFromFile("dara.mskn"));  // relative, not in the current folder
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->Name, "Beside");
    EXPECT_EQ(theme->Colors()->GetColor(ktcWindow), clNavy);

    ForceDirectories(PathOf("res/theme"));
    WriteSkin("res/theme/dara.mskn", "In res");
    // Backslashes in a relative name are taken as folder separators, so this finds res/theme
    // beside the executable.
    theme.reset(LoadThemeFromFile("res\\theme\\dara.mskn"));
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->Name, "In res");

    EXPECT_EQ(LoadThemeFromFile(""), nullptr);
    EXPECT_EQ(LoadThemeFromFile("missing.mskn"), nullptr);
    EXPECT_EQ(LoadThemeFromFile("/no/such/folder/dara.mskn"), nullptr);  // absolute: not tried elsewhere

    // A drive-qualified name is never looked for beside the executable.
    ForceDirectories(PathOf("C:"));
    // The folder "C:" is made beside the executable, so a wrongful lookup there would find this
    // file and the check would fail.
    WriteSkin("C:/dara.mskn", "Drive");
    EXPECT_EQ(LoadThemeFromFile("C:\\dara.mskn"), nullptr);
}

// ".dat" matches no registered filter, so the file's bytes are offered to the classes and the one
// that recognises them loads it.
TEST_F(ThemeManagerTest, ANameOfNoClassIsReadByProbingItsContents) {
    WriteSkin("skin.dat", "Probed");
    std::unique_ptr<TteTheme> theme(LoadThemeFromFile(PathOf("skin.dat")));
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->Name, "Probed");
    WriteBytes("other.dat", {'n', 'o', 'p', 'e'});
    EXPECT_EQ(LoadThemeFromFile(PathOf("other.dat")), nullptr);
}

// Damaged files of every kind answer null; the half-built theme is freed
// (the fixture checks that no skin theme is left alive).
TEST_F(ThemeManagerTest, DamagedFilesAnswerNullWithoutLeaks) {
    // A valid skin file; its bytes are the raw material for the damaged variants below.
    const String good = WriteSkin("good.mskn");
    const std::vector<uint8_t> bytes = ReadFileBytes(good);
    std::vector<std::pair<String, std::vector<uint8_t>>> files = {
        {"empty.mskn", {}},
        {"signature-only.mskn", {'T', 'S', 'K', 'N'}},
        {"truncated.mskn", std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2)},
        {"wrong.mskn", {'X', 'S', 'K', 'N', 0, 0, 0, 0}},
        {"huge-name.mskn", {'T', 'S', 'K', 'N', 0xFF, 0xFF, 0xFF, 0x7F}},
    };
    std::vector<uint8_t> badColour(bytes);
    // The caption colour "clBlue" spoilt into a text that is no colour.
    const std::string needle = "clBlue";
    // The first occurrence of the colour name is found and its first letter is overwritten, so the
    // text no longer names a colour.
    auto at = std::search(badColour.begin(), badColour.end(), needle.begin(), needle.end());
    ASSERT_NE(at, badColour.end());
    *at = '#';
    files.push_back({"bad-colour.mskn", badColour});
    files.push_back({"bad-colour.dat", badColour});  // through the stream probe
    for (const auto& [name, content] : files) {
        WriteBytes(name, content);
        EXPECT_EQ(LoadThemeFromFile(PathOf(name)), nullptr) << name;
        // Live returns to 0 after every failure, so each partly read theme has been destroyed.
        EXPECT_EQ(TTestSkinTheme::Live, 0) << name;
    }
    // A folder named like a skin file must fail as well, and not be opened as a file.
    std::filesystem::create_directories(PathOf("folder.mskn"));
    EXPECT_EQ(LoadThemeFromFile(PathOf("folder.mskn")), nullptr);
}

// Loading starts at the stream's current position and stops right after the theme. A stream that
// no class recognises is put back where it was.
TEST_F(ThemeManagerTest, StreamsAreProbedAndLeftWhereTheThemeEnds) {
    TTestSkinTheme skin;
    skin.Name = "Streamed";
    TMemoryStream s;
    // The prefix means the theme does not start at 0, which shows that loading does not rewind to
    // the start of the stream.
    WriteString(s, "prefix");
    const int64_t start = s.Position();
    SaveThemeToStream(&skin, s);
    const int64_t end = s.Position();
    s.SetPosition(start);
    std::unique_ptr<TteTheme> theme(LoadThemeFromStream(s));
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->Name, "Streamed");
    EXPECT_EQ(s.Position(), end);

    TMemoryStream junk;
    WriteString(junk, "junk");
    junk.SetPosition(0);
    EXPECT_EQ(LoadThemeFromStream(junk), nullptr);
    // The failed probe has read bytes but restores the position, so the caller can still try other
    // readers.
    EXPECT_EQ(junk.Position(), 0);
}

// The base TteTheme and a null pointer both write nothing, so the stream stays empty.
TEST_F(ThemeManagerTest, OnlyClassesThatCanSaveAreWritten) {
    TteTheme base;
    TMemoryStream s;
    SaveThemeToStream(&base, s);
    SaveThemeToStream(nullptr, s);
    EXPECT_EQ(s.Size(), 0);
    TTestSkinTheme skin;
    SaveThemeToFile(&skin, PathOf("saved.mskn"));
    EXPECT_TRUE(FileExists(PathOf("saved.mskn")));
}

TEST_F(ThemeManagerTest, ResetThemeColorsClearsTheShifts) {
    ChangeTheme(new TteTheme);
    ChangeThemeHue(0);  // nothing for 0
    EXPECT_EQ(CurrentTheme->DeltaHue(), 0);
    TThemeRecorder r;
    AddThemeNotification(&r);
    // Clears the tmApply heard on joining.
    r.Heard.clear();
    // Sets the hue and brightness shifts in one call, which produces a single notification.
    ChangeThemeHueAndBrightness(10, 20);
    EXPECT_EQ(CurrentTheme->DeltaBrightness(), 20);
    ResetThemeColors();
    EXPECT_EQ(CurrentTheme->DeltaHue(), 0);
    EXPECT_EQ(CurrentTheme->DeltaBrightness(), 0);
    // One tmSystemChanged for the combined change and one for the reset, each with LParam 1.
    EXPECT_EQ(r.Heard, (std::vector<TRecorded>{{SNM_THEMEMESSAGE, tmSystemChanged, 1},
                                               {SNM_THEMEMESSAGE, tmSystemChanged, 1}}));
    RemoveThemeNotification(&r);
}

}  // namespace
}  // namespace tarvel
