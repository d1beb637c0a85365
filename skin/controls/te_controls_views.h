#pragma once
// The class library's tree view and list view with a skinned frame, the
// theme's colours, skinned scroll bars and, for the list view, a column
// header painted by us: its window procedure is taken over so the native
// look never shows.

#include <memory>

#include "platform/classlib/ComCtrls_ListView.h"
#include "platform/classlib/ComCtrls_TreeView.h"
#include "skin/controls/te_controls_subscroll.h"

namespace tarvel {

// Posted by a list view to itself after a size change: the last column is
// fitted once the new size is in place.
constexpr UINT LM_AUTOSIZECOLUMNS = 0x48F;

// The design both tree views share; `published` picks the published
// control's ways where the two differ.
class TTeTreeViewBase : public TTeWrapped<TTreeView> {
    TARVEL_CLASS(TTeTreeViewBase, TTeWrapped<TTreeView>)

public:
    void PaintBuffer(TCanvas& canvas, const TRect& rect) override;
    void PaintBorder(TCanvas& canvas, const TRect& rect) override;

protected:
    TTeTreeViewBase(TComponent* owner, bool published);
    static void DeclareMessages(TMessageTable& t);
    void ThemeLinkChanged() override;

private:
    void WMNCPaint(TMessage& m);
    void WMEraseBkgnd(TMessage& m) { EraseWith(m, Inflated()); }
    void SNMThemeMessage(TMessage& m);
    void SNMLinkChanged(TMessage& m);
    // The skin may give the tree's object a place of its own.
    void ApplyThemeBounds();

    const bool published_;
};

class TTeTreeView : public TTeTreeViewBase {
    TARVEL_CLASS(TTeTreeView, TTeTreeViewBase)

public:
    explicit TTeTreeView(TComponent* owner) : TTeTreeViewBase(owner, true) {}
};

// The base of the views built on the tree: a plain frame that keeps its
// place whatever the skin says.
class TTeCustomTreeView : public TTeTreeViewBase {
    TARVEL_CLASS(TTeCustomTreeView, TTeTreeViewBase)

public:
    explicit TTeCustomTreeView(TComponent* owner) : TTeTreeViewBase(owner, false) {}
};

using TOnEraseBkgnd = std::function<void(TObject* sender, TCanvas& canvas)>;

// The design both list views share; `published` picks the published
// control's ways where the two differ.
class TTeListViewBase : public TTeWrapped<TListView> {
    TARVEL_CLASS(TTeListViewBase, TTeWrapped<TListView>)

public:
    ~TTeListViewBase() override;

    void PaintBuffer(TCanvas& canvas, const TRect& rect) override;
    void PaintBorder(TCanvas& canvas, const TRect& rect) override;

    // The rectangle of header section `index`, or, when the user may drag
    // the columns about, of the section shown at display place `index`.
    TRect GetHeaderSectionRect(int index);
    bool HeaderHooked() const { return headerProc_ != nullptr; }
    int PressedSection() const { return pressedSection_; }

protected:
    TTeListViewBase(TComponent* owner, bool published);
    static void DeclareMessages(TMessageTable& t);
    // One header section; index -1 with `trailing` is the empty area right
    // of the last section.
    virtual void DrawHeaderSection(TCanvas& canvas, const TRect& rect, int index, const WideString& text,
                                   bool pressed, bool hot, bool trailing);
    virtual void HeaderWndProc(TMessage& message);
    void CreateHandleDone() override;
    void ThemeLinkChanged() override;
    void ThemeObjectChanged() override;
    void Resize() override;
    bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
    void InsertItem(TListItem* item) override;

    // In the report the last column shown reaches the client's right edge;
    // dividers then drag as an outline.
    bool AutoSizeColumn() const { return autoSizeColumn_; }
    void SetAutoSizeColumn(bool value);
    bool DisableEraseBkgnd() const { return disableEraseBkgnd_; }
    void SetDisableEraseBkgnd(bool value) { disableEraseBkgnd_ = value; }
    void AutosizeColumns();

    TOnEraseBkgnd OnEraseBkgnd;
    TNotifyEvent OnColumnResized;

private:
    void WMNCPaint(TMessage& m);
    void WMEraseBkgnd(TMessage& m);
    void WMPaint(TMessage& m);
    void LMAutosizeColumns(TMessage&) { AutosizeColumns(); }
    void SNMThemeMessage(TMessage& m);
    void SNMLinkChanged(TMessage& m);
    void HookHeader();
    void UnhookHeader();
    void PaintHeader(HDC dc);
    void DrawHeaderImage(TCanvas& canvas, const TRect& rect, int index);
    bool HeaderImageShown(int index);

    const bool published_;
    bool autoSizeColumn_ = false;
    bool disableEraseBkgnd_ = false;
    int pressedSection_ = -1;
    int hotSection_ = -1;  // never hot: the header does not track the mouse
    struct THeaderLink;
    std::shared_ptr<THeaderLink> headerLink_;
    HWND header_ = nullptr;
    WNDPROC headerProc_ = nullptr;
};

class TTeListView : public TTeListViewBase {
    TARVEL_CLASS(TTeListView, TTeListViewBase)

public:
    explicit TTeListView(TComponent* owner) : TTeListViewBase(owner, true) {}

    using TTeListViewBase::AutoSizeColumn;
    using TTeListViewBase::AutosizeColumns;
    using TTeListViewBase::DisableEraseBkgnd;
    using TTeListViewBase::OnColumnResized;
    using TTeListViewBase::OnEraseBkgnd;
    using TTeListViewBase::SetAutoSizeColumn;
    using TTeListViewBase::SetDisableEraseBkgnd;
};

// The base of the views built on the list: the header shows each column in
// a middle section with no images, and the columns keep the widths given.
class TTeCustomListView : public TTeListViewBase {
    TARVEL_CLASS(TTeCustomListView, TTeListViewBase)

public:
    explicit TTeCustomListView(TComponent* owner) : TTeListViewBase(owner, false) {}
};

}  // namespace tarvel
