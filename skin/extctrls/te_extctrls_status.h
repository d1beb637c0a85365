/*
 * Declares the status panel item, the collection holding the panels, and the bar that lays them
 * out and paints them. Each panel stores user settings plus four layout results (shown_,
 * currentWidth_, left_, right_) that only the bar's UpdatePanels writes, which is why the bar is a
 * friend of the panel. The collection creates panels through the bar's CreatePanel and reports
 * changes back to the bar. The bar owns the collection for its whole life, and the collection
 * keeps a plain pointer back to the bar.
 */
#pragma once
// TTeStatusBar: a row of panels drawn here, each with a text and an image
// or a hosted control. Panels give up room by ViewPriority and take spare
// room by StretchPriority; a size grip at the right end sizes the form.

#include <cstdint>
#include <functional>

#include "platform/classlib/Collections.h"
#include "platform/classlib/ComCtrls_Bars.h"
#include "platform/classlib/ImageLists.h"
#include "skin/core/te_forms.h"
#include "skin/core/te_theme.h"

namespace tarvel {

class TTeStatusBar;
class TTeStatusPanels;

// Which side of the text the image goes on; this also changes how margins and centring split the
// room.
enum TTeStatusGliphLayout : uint8_t { sglGlyphLeft, sglGlyphRight };
// The class library's panel styles (psText, psOwnerDraw).
using TTeStatusPanelstyle = TStatusPanelStyle;

class TTeStatusPanel : public TCollectionItem {
    TARVEL_CLASS(TTeStatusPanel, TCollectionItem)

public:
    explicit TTeStatusPanel(TCollection* collection);
    ~TTeStatusPanel() override;

    const WideString& Text() const { return text_; }
    void SetText(const WideString& value);
    int Width() const { return width_; }
    // Clamped to 0..MaxWidth.
    void SetWidth(int value);
    int MaxWidth() const { return maxWidth_; }
    void SetMaxWidth(int value);
    int ViewPriority() const { return viewPriority_; }
    void SetViewPriority(int value);
    int StretchPriority() const { return stretchPriority_; }
    void SetStretchPriority(int value);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    TTeStatusGliphLayout Layout() const { return layout_; }
    void SetLayout(TTeStatusGliphLayout value);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int value);
    bool ShowImage() const { return showImage_; }
    void SetShowImage(bool value);
    int Margin() const { return margin_; }
    void SetMargin(int value);
    int Spacing() const { return spacing_; }
    void SetSpacing(int value);
    TTeStatusPanelstyle Style() const { return style_; }
    void SetStyle(TTeStatusPanelstyle value);
    bool Framed() const { return framed_; }
    void SetFramed(bool value);
    TControl* Control() const { return control_; }
    // EInvalidOperation for the bar itself or one of its parents.
    void SetControl(TControl* value);

    // What the layout decided.
    int GetCurrentWidth() const { return std::min(maxWidth_, currentWidth_); }
    bool Shown() const { return shown_; }
    int PlacedLeft() const { return left_; }
    int PlacedRight() const { return right_; }

    void Assign(TPersistent* source) override;
    TTeStatusBar* StatusBar() const;

protected:
    String GetDisplayName() override;

private:
    friend class TTeStatusBar;
    // Changed(false) reports this item only, which repaints; Changed(true), used for size and
    // priority changes, makes the collection relay out.
    void Repaint() { Changed(false); }
    void Relayout() { Changed(true); }
    void UpdateControlBounds();

    WideString text_;
    // The requested width; every setter keeps it within 0..maxWidth_.
    int width_ = 50;
    // Caps both Width and the width reached by stretching.
    int maxWidth_ = 10000;
    // 0 is never shown; 100 is never dropped by the layout.
    int viewPriority_ = 100;
    // 0 never receives spare room.
    int stretchPriority_ = 0;
    TAlignment alignment_ = taLeftJustify;
    TTeStatusGliphLayout layout_ = sglGlyphLeft;
    // -1, or any index outside the image list, shows no image.
    int imageIndex_ = -1;
    bool showImage_ = true;
    // Pixels kept between the panel edge and its content; spacing_ separates the image from the
    // text.
    int margin_ = 2;
    int spacing_ = 4;
    TTeStatusPanelstyle style_ = psText;
    bool framed_ = true;
    // Hosted control, not owned; the bar's Notification clears it when the control is removed.
    TControl* control_ = nullptr;

    // Width plus any stretch; it may exceed maxWidth_, which GetCurrentWidth applies.
    int currentWidth_ = 0;
    bool shown_ = false;
    // In bar client coordinates; right_ equals left_ for hidden panels.
    int left_ = 0;
    int right_ = 0;
};

class TTeStatusPanels : public TCollection {
    TARVEL_CLASS(TTeStatusPanels, TCollection)

public:
    explicit TTeStatusPanels(TTeStatusBar* bar);

