// The theme engine component and the theme items of theme lists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/classlib/Filer.h"
#include "te_themeFixture.h"

namespace tarvel {
namespace {

using testing::TTestFlatTheme;
using testing::TTestSkinTheme;

class ThemeEngineTest : public testing::ThemeCoreTest {};

TEST_F(ThemeEngineTest, StateFollowsWhereTheCurrentThemeCameFrom) {
    TTeOrvanta engine(nullptr);
    // With no theme chosen the state is just "0". Once a theme is chosen it reads as source kind,
    // name or index, hue shift and brightness shift, as the later states show.
    EXPECT_EQ(engine.GetState(), "0");
    EXPECT_EQ(engine.GetVersion(), "7.02");
    EXPECT_EQ(engine.ThemeIndex(), -1);
    // Building names match regardless of case and are stored under their known spelling, Flat.
    engine.SetThemeBuilding("flat");
    EXPECT_EQ(engine.ThemeBuilding(), "Flat");
    EXPECT_EQ(engine.GetState(), "3,Flat,0,0");
    EXPECT_NE(dynamic_cast<TTestFlatTheme*>(CurrentTheme), nullptr);
    ReleaseTheme();  // from elsewhere: the notification resets the engine
    EXPECT_EQ(engine.GetState(), "0");

    const String file = WriteSkin("dara.mskn");
    engine.SetThemeFile(file);
    // A theme loaded from a file reports kind 1 and the file's path.
    EXPECT_EQ(engine.GetState(), "1," + file + ",0,0");
    EXPECT_NE(dynamic_cast<TTestSkinTheme*>(CurrentTheme), nullptr);
    engine.SetThemeFile(PathOf("missing.mskn"));  // no list entry chosen: released
    EXPECT_EQ(CurrentTheme, nullptr);

    // An unknown building name leaves the engine showing "No theme".
    engine.SetThemeBuilding("unknown");
    EXPECT_EQ(engine.ThemeBuilding(), "No theme");
}

TEST_F(ThemeEngineTest, EveryChangeOfTheCurrentThemeFiresTheEvent) {
    TTeOrvanta engine(nullptr);
    int fired = 0;
    engine.OnThemeChanged = [&](TObject* sender) {
        EXPECT_EQ(sender, &engine);
        ++fired;
    };
    // A change made without the engine still reaches it through the theme notification and fires
    // OnThemeChanged with the engine as sender.
    ChangeTheme("Flat");
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(engine.ThemeBuilding(), "Flat");
    auto* loaded = new TTestSkinTheme;
    loaded->FileName = "from/dialog.mskn";
    // A skin theme set from elsewhere carries its file name into the engine and clears the
    // building name.
    ChangeTheme(loaded);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(engine.ThemeFile(), "from/dialog.mskn");  // taken from the theme
    EXPECT_EQ(engine.ThemeBuilding(), "No theme");
    ReleaseTheme();
    EXPECT_EQ(fired, 3);
    // Repainting themed controls is not a change of theme, so the count stays at 3.
    RepaintThemedControls();
    EXPECT_EQ(fired, 3);
}

TEST_F(ThemeEngineTest, ShiftsAreAppliedAndResetThroughTheCurrentTheme) {
    TTeOrvanta engine(nullptr);
    engine.SetThemeBuilding("Flat");
    engine.SetDeltaHue(30);
    EXPECT_EQ(CurrentTheme->DeltaHue(), 30);
    engine.SetDeltaHue(0);  // stored, but a hue of 0 does not shift back
    EXPECT_EQ(engine.DeltaHue(), 0);
    EXPECT_EQ(CurrentTheme->DeltaHue(), 30);
    // Resetting applies 0 to the current theme, undoing the earlier shift of 30.
    engine.ResetThemeHue();
    EXPECT_EQ(CurrentTheme->DeltaHue(), 0);
    engine.SetDeltaBrightness(15);
    engine.SetDeltaHue(5);  // with a brightness: both at once
    EXPECT_EQ(CurrentTheme->DeltaHue(), 5);
    EXPECT_EQ(CurrentTheme->DeltaBrightness(), 15);
    EXPECT_EQ(engine.GetState(), "3,Flat,5,15");
    // Resetting colours zeroes both shifts, in the engine and in the theme.
    engine.ResetThemeColors();
    EXPECT_EQ(engine.GetState(), "3,Flat,0,0");
    EXPECT_EQ(CurrentTheme->DeltaBrightness(), 0);
    // A new theme gets the engine's shifts.
    engine.SetDeltaBrightness(-20);
    engine.SetThemeBuilding("Flat");
    EXPECT_EQ(CurrentTheme->DeltaBrightness(), -20);
}

TEST_F(ThemeEngineTest, ListEntriesChooseTheThemeAndRemovingTheListReleasesIt) {
    auto* list = new TTeThemeList(nullptr);
    for (const char* name : {"One", "Two", "Three"}) {
        TTestSkinTheme skin;
        skin.Name = name;
        list->Themes()->Add()->SetTheme(&skin);
    }
    TTeOrvanta engine(nullptr);
    engine.SetThemeList(list);
    // An index past the end is held at the last entry, 2. The state then reads kind 2 with that
    // index.
    engine.SetThemeIndex(10);
    EXPECT_EQ(engine.ThemeIndex(), 2);
    ASSERT_NE(CurrentTheme, nullptr);
    EXPECT_EQ(CurrentTheme->Name, "Three");
    EXPECT_EQ(engine.GetState(), "2,2,0,0");
    // Freeing the list reaches the engine, which releases the theme it chose and drops both the
    // list and the index.
    delete list;
    EXPECT_EQ(CurrentTheme, nullptr);
    EXPECT_EQ(engine.ThemeList(), nullptr);
    EXPECT_EQ(engine.ThemeIndex(), -1);
}

// ---- theme items ------------------------------------------------------------------

class ThemeItemTest : public testing::ThemeCoreTest {
protected:
    // The list is the fixture's own, made without an owner; Item appends a new entry to it.
    ThemeItemTest() : list(nullptr) {}
    TTeThemeStream* Item() { return list.Themes()->Add(); }
    // Copies a memory stream's whole content into bytes, for comparing item data.
    static std::vector<uint8_t> Bytes(TMemoryStream& s) { return {s.Memory(), s.Memory() + s.Size()}; }
    TTeThemeList list;
};

TEST_F(ThemeItemTest, AnEmptyItemWritesTheSingleByteZero) {
    TTeThemeStream* item = Item();
    // An item with no theme names itself "(empty)" and gives no theme.
    EXPECT_EQ(item->GetThemeStore(), "(empty)");
    EXPECT_EQ(item->DisplayName(), "(empty)");
    EXPECT_EQ(item->GetTheme(), nullptr);
    TMemoryStream s;
    item->WriteData(s);
    ASSERT_EQ(s.Size(), 1);
    EXPECT_EQ(s.Memory()[0], 0);
    TteTheme base;  // a class that cannot save leaves the item empty
    item->SetTheme(&base);
    EXPECT_EQ(item->Data().Size(), 0);
}

TEST_F(ThemeItemTest, ItemsRoundTripAndMakeANewThemeEachTime) {
    TTeThemeStream* item = Item();
    int changed = 0;
    item->OnChange = [&](TObject*) { ++changed; };
    TTestSkinTheme skin;
    skin.Name = "Kept";
    skin.Colors()->SetColor(ktcList, clAqua);
    // Setting a theme stores its saved form in the item and fires OnChange once.
    item->SetTheme(&skin);
    EXPECT_EQ(changed, 1);
    TMemoryStream s;
    item->WriteData(s);
    // The written data begins with the tag byte 3.
    EXPECT_EQ(s.Memory()[0], 3);
    s.SetPosition(0);
    TTeThemeStream* copy = Item();
    copy->ReadData(s);
    // ReadData consumes exactly what WriteData wrote.
    EXPECT_EQ(s.Position(), s.Size());
    EXPECT_EQ(copy->GetThemeStore(), "Kept");
    // GetTheme builds a new theme from the stored data on each call, and the caller owns it, so
    // two calls give two distinct objects.
    std::unique_ptr<TteTheme> a(copy->GetTheme()), b(copy->GetTheme());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a->Colors()->GetColor(ktcList), clAqua);
}

TEST_F(ThemeItemTest, SixtyFourBitSizesAndOldKindItemsAreRead) {
    TTestSkinTheme skin;
    skin.Name = "Old";
    TMemoryStream theme;
    skin.SaveToStream(theme);

    // A tag-2 item: the tag, then a name, then an 8-byte size ahead of the theme's bytes.
    TMemoryStream tag2;
    const uint8_t two = 2;
    tag2.WriteBuffer(&two, 1);
    WriteString(tag2, "Wide");
    const uint64_t size = static_cast<uint64_t>(theme.Size()) | (uint64_t{7} << 32);  // high half unused
    tag2.WriteBuffer(&size, 8);
    tag2.WriteBuffer(theme.Memory(), theme.Size());
    tag2.SetPosition(0);
    TTeThemeStream* wide = Item();
    wide->ReadData(tag2);
    EXPECT_EQ(wide->GetThemeStore(), "Wide");
    // Only the low half serves as the size, so the data read is exactly the theme.
    EXPECT_EQ(wide->Data().Size(), theme.Size());

    // A tag-1 item: the tag, then the theme's bytes with no name or size. The name comes from the
    // theme itself.
    TMemoryStream tag1;
    const uint8_t one = 1;
    tag1.WriteBuffer(&one, 1);
    tag1.WriteBuffer(theme.Memory(), theme.Size());
    tag1.SetPosition(0);
    TTeThemeStream* old = Item();
    old->ReadData(tag1);
    EXPECT_EQ(old->GetThemeStore(), "Old");
    // Reading an old-kind item keeps the theme it built as a temporary one until the list finishes
    // loading.
    EXPECT_NE(old->TemporaryTheme(), nullptr);
    EXPECT_GT(old->Data().Size(), 0);
    TLoadingScope scope(&list);
    scope.Finish();  // the list's Loaded frees the kept theme
    EXPECT_EQ(old->TemporaryTheme(), nullptr);
}

TEST_F(ThemeItemTest, UnreadableItemsBecomeEmptyAndRaise) {
    TTeThemeStream* item = Item();
    TTestSkinTheme skin;
    item->SetTheme(&skin);
    // Each case must raise EReadError and leave the item fully empty, even though it held a theme
    // just before.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"size beyond the data", {3, 1, 0, 0, 0, 'x', 0xFF, 0xFF, 0xFF, 0x7F, 1, 2}},
        {"64-bit size beyond", {2, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}},
        {"name beyond", {3, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"old kind of no class", {1, 'n', 'o', 'p', 'e'}},
        {"cut short", {3, 4, 0, 0}},
    };
    for (const auto& c : cases) {
        // The theme is set again each round, so every case starts from a full item.
        item->SetTheme(&skin);
        TMemoryStream s;
        s.WriteBuffer(c.bytes.data(), static_cast<int64_t>(c.bytes.size()));
        s.SetPosition(0);
        EXPECT_THROW(item->ReadData(s), EReadError) << c.what;
        EXPECT_EQ(item->Data().Size(), 0) << c.what;
        EXPECT_EQ(item->GetThemeStore(), "(empty)") << c.what;
        EXPECT_EQ(item->TemporaryTheme(), nullptr) << c.what;
    }
    TMemoryStream unknownTag;
    const uint8_t nine = 9;
    unknownTag.WriteBuffer(&nine, 1);
    unknownTag.SetPosition(0);
    // An unknown tag is passed over without raising.
    EXPECT_NO_THROW(item->ReadData(unknownTag));
}

TEST_F(ThemeItemTest, AListKeepsItsThemesInFormData) {
    TTestSkinTheme first, second;
    first.Name = "First";
    first.Colors()->SetColor(ktcList, clAqua);
    second.Name = "Second";
    second.Colors()->SetColor(ktcList, clMaroon);
    Item()->SetTheme(&first);
    Item()->Tag = 7;  // an empty item keeps its place
    Item()->SetTheme(&second);
    list.Themes()->GetItem(2)->Tag = -3;

    TMemoryStream form;
    // Writes the list as form data and reads it back into a fresh list.
    TWriter(form).WriteRootComponent(&list);
    form.SetPosition(0);
    TTeThemeList back(nullptr);
    TReader(form).ReadRootComponent(&back);

    ASSERT_EQ(back.Themes()->Count(), 3);
    // clNone marks the empty middle item, which must give no theme.
    const TColor colours[] = {clAqua, clNone, clMaroon};
    for (int i = 0; i < 3; ++i) {
        TTeThemeStream* was = list.Themes()->GetItem(i);
        TTeThemeStream* is = back.Themes()->GetItem(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(is->GetThemeStore(), was->GetThemeStore());
        EXPECT_EQ(is->Tag, was->Tag);
        // Each item's stored data must come back byte for byte.
        EXPECT_EQ(Bytes(is->Data()), Bytes(was->Data()));
        std::unique_ptr<TteTheme> theme(is->GetTheme());
        if (colours[i] == clNone) {
            EXPECT_EQ(theme, nullptr);
        } else {
            ASSERT_NE(theme, nullptr);
            EXPECT_EQ(theme->Colors()->GetColor(ktcList), colours[i]);
        }
    }
}

// An empty item's "ThemeStream" goes into the form data too, as its one
// byte 0, so a reader of the data finds every item's theme property.
TEST_F(ThemeItemTest, AnEmptyItemStillStoresItsThemeStreamInFormData) {
    TTestSkinTheme skin;
    skin.Name = "Full";
    Item()->Tag = 7;
    Item()->SetTheme(&skin);
    TMemoryStream form;
    TWriter(form).WriteRootComponent(&list);
    // The raw form bytes, searched below for the property's entries.
    const std::string bytes(reinterpret_cast<const char*>(form.Memory()), static_cast<size_t>(form.Size()));
    const std::string name = "\x0BThemeStream";
    const std::string empty = name + std::string("\x0A\x01\x00\x00\x00\x00", 6);
    size_t named = 0;
    // Each search restarts one byte past the last match, so every occurrence is counted once.
    for (size_t at = bytes.find(name); at != std::string::npos; at = bytes.find(name, at + 1)) ++named;
    EXPECT_EQ(named, 2u) << "one for each item";
    EXPECT_NE(bytes.find(empty), std::string::npos) << "the empty item's single byte 0";
}

TEST_F(ThemeItemTest, AssignCopiesDataNameAndTag) {
    TTeThemeStream* a = Item();
    TTestSkinTheme skin;
    skin.Name = "Source";
    a->SetTheme(&skin);
    a->Tag = 4;
    TTeThemeStream* b = Item();
    // Assign copies the stored data, the name and the tag from another item.
    b->Assign(a);
    EXPECT_EQ(b->GetThemeStore(), "Source");
    EXPECT_EQ(b->Tag, 4);
    EXPECT_EQ(b->Data().Size(), a->Data().Size());
    EXPECT_EQ(std::memcmp(b->Data().Memory(), a->Data().Memory(), a->Data().Size()), 0);
    EXPECT_NE(GetClass("TTeThemeStream"), nullptr);  // form data can name the item class
}

}  // namespace
}  // namespace tarvel
