// Converting a class-library menu into skinned items: the tree's shape and
// order, the names handed on, what the items keep, the log, and a name
// clash that stops the conversion where it is.

#include <gtest/gtest.h>

#include "platform/classlib/ActnList.h"
#include "skin/extras/te_menuconvert.h"

namespace tarvel {
namespace {

// Source items are made with form_ as owner, converted ones with skinned_, and root_ is the
// skinned tree the conversion fills.
class MenuConvertTest : public ::testing::Test {
protected:
    // An empty name leaves the item unnamed; each item records its caption on click, so the tests
    // can tell which handler ran.
    TMenuItem* Item(TMenuItem* parent, const char* name, const char* caption) {
        auto* item = new TMenuItem(&form_);
        if (*name) item->SetName(name);
        item->SetCaption(caption);
        item->OnClick = [this, caption](TObject*) { clicked_.push_back(caption); };
        parent->Add(item);
        return item;
    }
    // File (Open, Save) and Help (About): five named items.
    void Build() {
        menu_ = new TMainMenu(&form_);
        TMenuItem* file = Item(menu_->Items(), "File", "&File");
        Item(file, "Open", "&Open");
        Item(file, "Save", "&Save")->SetShortCut(static_cast<TShortCut>('S' | scCtrl));
        TMenuItem* help = Item(menu_->Items(), "Help", "&Help");
        Item(help, "About", "&About")->SetEnabled(false);
    }
    // Writes the tree as names with children in parentheses, separated by spaces, for example
    // "File(Open Save) Help(About)".
    static String Shape(TTeItem* item) {
        String out;
        for (int i = 0; i < item->Count(); ++i) {
            TTeItem* c = item->GetItem(i);
            out += c->Name() + (c->Count() ? "(" + Shape(c) + ")" : String()) +
                   (i + 1 < item->Count() ? String(" ") : String());
        }
        return out;
    }

    TComponent form_{nullptr};
    TComponent skinned_{nullptr};
    TMainMenu* menu_ = nullptr;
    TTeItem* root_ = new TTeItem(&skinned_);
    std::vector<String> clicked_;
};

TEST_F(MenuConvertTest, TheTreeIsRebuiltUnderTheOldNamesAndTheSourcesStepAside) {
    Build();
    TStringList log;
    // The new items take the old names, so each source item must first be renamed with an _old
    // suffix, while the source tree itself stays in place.
    DoConvert(root_, menu_, &skinned_, TTeItem::StaticClass(), &log);

    EXPECT_EQ(Shape(root_), "File(Open Save) Help(About)");
    for (const char* name : {"File", "Open", "Save", "Help", "About"}) {
        EXPECT_NE(form_.FindComponent(String(name) + "_old"), nullptr) << name;
        EXPECT_EQ(form_.FindComponent(name), nullptr) << name;
    }
    TTeItem* save = root_->GetItem(0)->GetItem(1);
    EXPECT_EQ(save->Caption(), u"&Save");
    // The shortcut and the disabled state are carried over to the new items.
    EXPECT_EQ(save->ShortCut, static_cast<TShortCut>('S' | scCtrl));
    EXPECT_FALSE(root_->GetItem(1)->GetItem(0)->Enabled());
    // The new item and the renamed old one run the same handler.
    save->Click();
    menu_->Items()->Items(0)->Items(1)->Click();
    // Clicking the new Save and the renamed old one each record the Save caption, so both run the
    // copied handler.
    EXPECT_EQ(clicked_, (std::vector<String>{"&Save", "&Save"}));

    std::vector<String> lines;
    for (int i = 0; i < log.Count(); ++i) lines.push_back(log.Strings(i));
    // The log must match line by line, with blank lines framing the start and end messages and one
    // line per converted item in tree order.
    EXPECT_EQ(lines, (std::vector<String>{"", "Start menu convetion", "", " Convertion item: File",
                                          " Convertion item: Open", " Convertion item: Save",
                                          " Convertion item: Help", " Convertion item: About",
                                          " Set Images property", "", "Menu convetion complete !"}));
}

TEST_F(MenuConvertTest, ItemsKeepTheirActionAndHelpContextAndTheirOwnCaption) {
    Build();
    auto* action = new TBasicAction(&form_);
    int ran = 0;
    action->OnExecute = [&](TObject*) { ++ran; };
    TMenuItem* open = menu_->Items()->Items(0)->Items(0);
    // The click handler is cleared so the counter counts only runs of the action.
    open->OnClick = nullptr;  // the action's handler stands in
    open->SetAction(action);
    open->HelpContext = 42;
    DoConvert(root_, menu_, &skinned_, TTeItem::StaticClass(), nullptr);

    TTeItem* item = root_->GetItem(0)->GetItem(0);
    EXPECT_EQ(item->Action(), action);
    EXPECT_EQ(item->HelpContext, 42);
    EXPECT_EQ(item->Caption(), u"&Open");
    // Only the item that had a help context gets one; its parent keeps 0.
    EXPECT_EQ(root_->GetItem(0)->HelpContext, 0);
    // Both the new item and the old one run the action.
    item->Click();
    open->Click();
    EXPECT_EQ(ran, 2);
    // Freeing the action clears the reference in both the old and the new item.
    delete action;
    EXPECT_EQ(open->Action(), nullptr);
    EXPECT_EQ(item->Action(), nullptr);
}

// With no item class nothing is built, nothing is logged and no source item is renamed.
TEST_F(MenuConvertTest, WithoutAnItemClassNothingChanges) {
    Build();
    TStringList log;
    DoConvert(root_, menu_, &skinned_, nullptr, &log);
    EXPECT_EQ(root_->Count(), 0);
    EXPECT_EQ(log.Count(), 0);
    EXPECT_NE(form_.FindComponent("File"), nullptr);
}

// The unnamed top item and its child convert before the item named Taken clashes with the
// component of that name in skinned_; the exception leaves the converted part in the tree and the
// clashing item out.
TEST_F(MenuConvertTest, UnnamedItemsStayUnnamedAndAClashStopsWhereItIs) {
    menu_ = new TMainMenu(&form_);
    TMenuItem* top = Item(menu_->Items(), "", "Unnamed");
    Item(top, "Inner", "Inner");
    Item(menu_->Items(), "Taken", "Taken");
    auto* taken = new TComponent(&skinned_);
    taken->SetName("Taken");
    EXPECT_THROW(DoConvert(root_, menu_, &skinned_, TTeItem::StaticClass(), nullptr), EComponentError);
    ASSERT_EQ(root_->Count(), 1) << "the clashing item is not put into the tree";
    EXPECT_EQ(root_->GetItem(0)->Name(), "");
    EXPECT_EQ(root_->GetItem(0)->GetItem(0)->Name(), "Inner");
    // An unnamed source item is not renamed, as there is no name to suffix.
    EXPECT_EQ(top->Name(), "");
}

}  // namespace
}  // namespace tarvel
