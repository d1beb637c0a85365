/*
 * Exercises TComponent ownership and its removal notices. An owner frees the components it owns
 * newest first, and each one leaving is reported through Notification with opRemove to the
 * components in its owner's tree and to anything tied to it by FreeNotification. Probe writes each
 * free and each removal it hears into one shared vector, so each test can compare the exact order
 * of events. The file also checks that names are identifiers unique within an owner regardless of
 * case, that TLoadingScope ends a build by calling Loaded on the owner and then its components in
 * creation order, and that design mode spreads to owned components.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classlib/Components.h"

namespace tarvel {
namespace {

// Records its destruction and every notification it receives.
class Probe : public TComponent {
    TARVEL_CLASS(Probe, TComponent)

public:
    // The name is set after the base constructor has already put the Probe into its owner.
    // SetName's uniqueness check therefore runs against the owner's other components, so labels
    // must differ within one owner.
    Probe(TComponent* owner, std::string label, std::vector<std::string>* log)
        : TComponent(owner), log_(log) {
        SetName(label);
    }
    // Frees its components while it is still a Probe, so it hears them go.
    ~Probe() override {
        // Running DestroyComponents here, rather than leaving it to ~TComponent, sends the removal
        // notices of the owned components while Notification still dispatches to Probe's override.
        // That is what puts lines such as "form hears b go" in the log.
        Destroying();
        DestroyComponents();
        // The notices about this Probe's own removal are sent later, by ~TComponent. So in every
        // expected log "free X" comes before every "hears X go" line.
        log_->push_back("free " + Name());
    }

    // A link to another component that must never dangle.
    Probe* link = nullptr;
    void SetLink(Probe* other) {
        link = other;
        // This asks `other` to notify this Probe when it is freed. Across different owners this is
        // the only way the link gets cleared. A null `other` just empties the field.
        if (other) other->FreeNotification(this);
    }

protected:
    void Notification(TComponent* c, TOperation op) override {
        TComponent::Notification(c, op);
        if (op == TOperation::opRemove) {
            // `c` may be half destroyed: only its TComponent part is looked at.
            log_->push_back(Name() + " hears " + c->Name() + " go");
            // Clearing the field on opRemove is what keeps `link` from dangling. The tests check
            // this through `link == nullptr`.
            if (c == link) link = nullptr;
        }
    }
    void Loaded() override {
        // The state is read before the base call, because TComponent::Loaded clears csLoading. A
        // second Loaded call would log " twice?", and no expected log contains that text.
        const bool wasLoading = ComponentState().Contains(csLoading);
        TComponent::Loaded();
        log_->push_back("loaded " + Name() + (wasLoading ? "" : " twice?"));
    }

private:
    // Not owned. In each test it points to a vector declared before the Probes that use it, so the
    // vector outlives them.
    std::vector<std::string>* log_;
};

TEST(ComponentsTest, OwnerFreesItsComponentsLastFirst) {
    std::vector<std::string> log;
    auto* form = new Probe(nullptr, "form", &log);
    auto* a = new Probe(form, "a", &log);
    new Probe(a, "a1", &log);
    new Probe(form, "b", &log);
    // Only directly owned components are counted: a1 belongs to a, so form owns 2.
    EXPECT_EQ(form->ComponentCount(), 2);
    EXPECT_EQ(a->Owner(), form);
    // b, created last, goes first and its removal is heard across the tree. Then a frees a1 before
    // logging its own free.
    delete form;
    // The whole tree hears of each leaving component, last created first.
    EXPECT_EQ(log, (std::vector<std::string>{"free b", "a1 hears b go", "a hears b go", "form hears b go",
                                             "free a1", "a hears a1 go", "free a", "form hears a go",
                                             "free form"}));
}

TEST(ComponentsTest, FreeingAComponentTellsItsOwnerAndSiblings) {
    std::vector<std::string> log;
    Probe form(nullptr, "form", &log);
    auto* list = new Probe(&form, "list", &log);
    auto* link = new Probe(&form, "link", &log);
    link->link = list;  // no free notification asked: the shared owner still tells it
    // list never called FreeNotification, yet link is cleared because list and link share an
    // owner.
    delete list;
    EXPECT_EQ(link->link, nullptr);
    // The count drops from 2 to 1 once list is removed from its owner.
    EXPECT_EQ(form.ComponentCount(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"free list", "link hears list go", "form hears list go"}));
}

TEST(ComponentsTest, FreeNotificationReachesAcrossOwners) {
    std::vector<std::string> log;
    Probe mainForm(nullptr, "main", &log);
    Probe detailForm(nullptr, "detail", &log);
    auto* themeLink = new Probe(&mainForm, "themeLink", &log);
    auto* control = new Probe(&detailForm, "control", &log);
    control->SetLink(themeLink);
    // The flag is set on the component that was asked to notify, here themeLink.
    EXPECT_TRUE(themeLink->ComponentState().Contains(csFreeNotification));

    log.clear();
    // control hears because of the link, and main hears as the owner. detail, control's owner,
    // hears nothing.
    delete themeLink;
    EXPECT_EQ(control->link, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"free themeLink", "control hears themeLink go",
                                             "main hears themeLink go"}));

    // The link is mutual: freeing the holder leaves nothing behind in the other.
    auto* second = new Probe(&mainForm, "second", &log);
    control->SetLink(second);
    // Freeing the holder removes its registration with second. After that, deleting second is
    // reported only to main, its owner.
    delete control;
    log.clear();
    delete second;
    EXPECT_EQ(log, (std::vector<std::string>{"free second", "main hears second go"}));
}

// A component leaving the owner drops the free notification links of its
// former siblings with it, and only those: the other links stay, and each
// still fires when its own component goes.
TEST(ComponentsTest, LeavingTheOwnerDropsOnlyTheLinksToTheOneLeaving) {
    std::vector<std::string> log;
    Probe form(nullptr, "form", &log);
    Probe other(nullptr, "other", &log);
    auto* holder = new Probe(&form, "holder", &log);
    auto* sibling = new Probe(&form, "sibling", &log);
    auto* far = new Probe(&other, "far", &log);
    holder->SetLink(far);
    // This ties holder and sibling together while both are still owned by form.
    holder->FreeNotification(sibling);

    // Moving sibling to another owner drops its link with holder, its former sibling, but leaves
    // holder's link to far in place.
    other.InsertComponent(sibling);
    EXPECT_FALSE(sibling->ComponentState().Contains(csFreeNotification)) << "its only link was dropped";
    EXPECT_TRUE(holder->ComponentState().Contains(csFreeNotification)) << "far is still linked";
    EXPECT_TRUE(far->ComponentState().Contains(csFreeNotification));
    auto* plain = new Probe(&form, "plain", &log);
    // An unrelated component leaving form does not disturb holder's remaining link.
    delete plain;
    EXPECT_TRUE(holder->ComponentState().Contains(csFreeNotification));

    log.clear();
    // sibling now belongs to other, so far hears it as a sibling. holder, no longer linked to it,
    // is not told.
    delete sibling;
    EXPECT_EQ(log,
              (std::vector<std::string>{"free sibling", "far hears sibling go", "other hears sibling go"}))
        << "the holder was not told again";
    log.clear();
    delete far;
    EXPECT_EQ(holder->link, nullptr);
    // far was holder's last link, so the flag clears.
    EXPECT_FALSE(holder->ComponentState().Contains(csFreeNotification)) << "the last link went";
    EXPECT_EQ(log, (std::vector<std::string>{"free far", "holder hears far go", "other hears far go"}));
}

TEST(ComponentsTest, RemovedFreeNotificationIsNotSent) {
    std::vector<std::string> log;
    Probe a(nullptr, "a", &log);
    {
        Probe b(nullptr, "b", &log);
        a.FreeNotification(&b);
        // Undoing the registration clears the flag. a and b have no owner, so when b leaves its
        // scope nobody hears of it.
        a.RemoveFreeNotification(&b);
        EXPECT_FALSE(a.ComponentState().Contains(csFreeNotification));
    }
    EXPECT_EQ(log, (std::vector<std::string>{"free b"}));
}

TEST(ComponentsTest, NamesAreIdentifiersUniqueWithinTheOwner) {
    TComponent form(nullptr);
    auto* button = new TComponent(&form);
    button->SetName("TB_Exit");
    auto* edit = new TComponent(&form);
    edit->SetName("Edit1");
    // The lookup ignores case: "tb_exit" finds the component named TB_Exit.
    EXPECT_EQ(form.FindComponent("tb_exit"), button);
    EXPECT_EQ(form.FindComponent("Edit1"), edit);
    EXPECT_EQ(form.FindComponent("Missing"), nullptr);
    // Only a whole name matches. A prefix, a longer name or the empty string finds nothing.
    EXPECT_EQ(form.FindComponent("Edit"), nullptr) << "a prefix is another name";
    EXPECT_EQ(form.FindComponent("Edit12"), nullptr);
    EXPECT_EQ(form.FindComponent(""), nullptr);

    try {
        // The duplicate check also ignores case, and the error message repeats the name that was
        // requested.
        edit->SetName("TB_EXIT");
        FAIL();
    } catch (const EComponentError& e) {
        EXPECT_EQ(e.Message(), "A component named TB_EXIT already exists");
    }
    // These are rejected: a leading digit, a blank, a dash and a non-ASCII letter.
    const char* bad[] = {"1st", "has blank", "dash-ed", "点"};
    for (const char* name : bad) {
        EXPECT_THROW(edit->SetName(name), EComponentError) << name;
    }
    // A rejected SetName leaves the old name in place.
    EXPECT_EQ(edit->Name(), "Edit1");
    button->SetName("tb_exit");  // a change of case only is the same component
    EXPECT_EQ(button->Name(), "tb_exit");

    // A component with a taken name cannot move into the owner.
    TComponent other(nullptr);
    auto* stray = new TComponent(&other);
    stray->SetName("Edit1");
    // InsertComponent checks names just as SetName does. After the throw, stray stays with its
    // first owner.
    EXPECT_THROW(form.InsertComponent(stray), EComponentError);
    EXPECT_EQ(stray->Owner(), &other);
}

TEST(ComponentsTest, DestroyingIsVisibleToTheOwnedComponents) {
    std::vector<bool> seen;
    class Watcher : public TComponent {
    public:
        Watcher(TComponent* owner, std::vector<bool>* seen) : TComponent(owner), seen_(seen) {}
        // form is a plain TComponent, so it is the base destructor that marks csDestroying on
        // owned components before they are freed.
        ~Watcher() override { seen_->push_back(ComponentState().Contains(csDestroying)); }

    private:
        std::vector<bool>* seen_;
    };
    auto* form = new TComponent(nullptr);
    new Watcher(form, &seen);
    delete form;
    EXPECT_EQ(seen, std::vector<bool>{true});
}

TEST(ComponentsTest, LoadingScopeMarksTheBuildAndCallsLoadedInOrder) {
    std::vector<std::string> log;
    Probe form(nullptr, "form", &log);
    Probe* list = nullptr;
    {
        // Components created while the scope is alive get csLoading and csReading.
        TLoadingScope loading(&form);
        list = new Probe(&form, "list", &log);
        new Probe(&form, "link", &log);
        EXPECT_TRUE(list->ComponentState().Contains(csLoading));
        EXPECT_TRUE(list->ComponentState().Contains(csReading));
        // Finish calls Loaded on form first, then on list and link in the order they were created.
        loading.Finish();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"loaded form", "loaded list", "loaded link"}));
    EXPECT_FALSE(list->ComponentState().Contains(csLoading));
    // The build clears csReading on the owner as well as on its components.
    EXPECT_FALSE(form.ComponentState().Contains(csReading));

    // Created after the build: no loading state, no Loaded call.
    log.clear();
    auto* late = new Probe(&form, "late", &log);
    EXPECT_TRUE(late->ComponentState().Empty());
}

// Frees its sibling when its build ends, as a list that drops an entry might.
class Dropper : public TComponent {
public:
    using TComponent::TComponent;
    TComponent* victim = nullptr;

protected:
    // The base call comes before the delete, so the dropper's own loading state is cleared before
    // the victim goes.
    void Loaded() override {
        TComponent::Loaded();
        delete victim;
    }
};

TEST(ComponentsTest, LoadedMayFreeAComponentNotYetLoaded) {
    std::vector<std::string> log;
    Probe form(nullptr, "form", &log);
    TLoadingScope loading(&form);
    auto* dropper = new Dropper(&form);
    dropper->victim = new Probe(&form, "victim", &log);
    new Probe(&form, "after", &log);
    // victim is freed during dropper's Loaded, before its own turn. Finish skips it and still
    // reaches "after".
    loading.Finish();
    EXPECT_EQ(log, (std::vector<std::string>{"loaded form", "free victim", "after hears victim go",
                                             "form hears victim go", "loaded after"}));
}

// Hands its sibling to another owner when its build ends.
class Mover : public TComponent {
public:
    using TComponent::TComponent;
    TComponent* moved = nullptr;
    TComponent* to = nullptr;

protected:
    void Loaded() override {
        TComponent::Loaded();
        // Moving the component out sends opRemove to its former siblings and its owner, as the
        // expected log shows.
        to->InsertComponent(moved);
    }
};

TEST(ComponentsTest, AComponentMovedOutDuringTheBuildIsNotLoadedByIt) {
    std::vector<std::string> log;
    Probe form(nullptr, "form", &log);
    Probe elsewhere(nullptr, "elsewhere", &log);
    TLoadingScope loading(&form);
    auto* mover = new Mover(&form);
    mover->to = &elsewhere;
    mover->moved = new Probe(&form, "moved", &log);
    new Probe(&form, "after", &log);
    // moved now belongs to elsewhere, so form's Finish never calls Loaded on it. Probe logs no
    // insertions, which is why elsewhere logs nothing.
    loading.Finish();
    EXPECT_EQ(mover->moved->Owner(), &elsewhere);
    EXPECT_EQ(log, (std::vector<std::string>{"loaded form", "after hears moved go", "form hears moved go",
                                             "loaded after"}));
}

class Counter : public TComponent {
    TARVEL_CLASS(Counter, TComponent)

public:
    using TComponent::TComponent;
    int inserted = 0;

protected:
    void Notification(TComponent* c, TOperation op) override {
        TComponent::Notification(c, op);
        // Insert notices reach only the owner, while the new component is still under
        // construction.
        if (op == TOperation::opInsert) {
            ++inserted;
            EXPECT_FALSE(c->Is<Counter>()) << "a component still being made is a plain TComponent";
        }
    }
};

// Only the owner: what it owns does not hear its siblings come.
TEST(ComponentsTest, OwnerHearsOfInsertions) {
    Counter form(nullptr);
    auto* first = new Counter(&form);
    new TComponent(&form);
    // form counts the Counter and the plain TComponent. first, created before the second one,
    // hears nothing of it.
    EXPECT_EQ(form.inserted, 2);
    EXPECT_EQ(first->inserted, 0);
}

TEST(ComponentsTest, AnAbandonedBuildOnlyClearsTheFlags) {
    std::vector<std::string> log;
    Probe form(nullptr, "form", &log);
    Probe* list = nullptr;
    try {
        TLoadingScope loading(&form);
        list = new Probe(&form, "list", &log);
        // The throw skips Finish. The scope's destructor then clears the loading flags without
        // calling Loaded on anything.
        throw Exception("build failed");
    } catch (const Exception&) {
    }
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(list->ComponentState().Contains(csLoading));
    EXPECT_FALSE(form.ComponentState().Contains(csLoading));
}

TEST(ComponentsTest, DesigningSpreadsToOwnedComponents) {
    TComponent form(nullptr);
    auto* early = new TComponent(&form);
    // Turning design mode on reaches the components already owned, and new ones inherit it.
    form.SetDesigning(true);
    auto* late = new TComponent(&form);
    EXPECT_TRUE(early->ComponentState().Contains(csDesigning));
    EXPECT_TRUE(late->ComponentState().Contains(csDesigning));
    // Turning it off clears it again on every owned component.
    form.SetDesigning(false);
    EXPECT_FALSE(late->ComponentState().Contains(csDesigning));
}

}  // namespace
}  // namespace tarvel
