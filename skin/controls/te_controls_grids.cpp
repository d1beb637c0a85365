/*
 * Skins the draw and string grids. TTeGridSkin wraps either grid and takes from the theme its
 * colour and whether the grid still draws its own cells. When the theme defines the grid object,
 * it paints the frame and each cell through the theme; otherwise it falls back to the classic
 * border and the base grid's drawing. Theme messages apply or drop that look and then repaint the
 * wrapped control. TTeFrame paints its control background both when erased and when painted.
 */
#include "skin/controls/te_controls_grids.h"

#include <type_traits>

#include "platform/winsys/PaintApi.h"
#include "platform/winsys/WindowApi.h"
#include "skin/core/te_const.h"
#include "skin/core/te_theme_api.h"
#include "skin/core/te_theme_colors.h"
#include "skin/core/te_theme_manager.h"
#include "skin/core/te_utils_draw.h"

namespace tarvel {

namespace {

// The corner where both native bars meet, painted in the classic look.
constexpr int kGridCorner = 20;

// Disabled outranks focus, and focus outranks selection. A selected cell that is not focused draws
// as focused when goDrawFocusSelected or goRowSelect is set, and as hot otherwise.
TteGridItemDrawState CellDrawState(bool enabled, TGridDrawState state, TGridOptions options) {
    if (!enabled) return kgidsDisabled;
    if (state.Contains(gdFocused)) return kgidsFocused;
    if (state.Contains(gdSelected))
        return options.Contains(goDrawFocusSelected) || options.Contains(goRowSelect) ? kgidsFocused
                                                                                      : kgidsHot;
    return kgidsNormal;
}

}  // namespace

template <class Base>
void TTeGridSkin<Base>::DeclareGridMessages(TMessageTable& t) {
    TTeWrapped<Base>::DeclareWrappedMessages(t);
    t.Add<&TTeGridSkin::WMNCPaint>(WM_NCPAINT);
    t.Add<&TTeGridSkin::WMEraseBkgnd>(WM_ERASEBKGND);
    t.Add<&TTeGridSkin::SNMThemeMessage>(SNM_THEMEMESSAGE);
}

// The grids make their own scroll bars: no factory.
template <class Base>
TTeGridSkin<Base>::TTeGridSkin(TComponent* owner) : TTeWrapped<Base>(owner) {
    this->MakeSubScrollBar(nullptr);
    // At construction the look is taken only when a theme is current and available; Loaded takes
    // it again once the streamed properties are in.
    if (CurrentTheme && IsThemeAvailable(CurrentTheme)) TakeThemeLook(GetThemeLink(this->themeLink_));
}

template <class Base>
void TTeGridSkin<Base>::TakeThemeLook(TteTheme* theme) {
    if (!theme) return;
    this->SetColor(theme->Colors()->GetColor(ktcGrid));
    // A theme that defines the grid's "default" object draws the cells itself, so the base's
    // default drawing is switched off; otherwise the base keeps drawing its cells.
    this->SetDefaultDrawing(!theme->IsGridDefined(kgscGrid, "default"));
}

template <class Base>
void TTeGridSkin<Base>::Loaded() {
    Base::Loaded();
    TteTheme* theme = GetThemeLink(this->themeLink_);
    if (theme && IsThemeAvailable(theme)) TakeThemeLook(theme);
}

template <class Base>
void TTeGridSkin<Base>::WMNCPaint(TMessage& m) {
    // No inherited handling runs: the skin's frame is the whole non-client painting, and Result 0
    // marks the message handled.
    this->PaintFrame();
    m.Result = 0;
}

template <class Base>
void TTeGridSkin<Base>::SNMThemeMessage(TMessage& m) {
    // Theme messages are ignored until the grid has a window.
    if (!this->HandleAllocated()) return;
    switch (m.WParam) {
        case tmChanged:
        case tmApply: TakeThemeLook(GetThemeLink(this->themeLink_)); break;
        case tmReleased:
            this->SetDefaultDrawing(true);
            this->SetColor(clWindow);
            break;
        // A system change only invalidates and returns, skipping the wrapped repaint below.
        case tmSystemChanged: this->Invalidate(); return;
        default: return;
    }
    RepaintWrapped(this);
}

template <class Base>
void TTeGridSkin<Base>::PaintBorder(TCanvas& canvas, const TRect& rect) {
    if (IsObjectDefined(kgscGrid, this->themeObject_, this->themeLink_))
        if (TteTheme* theme = GetThemeLink(this->themeLink_)) {
            theme->GridDraw(kgscGrid, canvas, GridInfo(rect), "default");
            return;
        }
    // The classic border keeps a 20-pixel corner only when both scroll bars are shown.
    PaintClassicWrappedBorder(canvas, rect, this->ScrollBarStyle() == ssBoth ? kGridCorner : 0, false);
}

template <class Base>
void TTeGridSkin<Base>::PaintBuffer(TCanvas& canvas, const TRect& rect) {
    FillRect(canvas, rect, this->Color());
}

template <class Base>
void TTeGridSkin<Base>::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    TteTheme* theme = IsObjectDefined(kgscGrid, this->themeObject_, this->themeLink_)
                          ? GetThemeLink(this->themeLink_)
                          : nullptr;
    if (!theme) {
        // The default drawing has set the cell's font already (keeping a
        // selected cell's highlight text); a handler drawing alone gets the grid's.
        if constexpr (std::is_base_of_v<TStringGrid, Base>)
            if (!this->DefaultDrawing()) this->Canvas()->Font()->Assign(this->Font());
        Base::DrawCell(col, row, rect, state);
        return;
    }
    TCanvas& canvas = *this->Canvas();
    const TteGridItemDrawState drawState = CellDrawState(this->Enabled(), state, this->Options());
    const TteGridItemClass itemClass = state.Contains(gdFixed) ? kgicFixed : kgicNormal;
    // The theme paints the cell's background for its state and for its fixed or normal class
    // before any text.
    theme->GridDrawItem(kgscGrid, canvas, GridItemInfo(rect, drawState, itemClass), this->themeObject_);
    TRect shown = rect;
    if constexpr (std::is_base_of_v<TStringGrid, Base>) {
        // Only a string grid gets text, single line, top-left, inset 2 pixels on each side: a cell
        // {0,0,40,20} puts its text in {2,2,38,18}.
        shown = TRect{rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2};
        theme->GridDrawText(
            kgscGrid, canvas, GridItemInfo(shown, drawState, itemClass),
            TextInfo(shown, Utf8ToWide(this->Cells(col, row)), ktxaTopLeft, {ktxsSingleLine}, ktxoHorizontal),
            this->themeObject_);
    }
    // The user's handler runs last, over the themed drawing. It gets the inset text rectangle for
    // a string grid and the whole cell for a draw grid.
    if (this->OnDrawCell) this->OnDrawCell(this, col, row, shown, state);
}

// The template is built here for these two grids only; any other Base needs its own instantiation.
template class TTeGridSkin<TDrawGrid>;
template class TTeGridSkin<TStringGrid>;

void TTeFrame::DeclareMessages(TMessageTable& t) { t.Add<&TTeFrame::WMEraseBkgnd>(WM_ERASEBKGND); }

void TTeFrame::WMEraseBkgnd(TMessage& m) {
    // The background goes onto the DC that the erase message carries, when it has one; Result 1
    // reports the background erased either way.
    if (HDC dc = DcFromWParam(m.WParam)) DrawControlBackground(this, dc);
    m.Result = 1;
}

void TTeFrame::Paint() { DrawControlBackground(this, *Canvas()); }

}  // namespace tarvel
