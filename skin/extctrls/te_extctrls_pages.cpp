/*
 * Tabs that can stand for pages. With usePages_ set, pages_ holds the sheets in order, and the tab
 * strings are rebuilt from the captions of the visible ones. TabsChanged brings everything back in
 * step: it does not run inside itself, it grows sheets for tab captions no page has, it refills
 * the tabs, and then it settles the active page and tabIndex_. Page and tab indexes map to each
 * other by counting visible pages. A sheet links back through tabControl_, leaves its control when
 * destroyed, and paints the control's border as its own background.
 */
#include "skin/extctrls/te_extctrls_pages.h"

#include <algorithm>
#include <string>

#include "platform/base/Exceptions.h"
#include "platform/classlib/Filer.h"
#include "platform/classlib/Forms.h"
#include "platform/classlib/PropertyTable.h"
#include "skin/core/te_theme_api.h"

namespace tarvel {

// ---- TTeTabControl: pages -------------------------------------------------------------------

int TTeTabControl::PageIndexOf(const TTeTabSheet* sheet) const {
    // The result is -1 when the sheet is not in the list.
    const auto it = std::find(pages_.begin(), pages_.end(), sheet);
    return it == pages_.end() ? -1 : static_cast<int>(it - pages_.begin());
}

TTeTabSheet* TTeTabControl::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? pages_[index] : nullptr;
}

TTeTabSheet* TTeTabControl::GetActivePage() const {
    // The result is null without pages, or when the page kept as active is no longer in the list.
    return usePages_ && activePage_ && PageIndexOf(activePage_) >= 0 ? activePage_ : nullptr;
}

int TTeTabControl::GetActivePageIndex() const { return usePages_ ? PageIndexOf(activePage_) : -1; }

int TTeTabControl::GetPageIndexFromTabIndex(int tabIndex) const {
    // With pages [A, hidden B, C], tab 1 counts A as 0, skips B and counts C as 1, giving page 2.
    if (usePages_ && pages_.empty()) return -1;
    int visible = -1;
    for (int p = 0; p < GetPageCount(); ++p) {
        if (pages_[p]->PageVisible()) ++visible;
        // The PageVisible check keeps a hidden page that follows the match, where the count still
        // equals tabIndex, from being returned.
        if (visible == tabIndex && pages_[p]->PageVisible()) return p;
    }
    return -1;
}

int TTeTabControl::GetTabIndexFromPageIndex(int pageIndex) const {
    if ((usePages_ && pages_.empty()) || pageIndex < 0 || pageIndex >= GetPageCount()) return -1;
    int visible = 0;
    // With pages [A, hidden B, C], page 2 gives tab 1, and hidden page 1 gives tab 0, the tab of
    // the visible page before it; a hidden first page gives -1.
    for (int p = 0; p <= pageIndex; ++p)
        if (pages_[p]->PageVisible()) ++visible;
    return visible - 1;
}

void TTeTabControl::SetUsePages(bool value) {
    if (value == usePages_) return;
    usePages_ = value;
    // While loading only the flag changes.
    if (ComponentState().Contains(csLoading)) return;
    if (value)
        while (ControlCount() > 0) delete Controls(0);
    TabsChanged();
}

void TTeTabControl::InsertPage(int index, TTeTabSheet* sheet) {
    // A null sheet, or one already held, is ignored.
    if (!sheet || PageIndexOf(sheet) >= 0) return;
    // A sheet held by another control leaves that control first.
    if (sheet->tabControl_) sheet->SetTabControl(nullptr);
    // With 3 pages, -5 goes to 0 and 99 goes to 3, the end.
    index = std::clamp(index, 0, GetPageCount());
    pages_.insert(pages_.begin() + index, sheet);
    // The link is set before the rebuild, since a sheet without it has no tab.
    sheet->tabControl_ = this;
    sheet->SetParent(this);
    TabsChanged();
    // When the new visible sheet makes 3 tabs, it is called "New Page 2".
    if (sheet->Text().empty()) sheet->SetText("New Page " + std::to_string(GetTabCount() - 1));
    // A sheet dropped on the control in the designer gets a name of its own
    // on the form: TeTabSheet1, TeTabSheet2, ...
    auto* form = dynamic_cast<TCustomForm*>(Owner());
    if (form && ComponentState().Contains(csDesigning) && sheet->Name().empty()) {
        const String base = sheet->ClassName().substr(1);
        // Numbers are tried from 1 up until the form holds no component of that name.
        int number = 1;
        while (form->FindComponent(base + std::to_string(number))) ++number;
        sheet->SetName(base + std::to_string(number));
    }
    Invalidate();
}

