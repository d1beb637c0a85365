// Hints, labels, panels, buttons, check boxes, splitters, scroll, progress
// and track bars, headers, status bars, edits, group boxes and memos of the
// skin-file theme.

#include <algorithm>
#include <cstdint>

#include "platform/classlib/Application.h"
#include "skin/core/te_theme_draw.h"
#include "skin/core/te_utils.h"
#include "skin/core/te_utils_draw.h"
#include "skin/themes/theme_se3.h"

namespace tarvel {

using namespace se3;
using tedraw::Shrink;

namespace {

// The skin's alignment value is used directly as an index, so its enumerators must run row by row
// from top-left to bottom-right, nine in all, matching the order of this table.
TteTextAlign ThemeTextAlign(TSeTextAlign a) {
    static constexpr TteTextAlign kMap[] = {ktxaTopLeft,    ktxaTopCenter,    ktxaTopRight,
                                            ktxaMiddleLeft, ktxaMiddleCenter, ktxaMiddleRight,
                                            ktxaBottomLeft, ktxaBottomCenter, ktxaBottomRight};
    return kMap[a];
}

// Many button draw states collapse to five skin states: checked is drawn as pressed, and a hot
// state wins over focus or default, so focused-hot and default-hot both show as hot.
TSeState ButtonState(TteButtonDrawState s) {
    switch (s) {
        case kbdsDisabled: return ssDisabled;
        case kbdsPressed:
        case kbdsChecked: return ssPressed;
        case kbdsHot:
        case kbdsFocusedHot:
        case kbdsDefaultHot: return ssHot;
        case kbdsFocused:
        case kbdsDefault: return ssFocused;
        default: return ssNormal;
    }
}

// The object drawn alone into `out` (w x h), each pixel as opaque as the
// drawing left it. Fills through a canvas write colour but no alpha, so the
// object is drawn over black and over white: where both agree the pixel is
// opaque, and how far they differ is how much of the background shows.
bool DrawWithAlpha(TSeSkinObject* object, TSeState state, int w, int h, TteBitmap& out) {
    TteBitmap white;
    try {
        out.SetSize(w, h);
        white.SetSize(w, h);
    } catch (const Exception&) {
        return false;  // too large to hold in memory
    }
    if (!out.DC() || !white.DC()) return false;
    // Opaque black behind one copy and opaque white behind the other; any colour difference
    // between the two copies after drawing can only come from the background showing through.
    out.Clear(0xFF000000);
    white.Clear(0xFFFFFFFF);
    // The same object and state are drawn into both bitmaps over their full bounds, so their
    // pixels line up one to one.
    DrawObject(object, *out.GetCanvas(), out.BoundsRect(), state);
    DrawObject(object, *white.GetCanvas(), white.BoundsRect(), state);
    for (int y = 0; y < h; ++y) {
        uint32_t* row = out.GetScanLine(y);
        const uint32_t* over = white.GetScanLine(y);
        for (int x = 0; x < w; ++x) {
            int spread = 0;
            // The spread is the largest amount by which any of the three colour bytes is brighter
            // over white than over black; the top byte is not compared.
            for (int shift = 0; shift < 24; shift += 8)
                spread = std::max(spread, static_cast<int>((over[x] >> shift) & 0xFF) -
                                              static_cast<int>((row[x] >> shift) & 0xFF));
            // Example: a pixel reading 64 over black and 191 over white has spread 127, so alpha
            // is 128; a negative spread is clamped to 0 and gives a fully opaque pixel.
            const uint32_t alpha = static_cast<uint32_t>(255 - std::clamp(spread, 0, 255));
            uint32_t pixel = alpha << 24;
            // When alpha is zero the loop does not run, so a fully transparent pixel keeps zero
            // colour bytes and no division by zero happens.
            for (int shift = 0; alpha && shift < 24; shift += 8) {
                const uint32_t onBlack = (row[x] >> shift) & 0xFF;
                // Over black the stored byte is colour times coverage, so dividing by alpha
                // recovers the colour: 64 * 255 / 128 gives 127; min keeps rounding from passing
                // 255.
                pixel |= std::min(255u, onBlack * 255 / alpha) << shift;
            }
            row[x] = pixel;
        }
    }
    return true;
}

// Which part of a check object to draw and in which state.
struct TCheckLook {
    const char* Child;  // null: the object itself
    TSeState State;
};

// The draw state packs a group (d / 5: 0 checked, 1 unchecked, 2 mixed) and a step (d % 5: normal,
// hot, pressed, disabled, focused). Example: d = 7 gives group 1, step 2, so the "Unchecked" child
// is drawn pressed.
TCheckLook CheckLook(TteCheckSubclass s, TteCheckDrawState d) {
    static constexpr TSeState kStates[] = {ssNormal, ssHot, ssPressed, ssDisabled};
    const int group = d / 5, step = d % 5;
    if (step == 4) return TCheckLook{nullptr, ssNormal};  // focused: the whole object
    // Radio buttons have no mixed look, so the mixed group draws the whole radio object in its
    // normal state.
    if (group == 2 && s == kcscRadioButton) return TCheckLook{nullptr, ssNormal};
    static constexpr const char* kChildren[] = {"Checked", "Unchecked", "Mixed"};
    return TCheckLook{kChildren[group], kStates[step]};
}

// Only the four spin subclasses are expected here; any other subclass gets the right-pointing
// arrow.
unsigned SpinArrow(TteButtonSubclass s) {
    switch (s) {
        case kbscSpinUp: return DFCS_SCROLLUP;
        case kbscSpinDown: return DFCS_SCROLLDOWN;
        case kbscSpinLeft: return DFCS_SCROLLLEFT;
        default: return DFCS_SCROLLRIGHT;
    }
}

}  // namespace

// ---- Hint, Label, Panel -----------------------------------------------------------------------

bool TTeSkinFile::IsHintDefined(TteHintSubclass, const String&) { return true; }

// The text area is the hint rectangle inset by fixed amounts, whatever margins the skin's hint
// object carries.
TRect TTeSkinFile::HintGetClientRect(TteHintSubclass, TCanvas&, const TteHintInfo& info, const String&) {
    return Shrink(info.Rect, 4, 3);
}

// The skin's hint object wins; without one the hint is filled with the application's hint colour,
// or clInfoBk when no Application exists, and framed in grey.
void TTeSkinFile::HintDraw(TteHintSubclass, TCanvas& c, const TteHintInfo& info, const String&) {
    if (TSeSkinObject* hint = table_[kseHint]) {
        DrawObject(hint, c, info.Rect);
        return;
    }
    FillRect(c, info.Rect, Application ? Application->HintColor : clInfoBk);
    DrawRect(c, info.Rect, TColor(0x808080));
}

bool TTeSkinFile::IsLabelDefined(TteLabelSubclass, const String&) { return true; }

namespace {
// A panel's look: child "Panel" of the named object only, or of the
// table's "Container" for "default".
TSeSkinObject* PanelObject(TSeSkinObject* named, TSeSkinObject* container, const String& obj) {
    return Child(obj == "default" ? container : named, "Panel");
}
}  // namespace

// A named object defines a panel of any subclass; the table's container only stands in for the
// plain panel subclass.
bool TTeSkinFile::IsPanelDefined(TtePanelSubclass s, const String& obj) {
    return Named(obj) || (s == kpscPanel && table_[kseContainer]);
}

TRect TTeSkinFile::PanelGetClientRect(TtePanelSubclass, const TtePanelInfo& info, const String& obj) {
    TSeSkinObject* panel = PanelObject(Named(obj), table_[kseContainer], obj);
    // With no panel child found, the client area is the whole rectangle.
    return panel ? ShrinkByMargins(panel, info.Rect) : info.Rect;
}

void TTeSkinFile::PanelDraw(TtePanelSubclass, TCanvas& c, const TtePanelInfo& info, const String& obj) {
    DrawObject(PanelObject(Named(obj), table_[kseContainer], obj), c, info.Rect);
}

// ---- Button -----------------------------------------------------------------------------------

namespace {
// The table entry that stands in when no object is named. Horizontal spin buttons have an entry
// only when drawing, where they borrow the scroll bar's arrow buttons; for definition and
// transparency checks they count as undefined unless named.
std::optional<TSkinFileEntry> ButtonEntry(TteButtonSubclass s, bool forDrawing) {
    switch (s) {
        case kbscButton: return kseButton;
        case kbscSpinUp:
        case kbscSpinDown: return kseSpinButton;
        case kbscSpinLeft:
        case kbscSpinRight:
            if (forDrawing) return kseScrollBar;
            return std::nullopt;
        default: return std::nullopt;
    }
}
}  // namespace

bool TTeSkinFile::IsButtonDefined(TteButtonSubclass s, const String& obj) {
    if (Named(obj)) return true;
    const std::optional<TSkinFileEntry> entry = ButtonEntry(s, false);
    return entry && table_[*entry];
}

// A button counts as transparent only when its "Face" child exists and is masked; without a face
// it is opaque.
bool TTeSkinFile::IsButtonTransparent(TteButtonSubclass s, const String& obj) {
    TSeSkinObject* object = Named(obj);
    if (!object) {
        const std::optional<TSkinFileEntry> entry = ButtonEntry(s, false);
        object = entry ? table_[*entry] : nullptr;
    }
    TSeSkinObject* face = Child(object, "Face");
    return face && face->GetMasked();
}

void TTeSkinFile::ButtonDraw(TteButtonSubclass s, TCanvas& c, const TteButtonInfo& info, const String& obj) {
    TSeSkinObject* object = Named(obj);
    if (!object) {
        const std::optional<TSkinFileEntry> entry = ButtonEntry(s, true);
        object = entry ? table_[*entry] : nullptr;
    }
    if (!object) return;
    // A "Face" child, when present, is drawn instead of the whole object.
    if (TSeSkinObject* face = Child(object, "Face")) object = face;
    // Horizontal spin buttons draw the scroll bar's (or its face's) left or right button child; if
    // that child is missing nothing is drawn.
    if (s == kbscSpinLeft) object = Child(object, "LeftButton");
    if (s == kbscSpinRight) object = Child(object, "RightButton");
    if (!object) return;
    {
        // The object's bounds are saved and put back when this block ends, so drawing into
        // info.Rect leaves the shared skin object's stored bounds as they were for later calls.
        const TRect old = object->GetBoundsRect();
        Restore putBack([object, old] { object->SetBoundsRect(old); });
        DrawObject(object, c, info.Rect, ButtonState(info.DrawState));
    }
    // The range test relies on the spin subclasses being consecutive from kbscSpinUp to
    // kbscSpinRight; other buttons get no arrow glyph.
    if (s < kbscSpinUp || s > kbscSpinRight) return;
    TRect arrow = info.Rect;
    // A pressed spin button shifts its arrow one pixel right and down.
    if (info.DrawState == kbdsPressed) arrow.Offset(1, 1);
    DrawFrameControlGlyph(c, arrow, DFC_SCROLL, SpinArrow(s), Colors()->GetColor(ktcBorder));
}

// Only named objects change text drawing: the text then spans the whole button rectangle and, for
// text objects, takes the skin's alignment; otherwise the base theme draws it.
void TTeSkinFile::ButtonDrawText(TteButtonSubclass s, TCanvas& c, const TteButtonInfo& info,
                                 const TteTextInfo& text, const String& obj) {
    TSeSkinObject* object = Named(obj);
    if (!object) {
        TteTheme::ButtonDrawText(s, c, info, text, obj);
        return;
    }
    TteTextInfo t = text;
    t.Rect = info.Rect;
    if (auto* textObject = dynamic_cast<TSeTextObject*>(object))
        t.Align = ThemeTextAlign(textObject->GetTextAlign());
    DrawThemeText(c, t);
}

// ---- Check ------------------------------------------------------------------------------------

bool TTeSkinFile::IsCheckDefined(TteCheckSubclass s, const String& obj) {
    return Pick(obj, s == kcscCheckBox ? kseCheckbox : kseRadioButton) != nullptr;
}

bool TTeSkinFile::IsCheckTransparent(TteCheckSubclass, const String&) { return true; }

// The check glyph's size comes from the "Checked" child; without one the base theme's size is
// kept.
TSize TTeSkinFile::CheckGetSize(TteCheckSubclass s, const String& obj) {
    TSize size = TteTheme::CheckGetSize(s, obj);
    if (TSeSkinObject* checked =
            Child(Pick(obj, s == kcscCheckBox ? kseCheckbox : kseRadioButton), "Checked"))
        size = TSize{checked->GetWidth(), checked->GetHeight()};
    return size;
}

void TTeSkinFile::CheckDraw(TteCheckSubclass s, TCanvas& c, const TteCheckInfo& info, const String& obj) {
    TSeSkinObject* object = Pick(obj, s == kcscCheckBox ? kseCheckbox : kseRadioButton);
    if (!object) return;
    const TCheckLook look = CheckLook(s, info.DrawState);
    if (look.Child) object = Child(object, look.Child);
    // The look is drawn centred in the rectangle rather than stretched to fill it.
    DrawCentred(object, c, info.Rect, look.State);
}

// ---- Splitter, Scroll -------------------------------------------------------------------------

bool TTeSkinFile::IsSplitterDefined(TteSplitterSubclass s, const String&) {
    // Only the plain splitter subclass is skinned, and only when the table has a splitter object.
    return s == ksscSplitter && table_[kseSplitter];
}

void TTeSkinFile::SplitterDraw(TteSplitterSubclass, TCanvas& c, const TteSplitterInfo& info, const String&) {
    DrawObject(table_[kseSplitter], c, info.Rect);
}

bool TTeSkinFile::IsScrollDefined(TteScrollSubclass s, const String& obj) {
    return Named(obj) || (s == ksscScrollBar && table_[kseScrollBar]);
}

// Transparency looks only at the table's scroll bar object; a named object does not affect it.
bool TTeSkinFile::IsScrollTransparent(TteScrollSubclass s, const String&) {
    return s == ksscScrollBar && table_[kseScrollBar] && table_[kseScrollBar]->GetMasked();
}

void TTeSkinFile::ScrollDraw(TteScrollSubclass, TCanvas& c, const TteScrollInfo& info, const String& obj) {
    // The named object's "Frame" child is preferred, then the table's scroll box frame.
    TSeSkinObject* frame = Child(Named(obj), "Frame");
    if (!frame) frame = Child(table_[kseScrollBox], "Frame");
    DrawObject(frame, c, info.Rect);
}

void TTeSkinFile::ScrollDrawArea(TteScrollSubclass, TCanvas& c, const TteScrollAreaInfo& info,
                                 const String& obj) {
    // The track area uses "HorzFrame" for horizontal bars and "VertFrame" for every other area
    // class.
    TSeSkinObject* area =
        Child(Pick(obj, kseScrollBar), info.AreaClass == ksacHorizontal ? "HorzFrame" : "VertFrame");
    DrawObject(area, c, info.Rect,
               StandardState(info.DrawState == ksadsDisabled, info.DrawState == ksadsPressed,
                             info.DrawState == ksadsHot));
}

void TTeSkinFile::ScrollDrawButton(TteScrollSubclass, TCanvas& c, const TteScrollButtonInfo& info,
                                   const String& obj) {
    const char* name = nullptr;
    // Each button class maps to a child of the scroll bar; unknown classes draw nothing.
    switch (info.ButtonClass) {
        case ksbcUp: name = "TopButton"; break;
        case ksbcDown: name = "BottomButton"; break;
        case ksbcLeft: name = "LeftButton"; break;
        case ksbcRight: name = "RightButton"; break;
        case ksbcHorzSlider: name = "HorzSlider"; break;
        case ksbcVertSlider: name = "VertSlider"; break;
        default: return;
    }
    TSeSkinObject* button = Child(Pick(obj, kseScrollBar), name);
    if (!button) return;
    const TSeState state = StandardState(info.DrawState == ksbdsDisabled, info.DrawState == ksbdsPressed,
                                         info.DrawState == ksbdsHot);
    // The sum of top and bottom margins is taken in 64 bits so large margins cannot overflow int.
    const int64_t minimum = int64_t{button->GetMarginTop()} + button->GetMarginBottom();
    // Only vertical sliders are squeezed; every other button, and any slider at least as tall as
    // its margins, is drawn straight into its rectangle.
    if (info.ButtonClass != ksbcVertSlider || info.Rect.Height() >= minimum) {
        DrawObject(button, c, info.Rect, state);
        return;
    }
    // A thumb lower than its own margins is drawn at their height and
    // squeezed, so its nine parts never overlap.
    TteBitmap squeezed;
    // Example: margins 6 and 6 give a minimum of 12, so an 8-pixel thumb is drawn 12 pixels tall
    // into the bitmap and then fitted into 8; if the bitmap cannot be made the thumb is skipped.
    if (minimum > INT32_MAX ||
        !DrawWithAlpha(button, state, info.Rect.Width(), static_cast<int>(minimum), squeezed))
        return;
    // Alpha blending lets the background show through where the drawing left pixels transparent.
    squeezed.AlphaBlend = true;
    squeezed.Draw(c, info.Rect);
}

// ---- Progress, Track --------------------------------------------------------------------------

bool TTeSkinFile::IsProgressDefined(TteProgressSubclass s, const String& obj) {
    return Named(obj) || (s == kpscProgressBar && table_[kseProgressBar]);
}

bool TTeSkinFile::IsProgressTransparent(TteProgressSubclass s, const String& obj) {
    // Single progress bars are never transparent; the others follow the masked flag of the bar's
    // "Frame" child.
    if (s == kpscSingleProgressBar) return false;
    TSeSkinObject* frame = Child(Pick(obj, kseProgressBar), "Frame");
    return frame && frame->GetMasked();
}

void TTeSkinFile::ProgressDraw(TteProgressSubclass, TCanvas& c, const TteProgressInfo& info,
                               const String& obj) {
    TSeSkinObject* bar = Pick(obj, kseProgressBar);
    TSeSkinObject* part = nullptr;
    switch (info.Part) {
        // FirstChild takes the first child in the list that exists, so an orientation-specific
        // part falls back to the generic one, and solid fills fall back further to the chunk look.
        case kppBarVert: part = FirstChild(bar, {"FrameVert", "Frame"}); break;
        case kppBarHorz: part = FirstChild(bar, {"FrameHorz", "Frame"}); break;
        case kppChunkVert: part = FirstChild(bar, {"BarVert", "Bar"}); break;
        case kppChunkHorz: part = FirstChild(bar, {"BarHorz", "Bar"}); break;
        case kppSolidVert: part = FirstChild(bar, {"SolidVert", "Solid", "BarVert", "Bar"}); break;
        case kppSolidHorz: part = FirstChild(bar, {"SolidHorz", "Solid", "BarHorz", "Bar"}); break;
    }
    DrawObject(part, c, info.Rect);
}

bool TTeSkinFile::IsTrackDefined(TteTrackSubclass, const String& obj) {
    return Pick(obj, kseTrackBar) != nullptr;
}

bool TTeSkinFile::IsTrackTransparent(TteTrackSubclass, const String&) { return true; }

// Nothing is painted for the track control as a whole; its bar and thumb are drawn by the two
// methods below.
void TTeSkinFile::TrackDraw(TteTrackSubclass, TCanvas&, const TteTrackInfo&, const String&) {}

void TTeSkinFile::TrackBarDraw(TteTrackSubclass, TCanvas& c, const TteTrackBarInfo& info, const String& obj) {
    // The bar uses "TrackVert" or "TrackHorz", falling back to "Track"; only the disabled state
    // changes its look.
    TSeSkinObject* track = FirstChild(Pick(obj, kseTrackBar),
                                      {info.BarClass == ktbcVertical ? "TrackVert" : "TrackHorz", "Track"});
    DrawObject(track, c, info.Rect, info.DrawState == ktrbdsDisabled ? ssDisabled : ssNormal);
}

void TTeSkinFile::TrackDrawThumb(TteTrackSubclass, TCanvas& c, const TteTrackThumbInfo& info,
                                 const String& obj) {
    // Indexed by thumb class, so the classes must run in this order: three vertical, then three
    // horizontal.
    static constexpr const char* kOwn[] = {"ThumbVertBoth", "ThumbVertRight",  "ThumbVertLeft",
                                           "ThumbHorzBoth", "ThumbHorzBottom", "ThumbHorzTop"};
    // The first three thumb classes, up to ktbmVertLeft, are vertical.
    const bool vertical = info.ThumbClass <= ktbmVertLeft;
    TSeSkinObject* thumb = FirstChild(Pick(obj, kseTrackBar),
                                      {kOwn[info.ThumbClass], vertical ? "ThumbVert" : "ThumbHorz", "Thumb"});
    // The thumb draw state is used as an index, so it must follow this order of five states.
    static constexpr TSeState kStates[] = {ssNormal, ssHot, ssPressed, ssFocused, ssDisabled};
    DrawCentred(thumb, c, info.Rect, kStates[info.DrawState]);
}

// ---- Header, Status ---------------------------------------------------------------------------

bool TTeSkinFile::IsHeaderDefined(TteHeaderSubclass s, const String&) {
    return s == khscHeader && table_[kseHeader];
}

// Without a skinned "Frame" child the base theme draws the header background.
void TTeSkinFile::HeaderDraw(TteHeaderSubclass s, TCanvas& c, const TteHeaderInfo& info, const String& obj) {
    if (TSeSkinObject* frame = Child(table_[kseHeader], "Frame"))
        DrawObject(frame, c, info.Rect);
    else
        TteTheme::HeaderDraw(s, c, info, obj);
}

void TTeSkinFile::HeaderDrawSection(TteHeaderSubclass, TCanvas& c, const TteHeaderSectionInfo& info,
                                    const String&) {
    TSeSkinObject* header = table_[kseHeader];
    TSeSkinObject* section = nullptr;
    // First and last sections use their own child when the skin has one, and otherwise share
    // "Section".
    if (info.SectionState == khssFirst) section = Child(header, "SectionFirst");
    if (info.SectionState == khssLast) section = Child(header, "SectionLast");
    if (!section) section = Child(header, "Section");
    TSeState state = ssNormal;
    // A section dragged out of the header looks disabled, one another section is dragged over
    // looks pressed, and the one being dragged looks hot.
    switch (info.DrawState) {
        case khdsDraggedOut:
        case khdsDisabled: state = ssDisabled; break;
        case khdsPressed:
        case khdsUnderDrag: state = ssPressed; break;
        case khdsDragging:
        case khdsHot: state = ssHot; break;
        default: break;
    }
    DrawObject(section, c, info.Rect, state);
}

bool TTeSkinFile::IsStatusDefined(TteStatusSubclass s, const String&) {
    return s == ksscStatusBar && table_[kseStatusBar];
}

void TTeSkinFile::StatusDraw(TteStatusSubclass, TCanvas& c, const TteStatusInfo& info, const String&) {
    DrawObject(Child(table_[kseStatusBar], "Frame"), c, info.Rect);
}

void TTeSkinFile::StatusDrawPanel(TteStatusSubclass, TCanvas& c, const TteStatusPanelInfo& info,
                                  const String&) {
    TSeSkinObject* bar = table_[kseStatusBar];
    TRect r = info.Rect;
    // The panel is stretched 7 pixels to the right.
    if (info.PanelClass == kspcGripperPanel) r.right += 7;  // the panel runs under the gripper
    // The gripper class draws "Gripper"; every other panel class draws "Panel".
    DrawObject(Child(bar, info.PanelClass == kspcGripper ? "Gripper" : "Panel"), c, r, ssNormal);
}

void TTeSkinFile::StatusDrawText(TteStatusSubclass s, TCanvas& c, const TteStatusPanelInfo& info,
                                 const TteTextInfo& text, const String& obj) {
    // "default" reads margins from the table's status bar, any other name from the named object.
    TSeSkinObject* panel = Child(obj == "default" ? table_[kseStatusBar] : Named(obj), "Panel");
    TteTextInfo t = text;
    // Only left, right and top text margins are applied; the bottom edge of the text rectangle
    // stays.
    if (panel) {
        t.Rect.left += panel->GetTextMarginLeft();
        t.Rect.right -= panel->GetTextMarginRight();
        t.Rect.top += panel->GetTextMarginTop();
    }
    TteTheme::StatusDrawText(s, c, info, t, obj);
}

// ---- Edit, Group, Memo ------------------------------------------------------------------------

bool TTeSkinFile::IsEditDefined(TteEditSubclass s, const String&) {
    // Plain edits need the table's edit object; both combo box layouts need its combo box object;
    // other subclasses are not skinned.
    switch (s) {
        case kescEdit: return table_[kseEdit] != nullptr;
        case kescComboBoxLeft:
        case kescComboBoxRight: return table_[kseComboBox] != nullptr;
        default: return false;
    }
}

// A fixed inset of 4, whatever the skin's edit frame looks like.
TRect TTeSkinFile::EditGetClientRect(TteEditSubclass, TCanvas&, const TteEditInfo& info, const String&) {
    return Shrink(info.Rect, 4, 4);
}

void TTeSkinFile::EditDraw(TteEditSubclass, TCanvas& c, const TteEditInfo& info, const String&) {
    // Selected text is filled with the theme's selection colour and gets no frame.
    if (info.DrawState == kedsSelection) {
        FillRect(c, info.Rect, Colors()->GetColor(ktcEditSelection));
        return;
    }
    const TSeState state = info.DrawState == kedsDisabled ? ssDisabled
                           : info.DrawState == kedsHot    ? ssHot
                                                          : ssNormal;
    DrawObject(Child(table_[kseEdit], "Frame"), c, info.Rect, state);
}

void TTeSkinFile::EditDrawButton(TteEditSubclass, TCanvas& c, const TteEditButtonInfo& info, const String&) {
    // Up-down buttons are left undrawn here.
    if (info.ButtonClass == kebcUpDown) return;
    // A drop-down button uses the combo box's "Button" child; any other button uses the edit's.
    TSeSkinObject* button = Child(table_[info.ButtonClass == kebcDropDown ? kseComboBox : kseEdit], "Button");
    DrawObject(button, c, info.Rect,
               StandardState(info.DrawState == kebdsDisabled, info.DrawState == kebdsPressed,
                             info.DrawState == kebdsHot));
}

bool TTeSkinFile::IsGroupDefined(TteGroupSubclass s, const String&) {
    return s == kgscGroupBox && table_[kseGroupBox];
}

// A group box is transparent only when its "Frame" child exists and is masked.
bool TTeSkinFile::IsGroupTransparent(TteGroupSubclass, const String&) {
    TSeSkinObject* frame = Child(table_[kseGroupBox], "Frame");
    return frame && frame->GetMasked();
}

void TTeSkinFile::GroupDraw(TteGroupSubclass, TCanvas& c, const TteGroupInfo& info, const String&) {
    TSeSkinObject* frame = Child(table_[kseGroupBox], "Frame");
    // Without a "Frame" child the group box object itself is drawn.
    if (!frame) frame = table_[kseGroupBox];
    if (!frame) return;
    const TSeState state = info.DrawState == kgdsDisabled ? ssDisabled : ssNormal;
    // Created before the frame is drawn and alive until the method returns, so it spans the frame
    // draw over the caption rectangle info.TextRect.
    const TKeptPixels caption(c, info.TextRect);
    DrawObject(frame, c, info.Rect, state);
}

// Memos are skinned with the edit's table object, and only for the plain memo subclass.
bool TTeSkinFile::IsMemoDefined(TteMemoSubclass s, const String&) { return s == kmscMemo && table_[kseEdit]; }

TRect TTeSkinFile::MemoGetClientRect(TteMemoSubclass, TCanvas&, const TteMemoInfo& info, const String&) {
    return Shrink(info.Rect, 4, 4);
}

void TTeSkinFile::MemoDraw(TteMemoSubclass, TCanvas& c, const TteMemoInfo& info, const String&) {
    // Memos share the edit's frame but, unlike edits, have no hot look: only disabled differs from
    // normal.
    DrawObject(Child(table_[kseEdit], "Frame"), c, info.Rect,
               info.DrawState == kmdsDisabled ? ssDisabled : ssNormal);
}

}  // namespace tarvel
