/*
 * Lays out two container controls of the skin. An outlook bar stacks page buttons down its height
 * and opens its one active page between that page's button and the buttons below it. Each button
 * and its page point at each other and register free notifications, so either can be freed first;
 * the bar tracks its active page the same way. A button bar lines up its visible children as
 * squares along its longer side and shows two scroll buttons when they do not fit, each click
 * shifting the items by one. Both bars place children only in AlignControls, which the setters
 * reach through Realign.
 */
#include "skin/controls/te_controls_bars.h"

#include <algorithm>
#include <vector>

#include "skin/core/te_theme_api.h"

namespace tarvel {

namespace {

// Names from a counter: an address may come back after a free.
String UniqueName(const char* prefix) {
    static int counter = 0;
    return String(prefix) + std::to_string(++counter);
}

// Stable, so controls with the same top keep their order among the children; both layouts place
// them in this order.
void SortByTop(std::vector<TControl*>& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const TControl* a, const TControl* b) { return a->Top() < b->Top(); });
}

// Insets every side by `by`; the bars use it to keep `border_` free around their children.
TRect Shrunk(const TRect& r, int by) { return TRect{r.left + by, r.top + by, r.right - by, r.bottom - by}; }

}  // namespace

// ---- outlook bar pages and buttons ----------------------------------------------------------

void TTeOutlookBarButton::DeclareMessages(TMessageTable& t) {
    t.Add<&TTeOutlookBarButton::CMDesignHitTest>(CM_DESIGNHITTEST);
}

TTeOutlookBarButton::TTeOutlookBarButton(TComponent* owner) : TTeSpeedButton(owner) { alwaysHot_ = true; }

TTeOutlookBarButton::~TTeOutlookBarButton() {
    // Clears the page's back link so the page keeps no pointer to this freed button.
    if (page_) page_->SetButton(nullptr);
}

void TTeOutlookBarButton::SetPage(TTeOutlookBarPanel* page) {
    // The registration moves with the link: only the page linked now tells this button when it is
    // freed, and Notification then drops the link.
    if (page_) page_->RemoveFreeNotification(this);
    page_ = page;
    if (page_) page_->FreeNotification(this);
}

// A click in the form designer switches the page; the designer keeps the mouse.
void TTeOutlookBarButton::CMDesignHitTest(TMessage& m) {
    m.Result = 0;
    ClickForDesigner(m);
}

void TTeOutlookBarButton::Notification(TComponent* component, TOperation operation) {
    TTeSpeedButton::Notification(component, operation);
    if (operation == TOperation::opRemove && component == page_) page_ = nullptr;
}

TTeOutlookBarPanel::~TTeOutlookBarPanel() {
    if (button_) button_->SetPage(nullptr);
}

void TTeOutlookBarPanel::SetButton(TTeOutlookBarButton* button) {
    if (button_) button_->RemoveFreeNotification(this);
    button_ = button;
    if (button_) button_->FreeNotification(this);
}

void TTeOutlookBarPanel::Notification(TComponent* component, TOperation operation) {
    TTeTransPanel::Notification(component, operation);
    if (operation == TOperation::opRemove && component == button_) button_ = nullptr;
}

// ---- TTeOutlookBar --------------------------------------------------------------------------

TTeOutlookBar::TTeOutlookBar(TComponent* owner) : TTeControl(owner) {}

void TTeOutlookBar::SetBorderWidth(int value) {
    // An unchanged value skips the relayout.
    if (value == border_) return;
    border_ = value;
    Realign();
}

void TTeOutlookBar::SetButtonHeight(int value) {
    if (value == buttonHeight_) return;
    buttonHeight_ = value;
    Realign();
}

TRect TTeOutlookBar::GetClientRect() { return Shrunk(TTeControl::GetClientRect(), border_); }

void TTeOutlookBar::PaintBuffer() { DrawControlBackground(this, *Canvas()); }