void TTeTabControl::RemovePage(TTeTabSheet* sheet) {
    const int index = PageIndexOf(sheet);
    if (index < 0) return;
    const int tab = sheet->TabIndex();
    // The flag keeps the quiet tab deletion from starting a rebuild midway; the single TabsChanged
    // below does it.
    inTabsChanged_ = true;
    if (tab >= 0 && tab < GetTabCount()) tabs_->DeleteQuietly(tab);
    pages_.erase(pages_.begin() + index);
    inTabsChanged_ = false;
    sheet->tabControl_ = nullptr;
    // The removed active page is hidden and the first visible page left becomes active; with none
    // left, tabIndex_ stays -1.
    if (sheet == activePage_) {
        activePage_ = nullptr;
        sheet->SetVisible(false);
        const auto first =
            std::find_if(pages_.begin(), pages_.end(), [](TTeTabSheet* p) { return p->PageVisible(); });
        tabIndex_ = -1;
        if (first != pages_.end()) SetActivePage(*first);
    }
    // A sheet removed from its own destructor is not deleted again; any other removed sheet is
    // deleted here.
    if (!sheet->destroying_) delete sheet;
    TabsChanged();
    Invalidate();
}

void TTeTabControl::MovePage(TTeTabSheet* sheet, int index) {
    const int current = PageIndexOf(sheet);
    if (current < 0 || index == current) return;
    // An index out of range throws EListError naming the index.
    if (index < 0 || index >= GetPageCount())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    // The two pages trade places: moving A to 2 in [A, B, C] gives [C, B, A].
    std::swap(pages_[current], pages_[index]);
    TabsChanged();
}

void TTeTabControl::SetActivePageIndex(int index) {
    if (TTeTabSheet* page = GetPage(index)) SetActivePage(page);
}

void TTeTabControl::SetActivePage(TTeTabSheet* sheet) {
    if (!sheet || PageIndexOf(sheet) < 0) return;
    // Activating the active page again only shows and raises it; Change does not fire.
    if (sheet == activePage_) {
        sheet->SetVisible(true);
        sheet->BringToFront();
        return;
    }
    // The old page is hidden only while it is still one of the pages.
    if (activePage_ && PageIndexOf(activePage_) >= 0) activePage_->SetVisible(false);
    activePage_ = sheet;
    sheet->SetVisible(true);
    sheet->BringToFront();
    // A sheet without a tab selects none, so no other tab looks selected.
    tabIndex_ = sheet->TabIndex();
    ScrollIntoView();
    InvalidateTabs();
    // Change fires after the new page is shown and its tab is selected and scrolled into view.
    Change();
}

TTeTabSheet* TTeTabControl::GrowPagesFromTabs() {
    TTeTabSheet* grown = nullptr;
    // A caption grows a sheet when the tabs hold it more often than the page captions do: with
    // tabs [A, A] and one page A, the first A grows one and the second then finds two.
    for (int k = 0; k < GetTabCount(); ++k) {
        const String caption = tabs_->Get(k);
        int inTabs = 0, inPages = 0;
        for (int i = 0; i < GetTabCount(); ++i)
            if (tabs_->Get(i) == caption) ++inTabs;
        for (TTeTabSheet* page : pages_)
            if (page->Text() == caption) ++inPages;
        if (inPages >= inTabs) continue;
        // The sheet belongs to the control's owner, or to the control when it has none.
        auto* sheet = new TTeTabSheet(Owner() ? Owner() : this);
        sheet->SetText(caption);
        // This runs inside TabsChanged, so InsertPage's own TabsChanged does nothing here and the
        // caller refills the tabs.
        InsertPage(std::min(k, GetPageCount()), sheet);
        grown = sheet;
    }
    return grown;
}

void TTeTabControl::SyncActivePage(int oldTabIndex, bool rowChanged) {
    const int count = GetTabCount();
    if (TTeTabSheet* active = GetActivePage()) {
        const int tab = active->TabIndex();
        if (tab >= 0) {
            // The user stays on the page whatever comes or goes before it.
            tabIndex_ = tab;
            ScrollIntoView();
            return;
        }
        if (oldTabIndex < 0) return;  // shown without a tab on purpose
        // Without tabs, the active page is hidden and dropped, and Change reports it.
        if (count == 0) {
            active->SetVisible(false);
            activePage_ = nullptr;
            tabIndex_ = -1;
            Change();
            return;
        }
        // The page now at the old tab position becomes active, or the last tab's page when fewer
        // are left: old tab 3 with 2 tabs left takes tab 1.
        SetActivePageIndex(GetPageIndexFromTabIndex(std::min(oldTabIndex, count - 1)));
        return;
    }
    if (count == 0) {
        tabIndex_ = -1;
        return;
    }
    // With no active page the tab index is clamped, and a page is chosen when the tab strings
    // changed or no page is kept.
    tabIndex_ = std::clamp(tabIndex_, 0, count - 1);
    if (rowChanged || !activePage_) SetActivePageIndex(GetPageIndexFromTabIndex(tabIndex_));
}

