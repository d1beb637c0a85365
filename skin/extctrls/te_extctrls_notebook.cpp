/*
 * Skinned notebook pages. Each page fills itself with the notebook's skinned background, outlines
 * itself with a dashed line at design time, and at run time lets the mouse through to what lies
 * beneath. The notebook starts with a single page named "Default".
 */
#include "skin/extctrls/te_extctrls_notebook.h"

#include "platform/winsys/WinConstants.h"
#include "skin/core/te_theme_api.h"

namespace tarvel {

// ---- TTePage --------------------------------------------------------------------------------

void TTePage::DeclareMessages(TMessageTable& t) {
    t.Add<&TTePage::WMNCHitTest>(WM_NCHITTEST);
    t.Add<&TTePage::WMEraseBkgnd>(WM_ERASEBKGND);
}

TTePage::TTePage(TComponent* owner) : TPage(owner) { ControlStyle.Include(csNoDesignVisible); }

void TTePage::Paint() {
    // Only a page whose parent is a skinned notebook gets the background.
    if (auto* notebook = dynamic_cast<TTeNotebook*>(Parent())) DrawControlBackground(notebook, *Canvas());
    // A see-through page would be lost on a form being designed.
    if (ComponentState().Contains(csDesigning)) {
        TCanvas& c = *Canvas();
        c.Pen()->SetStyle(psDash);
        c.Brush()->SetStyle(bsClear);
        // With the clear brush only the outline is drawn; both styles are set back afterwards.
        c.Rectangle(0, 0, Width(), Height());
        c.Pen()->SetStyle(psSolid);
        c.Brush()->SetStyle(bsSolid);
    }
}

void TTePage::WMNCHitTest(TMessage& m) {
    // At design time the inherited answer lets the page be picked; at run time HTTRANSPARENT sends
    // the mouse to the window beneath.
    if (ComponentState().Contains(csDesigning)) {
        DispatchFrom(inherited::StaticClass(), m);
        return;
    }
    m.Result = HTTRANSPARENT;
}

// ---- TTeNotebook ----------------------------------------------------------------------------

TTeNotebook::TTeNotebook(TComponent* owner) : TNotebook(owner) {
    SetTabStop(false);
    SetColor(clWindow);
    SetParentColor(true);
    // The base made its first page before this notebook could choose the
    // page class.
    Pages()->Clear();
    Pages()->Add("Default");
}

TTePage* TTeNotebook::ActivePageControl() const {
    // A page index of -1 gives null.
    return PageIndex() >= 0 ? static_cast<TTePage*>(Page(PageIndex())) : nullptr;
}

}  // namespace tarvel
