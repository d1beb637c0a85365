// TNotebook and its pages.

#include "platform/classlib/ExtCtrls_Notebook.h"

#include <algorithm>
#include <utility>

#include "platform/classlib/Forms.h"

namespace tarvel {

// ---- TPage ----------------------------------------------------------------------------------

TPage::TPage(TComponent* owner) : TCustomControl(owner) {
    // Pages start hidden and fill the notebook; ShowActivePage shows one at a time.
    ControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csDoubleClicks};
    SetVisible(false);
    SetAlign(alClient);
}

TPage::~TPage() {
    // The notebook drops the page from pages_ and fixes pageIndex_. notebook_ is null while the
    // notebook itself is being destroyed.
    if (notebook_) notebook_->PageDestroyed(this);
}

// ---- the Pages list -------------------------------------------------------------------------

class TNotebook::TPageAccess : public TStrings {
public:
    explicit TPageAccess(TNotebook& notebook) : notebook_(notebook) {}

    // A TStrings view that stores nothing itself: each call reads or changes the notebook's pages.
    int Count() const override { return notebook_.PageCount(); }
    String Get(int index) const override { return notebook_.Page(index)->Caption(); }
    TObject* GetObject(int index) const override { return notebook_.Page(index); }
    void Put(int index, const String& s) override { notebook_.Page(index)->SetCaption(s); }
    // Each line's object is its page, so assigning objects is ignored.
    void PutObject(int, TObject*) override {}
    void Insert(int index, const String& s) override {
        // index == Count() appends a page at the end.
        if (index < 0 || index > Count())
            throw EListError("List index out of bounds (" + IntToStr(index) + ")");
        notebook_.InsertPage(index, s);
        notebook_.TellDesigner();
    }
    void Delete(int index) override {
        // Page() throws for a bad index. Deleting the page runs ~TPage, which removes it from
        // pages_.
        delete notebook_.Page(index);
        notebook_.TellDesigner();
    }
    // Deletes from the end, so the indexes of the pages still to delete stay valid.
    void Clear() override {
        while (Count() > 0) delete notebook_.Page(Count() - 1);
    }
    // A page moved to another place changes places with the page there; the
    // pages between keep theirs, and the active page stays active.
    void Move(int from, int to) override { Exchange(from, to); }
    void Exchange(int index1, int index2) override {
        Reorder(index1, index2, [&](std::vector<TPage*>& pages) {
            std::swap(pages[static_cast<size_t>(index1)], pages[static_cast<size_t>(index2)]);
        });
    }

private:
    template <class F>
    void Reorder(int a, int b, F change) {
        // A bad index throws here, before anything changes.
        notebook_.Page(a);  // range checks
        notebook_.Page(b);
        // The active page is remembered by pointer and found again after the change.
        TPage* active = notebook_.pageIndex_ >= 0 ? notebook_.Page(notebook_.pageIndex_) : nullptr;
        auto& pages = notebook_.pages_;
        change(pages);
        if (active)
            notebook_.pageIndex_ =
                static_cast<int>(std::find(pages.begin(), pages.end(), active) - pages.begin());
    }

    TNotebook& notebook_;
};

// ---- TNotebook ------------------------------------------------------------------------------

TNotebook::TNotebook(TComponent* owner)
    : TCustomControl(owner), pagesAccess_(std::make_unique<TPageAccess>(*this)) {
    ControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks};
    SetBounds(0, 0, 150, 150);
    // The notebook has no page yet, so pageIndex_ is -1 and the first page becomes active.
    InsertPage(0, "Default");
}

TNotebook::~TNotebook() {
    // The pages die with the children; they must not call back into a
    // half-destroyed notebook.
    for (TPage* page : pages_) page->notebook_ = nullptr;
    pages_.clear();
}

void TNotebook::TellDesigner() {
    // Only acts at design time, and only when the parent form has a designer.
    if (!ComponentState().Contains(csDesigning)) return;
    TCustomForm* form = GetParentForm(this);
    if (TDesignerHook* designer = form ? form->Designer() : nullptr) designer->Modified();
}

TPage* TNotebook::Page(int index) const {
    if (index < 0 || index >= PageCount())
        throw EListError("List index out of bounds (" + IntToStr(index) + ")");
    return pages_[static_cast<size_t>(index)];
}

void TNotebook::InsertPage(int index, const String& name) {
    TPage* page = CreatePage();
    page->notebook_ = this;
    page->SetCaption(name);
    page->SetParent(this);
    pages_.insert(pages_.begin() + index, page);
    // Inserting at or before the active page shifts its index. Example: active 2, insert at 1
    // gives 3.
    if (pageIndex_ < 0) {
        SetPageIndex(index);
    } else if (index <= pageIndex_) {
        ++pageIndex_;  // the same page stays active
    }
    PageInserted(index);
}

void TNotebook::PageDestroyed(TPage* page) {
    auto it = std::find(pages_.begin(), pages_.end(), page);
    if (it == pages_.end()) return;
    const int index = static_cast<int>(it - pages_.begin());
    pages_.erase(it);
    // Example: pages A, B, C with B active (1). Deleting C changes nothing; deleting A makes the
    // index 0; deleting B makes C active at min(1,1).
    if (index > pageIndex_) return;
    if (index < pageIndex_) {
        --pageIndex_;
        return;
    }
    // The active page went: its place goes to the next page, or the last.
    pageIndex_ = std::min(index, PageCount() - 1);
    ShowActivePage();
    if (OnPageChanged) OnPageChanged(this);
}

void TNotebook::SetPageIndex(int index) {
    // Choosing the current index does nothing, so OnPageChanged fires only on a real change.
    if (index < 0 || index >= PageCount() || index == pageIndex_) return;
    pageIndex_ = index;
    ShowActivePage();
    if (OnPageChanged) OnPageChanged(this);
}

void TNotebook::ShowActivePage() {
    TPage* active = pageIndex_ >= 0 ? pages_[static_cast<size_t>(pageIndex_)] : nullptr;
    TCustomForm* form = GetParentForm(this);
    // The focus on a page that hides goes through the notebook to the first
    // control of the page shown; a notebook that cannot hold it gives it to
    // the form.
    if (TWinControl* focused = form ? form->ActiveControl() : nullptr;
        focused && focused != this && ContainsControl(focused)) {
        if (CanFocus()) {
            form->SetActiveControl(this);
        } else {
            form->SetActiveControl(nullptr);
            if (form->HandleAllocated()) ::tarvel::SetFocus(form->Handle());
        }
    }
    // The new page is brought to front and shown before the other pages are hidden.
    if (active) {
        active->BringToFront();
        active->SetVisible(true);
    }
    for (TPage* page : pages_)
        if (page != active) page->SetVisible(false);
    // Only when the focus was moved to the notebook is it passed on into the page now shown.
    if (active && form && form->ActiveControl() == this) active->SelectNext(nullptr, true, true);
}

String TNotebook::ActivePage() const { return pageIndex_ >= 0 ? Page(pageIndex_)->Caption() : String(); }

// An unknown name gives IndexOf -1, which SetPageIndex ignores.
void TNotebook::SetActivePage(const String& name) { SetPageIndex(pagesAccess_->IndexOf(name)); }

}  // namespace tarvel