void TTeTabControl::TabsChanged() {
    // Nothing happens when called inside itself or while the control is destroyed.
    if (inTabsChanged_ || ComponentState().Contains(csDestroying)) return;
    inTabsChanged_ = true;
    try {
        const int oldTabIndex = tabIndex_;
        const bool loading = ComponentState().Contains(csLoading);
        if (!usePages_) {
            const int count = GetTabCount();
            // Without pages tabIndex_ is only clamped: 5 with 3 tabs becomes 2, and no tabs give
            // -1.
            tabIndex_ = count == 0 ? -1 : std::clamp(tabIndex_, 0, count - 1);
        } else {
            // No sheets are grown while loading.
            TTeTabSheet* grown = loading ? nullptr : GrowPagesFromTabs();
            // The old tab strings are compared with the new ones to tell SyncActivePage whether
            // the tabs changed.
            const String before = tabs_->CommaText();
            tabs_->ClearQuietly();
            for (TTeTabSheet* page : pages_)
                if (page->PageVisible()) tabs_->AddQuietly(page->Text());
            if (grown)
                SetActivePage(grown);
            else if (!loading)
                SyncActivePage(oldTabIndex, tabs_->CommaText() != before);
        }
        // While updating_ is set, painting and aligning wait.
        if (!updating_) {
            InvalidateTabs();
            if (usePages_) Realign();
        }
    } catch (...) {
        // The flag is cleared before rethrowing, or every later call would do nothing.
        inTabsChanged_ = false;
        throw;
    }
    inTabsChanged_ = false;
}

// ---- TTeTabSheet ------------------------------------------------------------------------------

void TTeTabSheet::DeclareMessages(TMessageTable& t) {
    t.Add<&TTeTabSheet::CMTextChanged>(CM_TEXTCHANGED);
    t.Add<&TTeTabSheet::CMShowingChanged>(CM_SHOWINGCHANGED);
    t.Add<&TTeTabSheet::WMEraseBkgnd>(WM_ERASEBKGND);
}

TTeTabSheet::TTeTabSheet(TComponent* owner) : TCustomControl(owner) {
    SetAlign(alClient);
    ControlStyle.Include(csAcceptsControls);
    ControlStyle.Include(csNoDesignVisible);
    // A new sheet starts hidden; the control shows the one it makes active.
    TCustomControl::SetVisible(false);
}

TTeTabSheet::~TTeTabSheet() {
    // Set first, so RemovePage does not delete the sheet again and the show and hide events do not
    // fire.
    destroying_ = true;
    if (!tabControl_) return;
    // While the control lives, the sheet is taken out in full, tab included.
    if (!tabControl_->ComponentState().Contains(csDestroying)) {
        tabControl_->RemovePage(this);
        return;
    }
    // The control goes too: it only has to forget this sheet.
    std::erase(tabControl_->pages_, this);
    if (tabControl_->activePage_ == this) tabControl_->activePage_ = nullptr;
}

void TTeTabSheet::SetTabControl(TTeTabControl* control) {
    if (control == tabControl_) return;
    if (TTeTabControl* old = tabControl_) {
        // Out of the old control's list, its tab gone; the sheet itself stays.
        const int index = old->PageIndexOf(this);
        if (index >= 0) {
            if (old->activePage_ == this) old->activePage_ = nullptr;
            old->pages_.erase(old->pages_.begin() + index);
            // tabControl_ is cleared before the rebuild, so this sheet has no tab in it.
            tabControl_ = nullptr;
            old->TabsChanged();
        }
        tabControl_ = nullptr;
        // The sheet comes out hidden from the tabs before AddPage on the new control.
        pageVisible_ = false;
    }
    if (control) control->AddPage(this);
}

void TTeTabSheet::ReadState(TReader& reader) {
    TCustomControl::ReadState(reader);
    // A sheet read into a tab control joins it once its own state is read.
    if (auto* control = dynamic_cast<TTeTabControl*>(reader.Parent())) SetTabControl(control);
}

int TTeTabSheet::PageIndex() const { return tabControl_ ? tabControl_->PageIndexOf(this) : -1; }

void TTeTabSheet::SetPageIndex(int index) {
    // Ignored while loading or without a control.
    if (ComponentState().Contains(csLoading) || !tabControl_) return;
    tabControl_->MovePage(this, index);
}

int TTeTabSheet::TabIndex() const {
    // A hidden or unattached sheet has no tab.
    return tabControl_ && pageVisible_ ? tabControl_->GetTabIndexFromPageIndex(PageIndex()) : -1;
}

