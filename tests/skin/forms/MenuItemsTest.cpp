// Menu items: the tree and its notifications, queued clicks, the short-cut
// search, separator reduction, where a sub-menu opens, the container-class
// registry and the sub-menu arrow.

#include <utility>

#include "skin/core/te_utils_draw.h"
#include "tests/skin/forms/MenuFixture.h"

namespace tarvel::testing {
namespace {

using ItemsTest = MenuTest;

// Adding an item that already has a parent throws and leaves both trees as they were. Root holds
// only A here, so index 1 is one past the end and -1 is below the range; both throw.
TEST_F(ItemsTest, TreeRefusesASecondParentAndBadIndexes) {
    TTeItem* a = Add(root_, "A");
    TTeItem* other = new TTeItem(menu_);
    EXPECT_THROW(other->Add(a), EQvItemError);
    EXPECT_EQ(a->Parent(), root_);
    EXPECT_EQ(other->Count(), 0);
    EXPECT_THROW(root_->GetItem(1), EListError);
    EXPECT_THROW(root_->Delete(-1), EListError);
    TTeItem* a1 = Add(a, "A1");
    // ContainsItem searches the whole subtree, since A1 is a grandchild of root_, but never looks
    // upward to ancestors.
    EXPECT_TRUE(root_->ContainsItem(a1));
    EXPECT_FALSE(a->ContainsItem(root_));
    // Clear unlinks; the owner still frees the items.
    root_->Clear();
    // Clear drops each child's parent link as well as emptying the list.
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(root_->Count(), 0);
}

// Setting the same caption, or the image index 3, produces no notification. A real change calls
// the item's own handler and then the root's.
TEST_F(ItemsTest, ChangesNotifyOnlyWhenAValueChanges) {
    TTeItem* a = Add(root_, "A");
    int rootCalls = 0, itemCalls = 0;
    root_->OnInternalChange = [&](TObject*) { ++rootCalls; };
    a->OnInternalChange = [&](TObject*) { ++itemCalls; };
    a->SetCaption(u"A");
    a->SetImageIndex(3);
    EXPECT_EQ(rootCalls + itemCalls, 0);
    a->SetCaption(u"B");
    EXPECT_EQ(itemCalls, 1);
    // One change on a child counts once for the item and once for the root, so rootCalls goes from
    // 0 to 1.
    EXPECT_EQ(rootCalls, 1);
    // A root hears its own change twice: as the item and as the root.
    root_->SetChecked(true);
    // rootCalls goes from 1 to 3 because root_ is both the changed item and the root.
    EXPECT_EQ(rootCalls, 3);
}

// DoClick only queues the click and nothing runs until the UI queue drains. Of the four queued
// clicks only A's counts: the freed item, the separator and the item with a sub-item give none.
TEST_F(ItemsTest, ClicksRunFromTheQueueAndNeverOnAFreedItem) {
    int clicks = 0;
    TTeItem* a = Add(root_, "A");
    TTeItem* gone = Add(root_, "Gone");
    TTeItem* line = Add(root_, "-");
    TTeItem* parent = Add(root_, "P");
    Add(parent, "P1");
    for (TTeItem* i : {a, gone, line, parent}) i->OnClick = [&](TObject*) { ++clicks; };
    a->DoClick();
    gone->DoClick();
    line->DoClick();
    parent->DoClick();
    EXPECT_EQ(clicks, 0);
    // Gone is freed while its click is still queued, so draining the queue must not call into it.
    delete gone;
    ui_.RunUntilIdle();
    EXPECT_EQ(clicks, 1);
    // A click queued by a disabled item is dropped when the queue runs.
    a->SetEnabled(false);
    a->DoClick();
    ui_.RunUntilIdle();
    EXPECT_EQ(clicks, 1);
}

// IsShortCut reports a match even for a disabled item but clicks only an enabled one, and hidden
// items are still searched.
TEST_F(ItemsTest, ShortCutsClickHiddenItemsButNotDisabledOnes) {
    MakeForm(false);
    TTeItem* file = Add(root_, "File");
    TTeItem* exit = Add(file, "Exit");
    exit->ShortCut = 0xC058;  // Ctrl+Alt+X
    exit->SetVisible(false);
    int clicks = 0;
    exit->OnClick = [&](TObject*) { ++clicks; };
    // The Alt state travels in the message's keyData. Ctrl is not in the message, so each case
    // holds it on the backend instead.
    const intptr_t altDown = 0x20000000;
    const struct {
        bool enabled;
        UINT key;
        intptr_t keyData;
        bool found;
        int clicks;
    } cases[] = {
        {true, 'X', altDown, true, 1},
        {false, 'X', altDown, true, 0},
        {true, 'X', 0, false, 0},  // Ctrl+X is another short-cut
        {true, 'Y', altDown, false, 0},
    };
    for (const auto& c : cases) {
        clicks = 0;
        exit->SetEnabled(c.enabled);
        ui_.Backend().KeyDown(VK_CONTROL);
        // The queue is run so the pressed Ctrl is seen before the search reads the keyboard.
        ui_.RunUntilIdle();
        TMessage key{WM_SYSKEYDOWN, c.key, c.keyData, 0};
        EXPECT_EQ(root_->IsShortCut(key), c.found) << c.key << " " << c.enabled;
        ui_.Backend().KeyUp(VK_CONTROL);
        // Clicks found by the search are queued, so the count is read only after the queue has
        // drained.
        ui_.RunUntilIdle();
        EXPECT_EQ(clicks, c.clicks) << c.key << " " << c.enabled;
    }
}

// Two free functions give distinct addresses for the fkHandle search to compare. The bodies do
// nothing.
void FirstHandler(TObject*) {}
void SecondHandler(TObject*) {}

TEST_F(ItemsTest, FindItemMatchesByShortCutOrByHandlerDepthFirst) {
    TTeItem* a = Add(root_, "A");
    TTeItem* a1 = Add(a, "A1");
    TTeItem* b = Add(root_, "B");
    a1->OnClick = SecondHandler;
    b->OnClick = SecondHandler;
    a->OnClick = [](TObject*) {};  // a closure has no handler code to match
    a1->ShortCut = 0xC058;
    using Handler = void (*)(TObject*);
    // In fkHandle mode FindItem compares the value with the OnClick code address, so a handler is
    // passed as its address cast to intptr_t.
    const auto code = [](Handler h) { return reinterpret_cast<intptr_t>(h); };
    struct Case {
        intptr_t value;
        TFindItemKind kind;
        TTeItem* found;
    } const cases[] = {
        {code(SecondHandler), fkHandle, a1},  // pre-order: A's subtree before B
        {code(FirstHandler), fkHandle, nullptr},
        {0, fkHandle, nullptr},  // an unassigned OnClick is no match
        {0xC058, fkShortCut, a1},
        {code(SecondHandler), fkCommand, nullptr},
    };
    // With fkCommand, SecondHandler's address matches nothing, so the kind decides what the value
    // is compared with. The kind is printed on failure.
    for (const Case& c : cases) EXPECT_EQ(root_->FindItem(c.value, c.kind), c.found) << int{c.kind};
}

// A click whose handler rebuilds the tree: an item that hands its short-cut
// on to a fresh one was still the item clicked, so one key is one click; an
// item that frees itself makes the search look again, as often as the tree
// had items, not for ever.
TEST_F(ItemsTest, ShortCutSearchClicksOnceWhenAClickRebuildsTheTree) {
    MakeForm(false);
    TTeClickHandler* handler = std::exchange(ClickHandler, nullptr);  // clicks run at once, inside the search
    const struct {
        const char* what;
        // freeTheOld makes the click handler delete the item it was called for. fewest and most
        // bound the click count for that case.
        bool freeTheOld;
        int fewest, most;
    } cases[] = {
        {"the short-cut handed on", false, 1, 1},
        {"the clicked item freed", true, 2, 63},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clear unlinks the previous case's items so each case starts from a single item.
        root_->Clear();
        TTeItem* item = Add(root_, "Rebuild");
        item->ShortCut = 0x4000 | 'R';
        int clicks = 0;
        // Rebuild is a std::function captured by reference so that each fresh item it creates gets
        // this same handler.
        std::function<void(TObject*)> rebuild = [&](TObject* sender) {
            ++clicks;
            auto* old = static_cast<TTeItem*>(sender);
            TTeItem* fresh = Add(root_, "Rebuild");
            fresh->ShortCut = old->ShortCut;
            fresh->OnClick = rebuild;
            // The old item gives up its short-cut, so after the click only the fresh item matches
            // the key.
            old->ShortCut = scNone;
            if (c.freeTheOld) delete old;
        };
        item->OnClick = rebuild;
        ui_.Backend().KeyDown(VK_CONTROL);
        ui_.RunUntilIdle();
        TMessage key{WM_KEYDOWN, 'R', 0, 0};
        EXPECT_TRUE(root_->IsShortCut(key));
        EXPECT_GE(clicks, c.fewest);
        EXPECT_LE(clicks, c.most);
        ui_.Backend().KeyUp(VK_CONTROL);
        ui_.RunUntilIdle();
    }
    // The saved handler is put back, so clicks in later tests go through the queue again.
    ClickHandler = handler;
}

// If every entry is a separator, nothing is shown and the menu never opens. The Then callback then
// never runs, and shown keeps "closed".
TEST_F(ItemsTest, SeparatorsAtTheEdgesOrTwiceInARowAreHidden) {
    MakeForm(false);
    const struct {
        TMenuItemAutoFlag reduction;
        std::vector<const char*> entries;
        std::string shown;  // the visible entries, or "closed" when nothing opened
    } cases[] = {
        {maAutomatic, {"-", "A", "-", "-", "B", "-"}, "A-B"},
        {maManual, {"-", "A", "-", "-", "B", "-"}, "-A--B-"},
        {maAutomatic, {"A", "-", "B"}, "A-B"},
        {maAutomatic, {"-", "-"}, "closed"},
    };
    for (const auto& c : cases) {
        root_->Clear();
        // maManual turns reduction off, so every separator stays visible.
        menu_->AutoLineReduction = c.reduction;
        for (const char* e : c.entries) Add(root_, e);
        std::string shown = "closed";
        // The callback runs inside the open menu's loop, records the visible captions, then
        // presses Escape so that Open can return.
        Then([&] {
            shown.clear();
            for (int i = 0; i < root_->Count(); ++i)
                if (root_->GetItem(i)->Visible()) shown += WideToUtf8(root_->GetItem(i)->Caption());
            Key(VK_ESCAPE);
        });
        Open(TPoint{300, 200});
        EXPECT_EQ(shown, c.shown);
    }
    // Checked after all cases, this shows no case left a menu open.
    EXPECT_EQ(StuckMenus(), 0);
}

// PlacePopup flips or shifts a 100x200 menu to stay on the monitor. For example, at (1000,700) the
// right edge 1100 passes 1024 and the bottom 900 passes 768. The menu therefore ends at the point,
// giving {900,500,1000,700}. Beside an entry at the right edge it is pushed to 1024-100=924. Near
// the bottom its bottom aligns with the entry's at 720, so its top is 520.
TEST_F(ItemsTest, PlacementKeepsTheMenuOnTheMonitor) {
    const TRect monitor{0, 0, 1024, 768};
    const TSize size{100, 200};
    const struct {
        const char* what;
        TPoint at;
        TRect from;
        bool fromBar;
        TRect expected;
    } cases[] = {
        {"popup at a point", {300, 200}, {}, false, {300, 200, 400, 400}},
        {"popup near the bottom-right corner opens up and left",
         {1000, 700},
         {},
         false,
         {900, 500, 1000, 700}},
        {"beside a popup entry", {500, 100}, {400, 100, 500, 120}, false, {500, 100, 600, 300}},
        {"beside an entry near the bottom: bottoms aligned",
         {500, 700},
         {400, 700, 500, 720},
         false,
         {500, 520, 600, 720}},
        {"beside an entry at the right edge: pushed left",
         {1000, 100},
         {900, 100, 1000, 120},
         false,
         {924, 100, 1024, 300}},
        {"below a bar item", {50, 20}, {50, 0, 90, 20}, true, {50, 20, 150, 220}},
        {"above a bar item near the bottom", {50, 700}, {50, 680, 90, 700}, true, {50, 480, 150, 680}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlacePopup(c.at, c.from, c.fromBar, size, monitor), c.expected) << c.what;
    // Too high to flip above the item either: kept at the monitor's top,
    // also on a monitor that does not start at 0.
    EXPECT_EQ(PlacePopup({50, 150}, {50, 130, 90, 150}, true, TSize{100, 700}, monitor),
              (TRect{50, 0, 150, 700}));
    // On the second monitor, below the item would reach 1700, past 1536, and above it would start
    // at 280, over the top. The top is therefore clamped to 768.
    const TRect second{0, 768, 1024, 1536};
    EXPECT_EQ(PlacePopup({50, 1000}, {50, 980, 90, 1000}, true, TSize{100, 700}, second).top, 768);
}

// A bare container that only records the items handed to it through the registered insert
// function.
class TBaseContainer : public TComponent {
    TARVEL_CLASS(TBaseContainer, TComponent)

public:
    using TComponent::TComponent;
    // Items passed to insert, in the order they arrived.
    std::vector<TTeItem*> received;
};
// Has no registration of its own, to show that the base class's record is used for it.
class TDerivedContainer : public TBaseContainer {
    TARVEL_CLASS(TDerivedContainer, TBaseContainer)

public:
    using TBaseContainer::TBaseContainer;
};

// Registrations are counted per class. Each Register needs an Unregister, and the list disappears
// only after the last one.
TEST_F(ItemsTest, ContainerClassesCountTheirRegistrations) {
    DoneMenus();  // a registry of its own
    InitMenus();
    // The cast holds because insert is registered only for TBaseContainer, and derived classes
    // reach it through the base record.
    auto insert = [](TComponent* c, TTeItem* item) {
        static_cast<TBaseContainer*>(c)->received.push_back(item);
    };
    auto itemClass = [](TClass& cls) { cls = TTeItem::StaticClass(); };
    RegisterContainerClass(TBaseContainer::StaticClass(), insert, itemClass);
    RegisterContainerClass(TBaseContainer::StaticClass(), insert, itemClass);
    EXPECT_EQ(ContainerClassUseCount(TBaseContainer::StaticClass()), 2);
    EXPECT_EQ(GetItemClass(TBaseContainer::StaticClass()), TTeItem::StaticClass());
    // GetItemClass matches the exact class only. SetParentComponent below still finds the base
    // record for the derived class.
    EXPECT_EQ(GetItemClass(TDerivedContainer::StaticClass()), nullptr);
    // An item streamed into a derived container goes through the base's record.
    TDerivedContainer derived(nullptr);
    TTeItem* a = Add(root_, "A");
    // A streamed item goes to the container's insert function and leaves its tree parent, so A is
    // no longer under root_.
    a->SetParentComponent(&derived);
    EXPECT_EQ(derived.received, std::vector<TTeItem*>{a});
    EXPECT_EQ(a->Parent(), nullptr);
    TTeItem* b = new TTeItem(menu_);
    // An item given an item as its parent component joins that item's tree directly.
    b->SetParentComponent(root_);
    EXPECT_EQ(b->Parent(), root_);
    UnregisterContainerClass(TBaseContainer::StaticClass());
    EXPECT_EQ(ContainerClassUseCount(TBaseContainer::StaticClass()), 1);
    UnregisterContainerClass(TBaseContainer::StaticClass());
    EXPECT_FALSE(ContainerClassListExists());
}

// Menu width, height and font come from the system's non-client metrics. The arrow bitmap is 20
// pixels wide.
TEST_F(ItemsTest, MenuResourcesComeFromTheSystemMetrics) {
    NONCLIENTMETRICSW ncm;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0));
    EXPECT_EQ(MenuItemWidth, ncm.iMenuWidth);
    EXPECT_EQ(MenuItemHeight, ncm.iMenuHeight);
    EXPECT_EQ(MenuFont->Name(), WideToUtf8(ncm.lfMenuFont.lfFaceName));
    ASSERT_TRUE(MenuArrowBitmap);
    EXPECT_EQ(MenuArrowBitmap->Width(), 20);
}

// The arrow is drawn over a lime fill. Every pixel must stay lime or become red, so the arrow's
// background leaves the target unchanged, and more than four red pixels show that the arrow was
// drawn.
TEST_F(ItemsTest, TheArrowTakesTheTextColourOnATransparentGround) {
    TBitmap target;
    target.SetSize(20, 20);
    FillRect(*target.Canvas(), TRect{0, 0, 20, 20}, clLime);
    DrawMenuArrow(*target.Canvas(), 0, 0, clRed);
    int red = 0, other = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const TColor px = target.Canvas()->Pixels(x, y);
            if (px == ColorToRGB(clRed))
                ++red;
            else if (px != ColorToRGB(clLime))
                ++other;
        }
    EXPECT_GT(red, 4);
    EXPECT_EQ(other, 0);
}

}  // namespace
}  // namespace tarvel::testing