    TTeStatusPanel* Add();
    // A new panel at index (appended when index is outside the collection).
    TTeStatusPanel* Insert(int index);
    // Moves panel here at index, or appends it when index is outside; no panel adds a new one.
    TTeStatusPanel* AddItem(TTeStatusPanel* panel, int index);
    TTeStatusPanel* GetItem(int index) const { return static_cast<TTeStatusPanel*>(Items(index)); }
    TTeStatusPanel* FindPanel(TControl* control) const;
    TPersistent* GetOwner() override;
    TTeStatusBar* StatusBar() const { return bar_; }

protected:
    void Update(TCollectionItem* item) override;

private:
    // The bar that owns this collection; it is not owned here.
    TTeStatusBar* bar_;
};

using TPanelNotifyEvent = std::function<void(TTeStatusBar* bar, TTeStatusPanel* panel)>;
using TTeDrawPanelEvent = std::function<void(TTeStatusBar* bar, TTeStatusPanel* panel, const TRect& rect)>;
// Chooses the class of each new panel; a class that is no TTeStatusPanel is ignored.
using TTeCreatePanelClassEvent = std::function<void(TObject* sender, TClass& panelClass)>;

class TTeStatusBar : public TTeControl, public TTeSizeGripHost {
    TARVEL_CLASS(TTeStatusBar, TTeControl)

public:
    explicit TTeStatusBar(TComponent* owner);
    ~TTeStatusBar() override;

    // Owned by the bar; null only after the bar's destructor has released it.
    TTeStatusPanels* Panels() const { return panels_.get(); }
    // Copies from value through Assign instead of replacing the owned collection.
    void SetPanels(TTeStatusPanels* value) { panels_->Assign(value); }
    TCustomImageList* Images() const { return images_; }
    void SetImages(TCustomImageList* value);
    bool SizeGrip() const { return sizeGrip_; }
    void SetSizeGrip(bool value);
    const String& ThemeObject() const { return themeObject_; }
    void SetThemeObject(const String& value);
    TteCustomThemeLink* ThemeLink() const { return themeLink_; }
    void SetThemeLink(TteCustomThemeLink* value);

    // Virtual creation hook; Panels()->Add() also goes through it.
    virtual TTeStatusPanel* CreatePanel();
    virtual TRect GetImageRect(TTeStatusPanel* panel);
    virtual TSize GetImageSize(TTeStatusPanel* panel);
    virtual TSize GetTextSize(TTeStatusPanel* panel);
    virtual TRect GetTextRect(TTeStatusPanel* panel);
    TRect GetGripperRect() override;
    virtual TRect GetPanelClientRect(TTeStatusPanel* panel);
    virtual void DrawPanelImage(TTeStatusPanel* panel, const TRect& rect);
    virtual void DrawPanelText(TTeStatusPanel* panel, const TRect& rect);
    virtual void DrawPanel(TTeStatusPanel* panel, const TRect& rect, bool isLast);
    virtual void PaintGripper();
    virtual void PaintPanel(int index);
    virtual void PaintBackGround();
    // Reads the stored layout, so it is current only after UpdatePanels has run.
    virtual TRect GetPanelRect(int index);
    TRect GetBorderRect() override;
    void PaintBorder() override;
    void PaintBuffer() override;

    // Null outside the panels or for points at or left of the border rect's left edge.
    TTeStatusPanel* GetPanelAt(TPoint p);
    TRect GetPanelsRect();
    bool IsSizeGripVisible() override;
    // Writes each panel's shown state, width and edges, and repositions hosted controls.
    void UpdatePanels();
    bool GetImageVisible(TTeStatusPanel* panel) const;

    TPanelNotifyEvent OnPanelClick;
    TPanelNotifyEvent OnPanelDblClick;
    TTeDrawPanelEvent OnDrawPanel;
    // Runs once for each new panel, before its class is instantiated.
    TTeCreatePanelClassEvent OnCreatePanelClass;

protected:
    static void DeclareMessages(TMessageTable& t);
    void Loaded() override;
    void Notification(TComponent* component, TOperation operation) override;
    void AlignControls(TControl* control, TRect& rect) override;
    void Resize() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DblClick() override;
    virtual void DoPanelClick(TTeStatusPanel* panel);
    virtual void DoPanelDblClick(TTeStatusPanel* panel);
    virtual void DoDrawPanel(TTeStatusPanel* panel, const TRect& rect);

private:
    friend class TTeStatusPanel;
    void SNMThemeMessage(TMessage& m);
    void CMInvalidate(TMessage&) { Invalidate(); }
    void WMNCHitTest(TMessage& m);
    void CMControlChange(TMessage& m);

    bool Themed();
    TteTheme* Theme();
    TCanvas& MeasureCanvas();

    std::unique_ptr<TTeStatusPanels> panels_;
    // The panel under the last left press; a release over the same panel fires OnPanelClick.
    TTeStatusPanel* pressedPanel_ = nullptr;
    TCustomImageList* images_ = nullptr;
    bool sizeGrip_ = true;
    // Name of the theme object; "default" unless changed.
    String themeObject_ = "default";
    TteCustomThemeLink* themeLink_ = nullptr;
    // One-pixel bitmap whose canvas MeasureCanvas uses for measuring text.
    TteBitmap measure_;
};

}  // namespace tarvel