void TTeTabSheet::SetPageVisible(bool value) {
    // While loading the flag is only stored, without rebuilding the tabs.
    if (ComponentState().Contains(csLoading)) {
        pageVisible_ = value;
        return;
    }
    if (value == pageVisible_) return;
    pageVisible_ = value;
    // A change rebuilds the tabs, adding or dropping this sheet's tab.
    if (tabControl_) tabControl_->TabsChanged();
}

void TTeTabSheet::SetImageIndex(int value) {
    if (value == imageIndex_) return;
    imageIndex_ = value;
    // The control repaints so the tab shows the new image.
    if (tabControl_) tabControl_->Invalidate();
}

void TTeTabSheet::CMShowingChanged(TMessage& m) {
    DispatchFrom(inherited::StaticClass(), m);
    if (destroying_) return;
    // Show and hide events follow the base handling, and never fire during the sheet's
    // destruction.
    FireShowingChanged(this, [this](bool showing) { showing ? DoShow() : DoHide(); });
}

void TTeTabSheet::DoShow() {
    if (OnShow) OnShow(this);
}

void TTeTabSheet::DoHide() {
    if (OnHide) OnHide(this);
}

void TTeTabSheet::CMTextChanged(TMessage& m) {
    DispatchFrom(inherited::StaticClass(), m);
    if (!tabControl_) return;
    const int tab = TabIndex();
    // The tab's string is changed in place when the sheet has a tab in range.
    if (tab >= 0 && tab < tabControl_->GetTabCount()) tabControl_->Tabs()->Put(tab, Text());
}

void TTeTabSheet::PaintOwnerBackground(HDC dc) {
    if (!Parent() || !tabControl_) return;
    const int saved = SaveDC(dc);
    // The DC may already be moved for a control placed off the sheet's
    // corner (a scrolled panel): the sheet's place goes on top of that.
    TPoint previous;
    GetWindowOrgEx(dc, &previous);
    // With the sheet at (4, 28) and the origin at (0, 0), the origin becomes (4, 28), so the
    // control's border, drawn in the control's coordinates, lands under the sheet.
    SetWindowOrgEx(dc, previous.x + Left(), previous.y + Top(), nullptr);
    TCanvas& canvas = *tabControl_->Canvas();
    // The control's canvas is lent the sheet's DC and gets its own handle back afterwards, on a
    // throw as well.
    const HDC old = canvas.HandleAllocated() ? canvas.Handle() : HDC{};
    canvas.SetHandle(dc);
    try {
        tabControl_->DrawBorder();
    } catch (...) {
        canvas.SetHandle(old);
        SetWindowOrgEx(dc, previous.x, previous.y, nullptr);
        RestoreDC(dc, saved);
        throw;
    }
    canvas.SetHandle(old);
    SetWindowOrgEx(dc, previous.x, previous.y, nullptr);
    RestoreDC(dc, saved);
}

void TTeTabSheet::Paint() {
    // Only the active sheet paints the control's border behind it.
    if (tabControl_ && tabControl_->GetActivePage() == this) PaintOwnerBackground(Canvas()->Handle());
}

// ---- TTePageControl ---------------------------------------------------------------------------

TTePageControl::TTePageControl(TComponent* owner) : TTeTabControl(owner) { SetUsePages(true); }

void RegisterTabSheetProperties() {
    // Caption, PageVisible (default true) and ImageIndex (default -1) of a sheet, and TabIndex
    // (default -1) of the control.
    RegisterPropertyTable(TTeTabSheet::StaticClass(), [](TPropertyTable& t) {
        t.Text<&TTeTabSheet::Text, &TTeTabSheet::SetTextValue>("Caption")
            .Boolean<&TTeTabSheet::PageVisible, &TTeTabSheet::SetPageVisible>("PageVisible", true)
            .Integer<&TTeTabSheet::ImageIndex, &TTeTabSheet::SetImageIndex>("ImageIndex", -1);
    });
    RegisterPropertyTable(TTeTabControl::StaticClass(), [](TPropertyTable& t) {
        t.Integer<&TTeTabControl::TabIndex, &TTeTabControl::SetTabIndex>("TabIndex", -1);
    });
}

void RegisterTabSheetBackground() {
    RegisterDrawControlBackground(TTeTabSheet::StaticClass(), [](TCanvas* canvas, const TteBackground& bg) {
        auto* sheet = dynamic_cast<TTeTabSheet*>(bg.Parent);
        // The result is false when the background's parent is not a sheet; otherwise the sheet's
        // own background painting goes into the canvas's DC.
        if (!sheet) return false;
        sheet->PaintOwnerBackground(canvas->Handle());
        return true;
    });
}

}  // namespace tarvel