void TTeOutlookBar::SetActiveBar(TTeOutlookBarPanel* page) {
    // A null page, a page of another parent, or the page already active leave the layout as it is.
    if (!page || page->Parent() != this || page == activeBar_) return;
    if (activeBar_) activeBar_->RemoveFreeNotification(this);
    activeBar_ = page;
    activeBar_->FreeNotification(this);
    Realign();
}

TTeOutlookBarPanel* TTeOutlookBar::AddPanel() {
    // Button and page belong to the bar's owner when it has one, else to the bar itself.
    TComponent* owner = Owner() ? Owner() : this;
    auto* button = new TTeOutlookBarButton(owner);
    button->SetParent(this);
    // A top at the bar's height puts the new button below every other once AlignControls sorts by
    // top.
    button->SetTop(Height());
    button->SetName(UniqueName("btn"));
    button->SetCaption(u"");
    button->OnClick = [this](TObject* s) { DoButtonClick(s); };
    auto* page = new TTeOutlookBarPanel(owner);
    page->SetParent(this);
    page->SetTop(Height());
    page->SetName(UniqueName("tp"));
    page->SetCaption("");
    page->SetButton(button);
    button->SetPage(page);
    // The new page becomes active at once, with the free notification moved as SetActiveBar moves
    // it.
    if (activeBar_) activeBar_->RemoveFreeNotification(this);
    activeBar_ = page;
    page->FreeNotification(this);
    Realign();
    return page;
}

void TTeOutlookBar::DoButtonClick(TObject* sender) {
    if (auto* button = dynamic_cast<TTeOutlookBarButton*>(sender)) SetActiveBar(button->Page());
    // Lays out again even when the click changed no page.
    Realign();
}

void TTeOutlookBar::Loaded() {
    TTeControl::Loaded();
    // Click handlers are attached again to every button read from the stream, and each page that
    // names its button gives that button its link back, with the free notification SetPage
    // registers.
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (auto* button = dynamic_cast<TTeOutlookBarButton*>(c))
            button->OnClick = [this](TObject* s) { DoButtonClick(s); };
        if (auto* page = dynamic_cast<TTeOutlookBarPanel*>(c); page && page->Button())
            page->Button()->SetPage(page);
    }
}

void TTeOutlookBar::Notification(TComponent* component, TOperation operation) {
    TTeControl::Notification(component, operation);
    if (operation == TOperation::opRemove && component == activeBar_) activeBar_ = nullptr;
}

void TTeOutlookBar::AlignControls(TControl*, TRect&) {
    TRect r = GetClientRect();
    std::vector<TControl*> list;
    int counter = 0;
    // Pages other than the active one are hidden with no height; the active page stays out of
    // `list` and gets its bounds from its button below. Every other child is stacked.
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (auto* page = dynamic_cast<TTeOutlookBarPanel*>(c)) {
            if (page != activeBar_) {
                page->SetHeight(0);
                page->SetVisible(false);
                continue;
            }
            page->SetVisible(true);
            continue;
        }
        c->SetVisible(true);
        auto* button = dynamic_cast<TTeOutlookBarButton*>(c);
        // `counter` ends as the number of stacked controls from the active page's button on, in
        // child order, the button included; without an active page it goes unused.
        if (button && activeBar_ && button->Page() == activeBar_) counter = 0;
        list.push_back(c);
        ++counter;
    }
    SortByTop(list);
    // Bringing the active page forward first and then each button keeps the buttons above the
    // page.
    if (activeBar_) activeBar_->BringToFront();
    for (TControl* c : list) {
        if (c->Is<TTeOutlookBarButton>()) c->BringToFront();
        c->SetBounds(r.left, r.top, r.Width(), buttonHeight_);
        r.top += buttonHeight_;
        auto* button = dynamic_cast<TTeOutlookBarButton*>(c);
        if (button && activeBar_ && button->Page() == activeBar_) {
            // The page reaches down to leave one button height for each of the `counter - 1`
            // controls after it. Example: height 300, border 2, button height 25, three buttons
            // with the second active: counter is 2, bottom is 300 - 2 - 25 = 273, the page spans
            // 52 to 273, and the third button fills 273 to 298.
            const int bottom = Height() - border_ - (counter - 1) * buttonHeight_;
            activeBar_->SetBounds(r.left, r.top, r.Width(), std::max(0, bottom - r.top));
            r.top = bottom;
        }
    }
}

// ---- TTeButtonBar ---------------------------------------------------------------------------

TTeButtonBarScroll::TTeButtonBarScroll(TComponent* owner) : TTeSpeedButton(owner) { SetFlat(false); }

TTeButtonBar::TTeButtonBar(TComponent* owner) : TTeControl(owner) {
    // Accepts child controls; back_ and forward_ start hidden at 16 by 16, and AlignControls shows
    // them only when the items overflow.
    ControlStyle.Include(csAcceptsControls);
    for (TTeButtonBarScroll** b : {&back_, &forward_}) {
        *b = new TTeButtonBarScroll(this);
        (*b)->SetParent(this);
        (*b)->SetVisible(false);
        (*b)->SetAllowTimer(true);
        (*b)->SetBounds(0, 0, 16, 16);
        (*b)->SetShowCaption(false);
        (*b)->OnClick = [this](TObject* s) { DoScrollClick(s); };
    }
}

void TTeButtonBar::SetBorderWidth(int value) {
    if (value == border_) return;
    border_ = value;
    Realign();
}

TRect TTeButtonBar::GetClientRect() { return Shrunk(TTeControl::GetClientRect(), border_); }

void TTeButtonBar::PaintBuffer() { DrawControlBackground(this, *Canvas()); }

void TTeButtonBar::DoScrollClick(TObject* sender) {
    // Moves by one item either way; AlignControls clamps the offset.
    scrollOffset_ += sender == forward_ ? itemSize_ : -itemSize_;
    Realign();
}

void TTeButtonBar::AlignControls(TControl*, TRect&) {
    if (!back_ || !forward_) return;  // still being built
    TRect r = GetClientRect();
    // Items are squares as wide as the shorter side less both borders; the bar runs horizontal
    // only when wider than tall.
    itemSize_ = std::min(Width(), Height()) - 2 * border_;
    const bool horizontal = Width() > Height();
    back_->SetCaption(horizontal ? kSpeedCaptionLeft : kSpeedCaptionUp);
    forward_->SetCaption(horizontal ? kSpeedCaptionRight : kSpeedCaptionDown);
    std::vector<TControl*> list;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (c->Visible() && !c->Is<TTeButtonBarScroll>()) list.push_back(c);
    }
    const int total = itemSize_ * static_cast<int>(list.size());
    SortByTop(list);
    forward_->BringToFront();
    back_->BringToFront();
    if (horizontal) {
        forward_->SetBounds(Width() - 16, 0, 16, 16);
        back_->SetBounds(0, 0, 16, 16);
    } else {
        forward_->SetBounds(Width() - 16, Height() - 16, 16, 16);
        back_->SetBounds(Width() - 16, 0, 16, 16);
    }
    const int extent = horizontal ? Width() : Height();
    const bool overflow = total > extent;
    back_->SetVisible(overflow);
    forward_->SetVisible(overflow);
    if (overflow) {
        // Example: width 200, height 30, border 2: items are 26, ten of them make 260, beyond 200,
        // and the offset stays within 0 to 260 - 200 + 4 = 64.
        scrollOffset_ = std::min(scrollOffset_, total - extent + 2 * border_);
        scrollOffset_ = std::max(scrollOffset_, 0);
    }
    // The client rectangle shifts back by the offset, so the first items move out of view before
    // the start.
    if (horizontal)
        r.Offset(-scrollOffset_, 0);
    else
        r.Offset(0, -scrollOffset_);
    for (TControl* c : list) {
        if (horizontal) {
            c->SetBounds(r.left, r.top, itemSize_, r.Height());
            r.left += itemSize_;
        } else {
            c->SetBounds(r.left, r.top, r.Width(), itemSize_);
            r.top += itemSize_;
        }
    }
}

}  // namespace tarvel
