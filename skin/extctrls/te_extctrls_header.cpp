/*
 * A header bar made of resizable, clickable, reorderable sections. Each section keeps its own
 * layout settings and reports changes through its collection to the control, which repaints either
 * that section or everything from it rightwards. The collection holds a back pointer to the
 * control and sends additions through CreateSection, where an event may choose the section class.
 * The control lays sections left to right inside the border rect by summing widths on every query.
 * Painting covers the background, each section in its state, the tail, a floating dragged copy and
 * a resize track line. A left press starts one of three interactions: a click, an edge resize
 * (live or with a track line) or a drag reorder. Indices of -1 mark an absent state.
 */
#include "skin/extctrls/te_extctrls_header.h"

#include <algorithm>

#include "platform/classlib/ComCtrls_ListView.h"
#include "platform/winsys/PaintApi.h"
#include "skin/core/te_canvas_state.h"
#include "skin/core/te_const.h"
#include "skin/core/te_theme_api.h"
#include "skin/core/te_utils_draw.h"
#include "skin/core/te_winapi.h"

namespace tarvel {

// ---- TTeHeaderSection ------------------------------------------------------------------------

TTeHeaderSection::TTeHeaderSection(TCollection* collection) : TCollectionItem(collection) {}

TTeHeaderControl* TTeHeaderSection::HeaderControl() const {
    // The section is null-safe: outside a header's section collection there is no control, and
    // control-dependent methods fall back.
    auto* sections = dynamic_cast<TTeHeaderSections*>(Collection());
    return sections ? sections->HeaderControl() : nullptr;
}

String TTeHeaderSection::GetDisplayName() {
    // The display name is the section text, or the collection's default name when the text is
    // empty.
    return text_.empty() ? TCollectionItem::GetDisplayName() : WideToUtf8(text_);
}

void TTeHeaderSection::Changed(bool repaintFollowing) {
    if (TTeHeaderControl* header = HeaderControl()) header->SectionChanged(Index(), repaintFollowing);
}

bool TTeHeaderSection::ImageVisible() const {
    TTeHeaderControl* header = HeaderControl();
    // The image shows only when showImage_ is set, the control has an image list and the index
    // lies inside it.
    return showImage_ && header && header->Images() && imageIndex_ >= 0 &&
           imageIndex_ < header->Images()->Count();
}

int TTeHeaderSection::Width() {
    // An auto-sized width ignores width_ and the limits. Example: image 16, margin 4, spacing 2
    // and text 50 give 16+4+2+50+4 = 76, or 58 without an image.
    if (!autoSize_) return width_;
    TTeHeaderControl* header = HeaderControl();
    if (!header) return width_;
    const int tw = header->GetTextSize(this).cx;
    if (ImageVisible()) return header->GetImageSize(this).cx + margin_ + spacing_ + tw + margin_;
    return tw + 2 * margin_;
}

void TTeHeaderSection::SetWidth(int value) {
    if (value == width_) return;
    // The value is clamped to the maximum, then the minimum, so the minimum wins when min > max.
    // Example: max 100, min 20 turns 150 into 100 and 5 into 20. The early return compares the
    // unclamped value.
    width_ = std::max(std::min(value, maxWidth_), minWidth_);
    if (!autoSize_) Changed(true);
}

void TTeHeaderSection::SetMinWidth(int value) {
    // A negative minimum becomes 0. An auto-sized section still repaints here, since SetWidth
    // repaints only fixed-width ones.
    minWidth_ = std::max(0, value);
    if (width_ < minWidth_) SetWidth(minWidth_);
    if (autoSize_) Changed(true);
}

void TTeHeaderSection::SetMaxWidth(int value) {
    maxWidth_ = value;
    if (width_ > maxWidth_) SetWidth(maxWidth_);
    if (autoSize_) Changed(true);
}

void TTeHeaderSection::SetAutoSize(bool value) {
    if (value == autoSize_) return;
    // Switching auto-size off freezes the width last computed, so the section keeps its size.
    if (!value) width_ = Width();
    autoSize_ = value;
    Changed(true);
}

void TTeHeaderSection::SetText(const WideString& value) {
    text_ = value;
    // Text, image, margin and spacing changes move the following sections only when auto-sizing;
    // otherwise only this section repaints.
    Changed(autoSize_);
}

void TTeHeaderSection::SetAlignment(TAlignment value) {
    alignment_ = value;
    Changed(false);
}

void TTeHeaderSection::SetLayout(TTeHeaderGliphLayout value) {
    layout_ = value;
    Changed(false);
}

void TTeHeaderSection::SetImageIndex(int value) {
    imageIndex_ = value;
    Changed(autoSize_);
}

void TTeHeaderSection::SetShowImage(bool value) {
    showImage_ = value;
    Changed(autoSize_);
}

void TTeHeaderSection::SetMargin(int value) {
    margin_ = value;
    Changed(autoSize_);
}

void TTeHeaderSection::SetSpacing(int value) {
    spacing_ = value;
    Changed(autoSize_);
}

void TTeHeaderSection::SetStyle(TTeHeaderSectionStyle value) {
    style_ = value;
    Changed(false);
}

int TTeHeaderSection::GetLeft() {
    TTeHeaderControl* header = HeaderControl();
    // The left edge comes from the control's layout, or 0 without a control.
    return header ? header->GetSectionRect(Index()).left : 0;
}

void TTeHeaderSection::Assign(TPersistent* source) {
    if (auto* plain = dynamic_cast<THeaderSection*>(source)) {
        // The limits are copied before the width, so the final SetWidth clamps against the copied
        // limits. Auto-size is switched off first so that width change repaints.
        SetAlignment(plain->Alignment());
        SetAllowClick(plain->AllowClick());
        SetAutoSize(false);  // the class library's sections never size themselves
        SetImageIndex(plain->ImageIndex());
        SetMaxWidth(plain->MaxWidth());
        SetMinWidth(plain->MinWidth());
        SetText(Utf8ToWide(plain->Text()));
        SetWidth(plain->Width());
        return;
    }
    auto* other = dynamic_cast<TTeHeaderSection*>(source);
    if (!other) {
        TCollectionItem::Assign(source);
        return;
    }
    // Fields are read directly from the other section; the same order keeps the width last.
    SetAlignment(other->alignment_);
    SetAllowClick(other->allowClick_);
    SetAutoSize(other->autoSize_);
    SetImageIndex(other->imageIndex_);
    SetLayout(other->layout_);
    SetMargin(other->margin_);
    SetMaxWidth(other->maxWidth_);
    SetMinWidth(other->minWidth_);
    SetSpacing(other->spacing_);
    SetStyle(other->style_);
    SetShowImage(other->showImage_);
    SetText(other->text_);
    SetWidth(other->width_);
}

// ---- TTeHeaderSections -----------------------------------------------------------------------

TTeHeaderSections::TTeHeaderSections(TTeHeaderControl* header)
    : TCollection(TTeHeaderSection::StaticClass()), header_(header) {}

// The header is reported as the collection's owner.
TPersistent* TTeHeaderSections::GetOwner() { return header_; }

void TTeHeaderSections::Update(TCollectionItem*) {
    // Any collection update repaints the whole header.
    if (header_) header_->Invalidate();
}

// A copy of a header's sections kept elsewhere grows itself, not the header.
TTeHeaderSection* TTeHeaderSections::Add() {
    // Only the header's own collection creates sections through the control.
    if (header_ && header_->Sections() == this) return header_->CreateSection();
    return static_cast<TTeHeaderSection*>(TCollection::Add());
}

TTeHeaderSection* TTeHeaderSections::Insert(int index) { return AddItem(nullptr, index); }

TTeHeaderSection* TTeHeaderSections::AddItem(TTeHeaderSection* section, int index) {
    // A null argument creates a section; otherwise the given one moves into this collection. It is
    // placed at index only if that index was valid before the addition. Example: with 3 sections
    // index 1 places it second, while -1 or 5 leaves it last.
    const int before = Count();
    if (!section)
        section = Add();
    else if (section->Collection() != this)
        section->SetCollection(this);
    if (index >= 0 && index < before) section->SetIndex(index);
    Changed();
    return section;
}

// ---- TTeHeaderControl ------------------------------------------------------------------------

void TTeHeaderControl::DeclareMessages(TMessageTable& t) {
    // Font and system-colour changes only repaint.
    t.Add<&TTeHeaderControl::CMInvalidate>(CM_FONTCHANGED);
    t.Add<&TTeHeaderControl::CMInvalidate>(CM_SYSCOLORCHANGE);
    // Leaving the control clears hover, resize-area and drop-target state.
    t.Add<&TTeHeaderControl::CMMouseLeaveHeader>(CM_MOUSELEAVE);
    t.Add<&TTeHeaderControl::SNMThemeMessage>(SNM_THEMEMESSAGE);
}

TTeHeaderControl::TTeHeaderControl(TComponent* owner)
    : TTeControl(owner),
      TTeThemeLinked(this, {ktlrSkipSame, ktlrRepaintOnly}),
      sections_(std::make_unique<TTeHeaderSections>(this)) {
    SetBevelSides(TTeBevelSides{kbsLeft, kbsTop, kbsRight, kbsBottom});
    SetBevelInner(kbvSpace);
    SetBevelOuter(kbvSpace);
    SetBevelWidth(0);
    TTeControl::SetBorderWidth(0);
    // The default height is 21 with themes in use and 17 without.
    SetHeight(UseThemes() ? 21 : 17);
    AddThemeNotification(this);
}

TTeHeaderControl::~TTeHeaderControl() {
    RemoveThemeNotification(this);
    // The sections are released in the destructor's body, before the base destructors run.
    sections_.reset();
}

void TTeHeaderControl::Notification(TComponent* component, TOperation operation) {
    TTeControl::Notification(component, operation);
    // A freed image list is forgotten so painting never reaches it.
    if (operation == TOperation::opRemove && component == images_) images_ = nullptr;
    ForgetThemeLink(component, operation);
}

void TTeHeaderControl::SNMThemeMessage(TMessage& m) {
    if (m.WParam == tmChanged || m.WParam == tmApply || m.WParam == tmReleased || m.WParam == tmSystemChanged)
        Invalidate();
}

void TTeHeaderControl::CMMouseLeaveHeader(TMessage& m) {
    DispatchFrom(inherited::StaticClass(), m);
    SetMouseOnSectionIndex(-1);
    SetMouseOnResizeArea(false);
    SetUnderDragSectionIndex(-1);
}

void TTeHeaderControl::SetImages(TCustomImageList* value) {
    // The free notification moves from the old list to the new one, and every section repaints.
    if (images_) images_->RemoveFreeNotification(this);
    images_ = value;
    if (images_) images_->FreeNotification(this);
    RepaintFrom(0);
}

void TTeHeaderControl::SetHotTrack(bool value) {
    hotTrack_ = value;
    Invalidate();
}

TTeHeaderSection* TTeHeaderControl::CreateSection() {
    TClass cls = TTeHeaderSection::StaticClass();
    if (OnCreateSectionClass) OnCreateSectionClass(this, cls);
    // OnCreateSectionClass may swap the class. A null class or one not derived from
    // TTeHeaderSection falls back to the base class. The new section repaints from its index
    // rightwards.
    if (!cls || !cls->InheritsFrom(TTeHeaderSection::StaticClass())) cls = TTeHeaderSection::StaticClass();
    auto* section = cls->Create<TTeHeaderSection>(static_cast<TCollection*>(sections_.get()));
    RepaintFrom(section->Index());
    return section;
}

// ---- state setters ---------------------------------------------------------------------------

void TTeHeaderControl::RepaintRect(const TRect& r) {
    // Before a window handle exists there is nothing to invalidate.
    if (HandleAllocated()) InvalidateRect(r);
}

void TTeHeaderControl::RepaintSection(int index) {
    if (index >= 0 && index < Count()) RepaintRect(GetSectionRect(index));
}

void TTeHeaderControl::RepaintFrom(int index) {
    const TRect b = GetBorderRect();
    // The repaint runs from the section's left edge to the control's right edge. An out-of-range
    // index starts at the border's left, which covers the whole row.
    const int left = index >= 0 && index < Count() ? GetSectionRect(index).left : b.left;
    RepaintRect(TRect{left, b.top, Width(), b.bottom});
}

void TTeHeaderControl::SectionChanged(int index, bool repaintFollowing) {
    if (repaintFollowing)
        RepaintFrom(index);
    else
        RepaintSection(index);
}

// Repaints the section the index named and the one it names now.
void TTeHeaderControl::SetStateIndex(int& field, int value) {
    if (value == field) return;
    const int old = field;
    field = value;
    // RepaintSection ignores out-of-range indices such as -1.
    RepaintSection(old);
    RepaintSection(value);
}

void TTeHeaderControl::SetMouseOnSectionIndex(int value) { SetStateIndex(mouseOnIndex_, value); }

void TTeHeaderControl::SetMouseDownOnSectionIndex(int value) { SetStateIndex(mouseDownIndex_, value); }

void TTeHeaderControl::SetUnderDragSectionIndex(int value) { SetStateIndex(underDragIndex_, value); }

void TTeHeaderControl::SetDraggingSectionIndex(int value) { SetStateIndex(draggingIndex_, value); }

void TTeHeaderControl::SetMouseOnResizeArea(bool value) {
    onResizeArea_ = value;
    // The resize area changes the hovered section's drawn state, through GetMouseOnSectionIndex
    // and GetPressedSection.
    RepaintSection(mouseOnIndex_);
}

// ---- geometry --------------------------------------------------------------------------------

TRect TTeHeaderControl::GetSectionRect(int index) {
    const TRect b = GetBorderRect();
    int left = b.left;
    // Each call sums the widths before index. Example: with widths 50 and 80 and border left 0,
    // index 1 gives {50,…,130}. An out-of-range index gives a zero-width rect.
    for (int i = 0; i < index && i < Count(); ++i) left += Section(i)->Width();
    const int width = index >= 0 && index < Count() ? Section(index)->Width() : 0;
    return TRect{left, b.top, left + width, b.bottom};
}

int TTeHeaderControl::GetSectionIndexAtPoint(int x) {
    const TRect b = GetBorderRect();
    // The result is -1 left of the border and Count() past the last section.
    if (x < b.left) return -1;
    int left = b.left;
    for (int i = 0; i < Count(); ++i) {
        const int right = left + Section(i)->Width();
        if (x >= left && x < right) return i;
        left = right;
    }
    return Count();
}

void TTeHeaderControl::GetPtInSection(TPoint p, int& index, bool& resize) {
    index = -1;
    resize = false;
    const TRect b = GetBorderRect();
    if (p.y < b.top || p.y >= b.bottom || p.x < b.left || Count() == 0) return;
    int left = b.left;
    // Each edge catches from own pixels inside its section to the next section's catch width
    // beyond it, and points past the edge still belong to the left section. Example: width 50 and
    // catch 4 give x 48 as index 0 with resize, x 53 as index 0 with resize, and x 55 as the next
    // section.
    for (int k = 0; k < Count(); ++k) {
        TTeHeaderSection* s = Section(k);
        const int edge = left + s->Width();
        const int own = s->GetResizeCatchAreaWidth();
        const int next = k + 1 < Count() ? Section(k + 1)->GetResizeCatchAreaWidth() : own;
        if (p.x < edge + next) {
            index = k;
            resize = p.x > edge - own;
            return;
        }
        left = edge;
    }
    // Past the last section the index stays -1, with resize true up to 10 pixels beyond its edge.
    resize = p.x <= left + 10;
}

int TTeHeaderControl::GetDropPosition(int x) {
    const int i = GetSectionIndexAtPoint(x);
    if (i + 1 > Count()) return Count();
    if (i == -1) return 0;
    const TRect r = GetSectionRect(i);
    // Example: for a section spanning 50 to 130, x 80 drops before it (position 1) and x 100 after
    // it (position 2).
    return x < r.left + r.Width() / 2 ? i : i + 1;
}

int TTeHeaderControl::GetPressedSection() {
    if (mouseDownIndex_ < 0 || mouseDownIndex_ >= Count()) return -1;
    // A section counts as pressed only while the pointer stays on the section pressed, that
    // section allows clicks, the pointer is not on a resize edge and the section is not being
    // dragged.
    if (!Section(mouseDownIndex_)->AllowClick() || mouseOnIndex_ != mouseDownIndex_ || onResizeArea_ ||
        draggingIndex_ == mouseDownIndex_)
        return -1;
    return mouseDownIndex_;
}

int TTeHeaderControl::GetMouseOnSectionIndex() {
    // Hover is hidden while over a resize edge or during a drag.
    if (onResizeArea_ || draggingIndex_ >= 0) return -1;
    return mouseOnIndex_;
}

TSize TTeHeaderControl::GetImageSize(TTeHeaderSection* section) {
    if (images_ && section->ImageIndex() >= 0 && section->ImageIndex() < images_->Count())
        return TSize{images_->Width(), images_->Height()};
    return TSize{0, 0};
}

TSize TTeHeaderControl::GetTextSize(TTeHeaderSection* section) {
    TCanvas& c = *Canvas();
    c.Font()->Assign(Font());
    int tw = TextWidth(c, section->Text(), DT_NOPREFIX);
    // A fixed-width section clips the text to the room left. Example: width 100, margin 4, image
    // 16 and spacing 2 leave 100-16-2-8 = 74.
    if (!section->AutoSize()) {
        const int room = section->ImageVisible() ? section->Width() - GetImageSize(section).cx -
                                                       section->Spacing() - 2 * section->Margin()
                                                 : section->Width() - 2 * section->Margin();
        tw = std::min(tw, room);
    }
    // The height is measured on a sample with an ascender and a descender, and is 0 for empty
    // text.
    const int th = section->Text().empty() ? 0 : TextHeight(c, u"Pq");
    return TSize{tw, th};
}

TRect TTeHeaderControl::GetImageRect(TTeHeaderSection* section) {
    const TRect r = GetSectionRect(section->Index());
    const int w = r.Width(), h = r.Height();
    const TSize image = GetImageSize(section);
    const int tw = GetTextSize(section).cx, m = section->Margin(), sp = section->Spacing();
    const bool centre = section->Alignment() == taCenter;
    int left = 0;
    // The result is relative to the section. Example: with width 100, image 16, spacing 2, text 40
    // and centred alignment, glyph-left gives (100-58)/2 = 21 and glyph-right gives 100-21-16 =
    // 63.
    if (section->Layout() == hglGlyphLeft)
        left = centre ? (w - (image.cx + sp + tw)) / 2 : m;
    else
        left = centre ? w - (w - (image.cx + sp + tw)) / 2 - image.cx : w - (m + image.cx);
    const int top = (h - image.cy) / 2;
    return TRect{left, top, left + image.cx, top + image.cy};
}

TRect TTeHeaderControl::GetTextRect(TTeHeaderSection* section) {
    const TRect r = GetSectionRect(section->Index());
    const int w = r.Width(), h = r.Height();
    const bool visible = section->ImageVisible();
    const int iw = visible ? GetImageSize(section).cx : 0;
    const TSize text = GetTextSize(section);
    const int tw = text.cx, m = section->Margin(), sp = section->Spacing();
    const bool centre = section->Alignment() == taCenter;
    int left = 0, right = 0;
    if (section->Layout() == hglGlyphLeft) {
        // Example: glyph-left and centred with image 16, spacing 2, text 40 and width 100 give
        // left 16+2+21 = 39 and right 79. Non-centred text spans the whole room, and the drawing
        // flags place it.
        if (centre) {
            left = visible ? iw + sp + (w - (iw + sp + tw)) / 2 : (w - tw) / 2;
            right = left + tw;
        } else {
            left = visible ? m + iw + sp : m;
            right = w - m;
        }
    } else {
        if (centre) {
            left = visible ? (w - (iw + sp + tw)) / 2 : (w - tw) / 2;
            right = left + tw;
        } else {
            left = m;
            right = visible ? w - (m + iw + sp) : w - m;
        }
    }
    const int top = (h - text.cy) / 2;
    return TRect{left, top, right, top + text.cy};
}

// ---- painting --------------------------------------------------------------------------------

bool TTeHeaderControl::Themed() { return Theme() && IsObjectDefined(khscHeader, themeObject_, themeLink_); }

void TTeHeaderControl::PaintBuffer() {
    // The order matters: the dragged copy and the track line come last so they lie on top.
    PaintBackground();
    for (int i = 0; i < Count(); ++i) PaintSection(i);
    PaintTailSection();
    PaintDraggedSection();
    PaintTrackLine();
}

void TTeHeaderControl::PaintBackground() {
    TCanvas& c = *Canvas();
    TCanvasDCState state(c);
    const TRect b = GetBorderRect();
    // With sections present only the frame around the border rect gets the background. The DC
    // state is restored when state goes out of scope.
    if (Count() > 0) ExcludeClipRect(state.DC(), b.left, b.top, b.right, b.bottom);
    const TRect client{0, 0, Width(), Height()};
    if (Themed())
        Theme()->HeaderDraw(khscHeader, c, HeaderInfo(client), "default");
    else
        FillRect(c, client, clBtnFace);
}

void TTeHeaderControl::PaintSection(int index) {
    if (index < 0 || index >= Count()) return;
    TCanvas& c = *Canvas();
    TCanvasDCState state(c);
    const TRect r = GetSectionRect(index);
    IntersectClipRect(state.DC(), r.left, r.top, r.right, r.bottom);
    if (draggingIndex_ >= 0) {
        const TRect d = GetSectionRect(draggingIndex_);
        // The floating copy's area is left out here; PaintDraggedSection draws it afterwards.
        ExcludeClipRect(state.DC(), dragLeft_, d.top, dragLeft_ + d.Width(), d.bottom);
    }
    TteSectionDrawState s = khdsNormal;
    // The first match wins, in this order: pressed, dragged out, hot, under drag.
    if (index == GetPressedSection())
        s = khdsPressed;
    else if (index == draggingIndex_)
        s = khdsDraggedOut;
    else if (index == GetMouseOnSectionIndex())
        s = khdsHot;
    else if (index == underDragIndex_)
        s = khdsUnderDrag;
    DrawSection(Section(index), r, s);
}

void TTeHeaderControl::DrawSection(TTeHeaderSection* section, const TRect& r, TteSectionDrawState state) {
    // Sections narrower than 2 pixels are skipped.
    if (r.Width() < 2) return;
    TCanvas& c = *Canvas();
    TPoint offset{0, 0};
    unsigned flags = DFCS_BUTTONPUSH;
    // These states draw flat, and their content shifts one pixel right and down.
    if (state == khdsPressed || state == khdsDraggedOut || state == khdsUnderDrag) {
        offset = TPoint{1, 1};
        flags |= DFCS_FLAT;
    }
    const int index = section->Index();
    if (Themed()) {
        const TteSectionState position = index == 0             ? khssFirst
                                         : index == Count() - 1 ? khssLast
                                                                : khssMiddle;
        Theme()->HeaderDrawSection(khscHeader, c, HeaderSectionInfo(r, position, state), "default");
    } else if (state == khdsDraggedOut) {
        FillRect(c, r, cl3DDkShadow);
    } else {
        TRect frame = r;
        DrawFrameControl(c.Handle(), &frame, DFC_BUTTON, flags);
    }
    // An owner-draw section gets only the face; the event paints the rest.
    if (section->Style() == hsOwnerDraw) {
        DoDrawSection(this, section, r, state);
        return;
    }
    DrawSectionText(section, r, offset, state);
    if (section->ShowImage()) DrawSectionImage(section, r, offset, state);
}

void TTeHeaderControl::DrawSectionText(TTeHeaderSection* section, const TRect& r, TPoint offset,
                                       TteSectionDrawState state) {
    TCanvas& c = *Canvas();
    TRect t = GetTextRect(section);
    t.Offset(r.left + offset.x, r.top + offset.y);
    t = Intersect(t, r);
    const WideString text = FormatStr(c.Handle(), section->Text(), t.Width());
    // This table is indexed by the alignment's value, in the order left, right, centre.
    static const unsigned kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    const unsigned flags = DrawTextBiDiModeFlags(kAlign[section->Alignment()]);
    if (Themed()) {
        // The state's font is found by offsetting from the normal-text font by the state value.
        // Without one the canvas keeps its font.
        if (TFont* f = Theme()->Fonts()->GetFont(static_cast<TteThemeFont>(
                static_cast<int>(ktfHeaderSectionTextNormal) + static_cast<int>(state))))
            c.Font()->Assign(f);
        Theme()->HeaderDrawText(khscHeader, c, HeaderSectionInfo(t, khssMiddle, state),
                                TextInfo(t, text, flags), "default");
        return;
    }
    c.Font()->Assign(Font());
    // Unthemed text turns blue when pressed or hot with hot tracking on, and light when dragged
    // out.
    if ((state == khdsPressed || state == khdsHot) && hotTrack_)
        c.Font()->SetColor(clBlue);
    else if (state == khdsDraggedOut)
        c.Font()->SetColor(cl3DLight);
    c.Brush()->SetStyle(bsClear);
    DrawText(c, text, t, flags);
}

void TTeHeaderControl::DrawSectionImage(TTeHeaderSection* section, const TRect& r, TPoint offset,
                                        TteSectionDrawState state) {
    if (!section->ImageVisible()) return;
    TCanvas& c = *Canvas();
    TRect i = GetImageRect(section);
    i.Offset(r.left, r.top);
    // A themed glyph is not shifted by the press offset; an unthemed one is.
    if (Themed()) {
        Theme()->HeaderDrawGlyph(khscHeader, c, HeaderSectionInfo(i, khssMiddle, state),
                                 GlyphInfo(i, images_, section->ImageIndex(), kgfaCenter), "default");
        return;
    }
    i.Offset(offset.x, offset.y);
    images_->Draw(&c, i.left, i.top, section->ImageIndex(), true);
}

void TTeHeaderControl::PaintTailSection() {
    if (Count() == 0) return;
    const TRect b = GetBorderRect();
    // The tail runs from the last section's right to the control's width. Without sections, or
    // when it is empty, the background covers it.
    const TRect tail{GetSectionRect(Count() - 1).right, b.top, Width(), b.bottom};
    if (tail.IsEmpty()) return;
    TCanvasDCState state(*Canvas());
    IntersectClipRect(state.DC(), tail.left, tail.top, tail.right, tail.bottom);
    DrawTailSection(tail);
}

void TTeHeaderControl::DrawTailSection(const TRect& rect) {
    TCanvas& c = *Canvas();
    if (Themed()) {
        Theme()->HeaderDrawSection(khscHeader, c, HeaderSectionInfo(rect, khssMiddle, khdsNormal), "default");
        return;
    }
    TRect frame = rect;
    DrawFrameControl(c.Handle(), &frame, DFC_BUTTON, DFCS_BUTTONPUSH);
}

void TTeHeaderControl::PaintDraggedSection() {
    if (draggingIndex_ < 0 || draggingIndex_ >= Count()) return;
    const TRect home = GetSectionRect(draggingIndex_);
    // The copy keeps its home width and top, at the dragged left edge.
    const TRect r{dragLeft_, home.top, dragLeft_ + home.Width(), home.bottom};
    TCanvasDCState state(*Canvas());
    IntersectClipRect(state.DC(), r.left, r.top, r.right, r.bottom);
    DrawSection(Section(draggingIndex_), r, khdsDragging);
}

// ---- events ----------------------------------------------------------------------------------

void TTeHeaderControl::DoSectionClick(TTeHeaderSection* section) {
    if (OnSectionClick) OnSectionClick(this, section);
}

bool TTeHeaderControl::DoSectionDrag(TTeHeaderSection* from, TTeHeaderSection* to) {
    bool allow = true;
    // OnSectionDrag vetoes by clearing allow.
    if (OnSectionDrag) OnSectionDrag(this, from, to, allow);
    return allow;
}

void TTeHeaderControl::DoSectionEndDrag() {
    if (OnSectionEndDrag) OnSectionEndDrag(this);
}

void TTeHeaderControl::DoSectionResize(TTeHeaderSection* section) {
    if (OnSectionResize) OnSectionResize(this, section);
}

void TTeHeaderControl::DoSectionTrack(TTeHeaderSection* section, int width, TSectionTrackState state) {
    if (OnSectionTrack) OnSectionTrack(this, section, width, state);
}

void TTeHeaderControl::DoDrawSection(TTeHeaderControl* control, TTeHeaderSection* section, const TRect& rect,
                                     TteSectionDrawState state) {
    if (OnDrawSection) OnDrawSection(control, section, rect, state);
}

// ---- mouse -----------------------------------------------------------------------------------

void TTeHeaderControl::ResizeSection(TTeHeaderSection* section, int width) {
    const int before = section->Width();
    section->SetWidth(width);
    // OnSectionResize fires only when the clamped width actually changed.
    if (section->Width() != before) DoSectionResize(section);
}

// Part of every paint, so a repaint meanwhile (a hover) keeps the line.
void TTeHeaderControl::PaintTrackLine() {
    // -1 means no line.
    if (lineX_ < 0) return;
    const TRect b = GetBorderRect();
    FillRect(*Canvas(), TRect{lineX_, b.top, lineX_ + 1, b.bottom}, clBtnText);
}

// The sections under the line before are painted again, then the line at x
// (none for -1).
void TTeHeaderControl::MoveTrackLine(int x) {
    const TRect b = GetBorderRect();
    if (lineX_ >= 0) RepaintRect(TRect{lineX_, b.top, lineX_ + 1, b.bottom});
    lineX_ = x;
    if (lineX_ >= 0) RepaintRect(TRect{lineX_, b.top, lineX_ + 1, b.bottom});
}

void TTeHeaderControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TTeControl::MouseDown(button, shift, x, y);
    if (button != mbLeft || !Enabled()) return;
    // dragRan_ is cleared so a new press can become a click again.
    downX_ = x;
    dragRan_ = false;
    int index = -1;
    bool resize = false;
    GetPtInSection(TPoint{x, y}, index, resize);
    SetMouseOnSectionIndex(index);
    SetMouseOnResizeArea(resize);
    // Off a resize edge, the section becomes the click or drag candidate.
    if (!resize) {
        SetMouseDownOnSectionIndex(index);
        return;
    }
    if (index < 0 || index >= Count()) return;
    resizingIndex_ = index;
    TTeHeaderSection* s = Section(index);
    // The pointer's distance to the right edge is kept during moves. Example: edge 130 pressed at
    // 128 gives grab 2, so x 150 gives width 152 - left.
    resizeGrab_ = s->GetRight() - x;
    trackedWidth_ = s->Width();
    DoSectionTrack(s, trackedWidth_, tsTrackBegin);
}

void TTeHeaderControl::MouseMove(TShiftState shift, int x, int y) {
    TTeControl::MouseMove(shift, x, y);
    if (resizingIndex_ >= 0 && resizingIndex_ < Count()) {
        TTeHeaderSection* s = Section(resizingIndex_);
        // Only the minimum is applied here; SetWidth applies the maximum in live mode.
        trackedWidth_ = std::max(x + resizeGrab_ - s->GetLeft(), s->MinWidth());
        if (fullDrag_)
            ResizeSection(s, trackedWidth_);
        else
            MoveTrackLine(s->GetLeft() + trackedWidth_);
        DoSectionTrack(s, trackedWidth_, tsTrackMove);
        SetCursor(crHSplit);
        return;
    }
    int index = -1;
    bool resize = false;
    GetPtInSection(TPoint{x, y}, index, resize);
    SetMouseOnSectionIndex(index);
    SetMouseOnResizeArea(resize);
    // A drag starts after more than 5 pixels of horizontal movement from the press, with
    // reordering on. dragGrab_ keeps the pointer's offset from the section's left, and dragRan_
    // stops the click on release.
    if (draggingIndex_ < 0 && mouseDownIndex_ >= 0 && mouseDownIndex_ < Count() && std::abs(x - downX_) > 5 &&
        dragReorder_) {
        const int left = Section(mouseDownIndex_)->GetLeft();
        dragGrab_ = left - downX_;
        dragLeft_ = left;
        dragRan_ = true;
        SetDraggingSectionIndex(mouseDownIndex_);
    }
    if (draggingIndex_ >= 0) {
        const TRect b = GetBorderRect();
        const int width = Section(draggingIndex_)->Width();
        const int oldLeft = dragLeft_;
        dragLeft_ = x + dragGrab_;
        // The drop position follows the copy's left edge. The union of the old and new spans is
        // repainted.
        SetUnderDragSectionIndex(GetDropPosition(dragLeft_));
        RepaintRect(
            TRect{std::min(oldLeft, dragLeft_), b.top, std::max(oldLeft, dragLeft_) + width, b.bottom});
    } else {
        SetUnderDragSectionIndex(-1);
    }
    SetCursor(resize ? crHSplit : crDefault);
}

void TTeHeaderControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TTeControl::MouseUp(button, shift, x, y);
    if (button != mbLeft) return;
    if (mouseDownIndex_ >= 0) {
        // The pressed section is read before the mouse-down index is cleared, since it depends on
        // it.
        const int pressed = GetPressedSection();
        SetMouseDownOnSectionIndex(-1);
        if (pressed >= 0 && pressed < Count() && !dragRan_) DoSectionClick(Section(pressed));
    }
    if (draggingIndex_ >= 0) EndDrag();
    if (resizingIndex_ >= 0) EndResize();
}

void TTeHeaderControl::EndDrag() {
    int target = underDragIndex_;
    // The drop position counts the dragged section, so targets past it shift down by one. Example:
    // dragging section 0 to position 3 gives index 2. State is cleared whether or not
    // OnSectionDrag accepts, but OnSectionEndDrag fires only on acceptance.
    if (target > draggingIndex_) --target;
    const int dragged = draggingIndex_;
    if (target >= 0 && target < Count() && dragged < Count() &&
        DoSectionDrag(Section(dragged), Section(target))) {
        if (target != dragged) Section(dragged)->SetIndex(target);
        draggingIndex_ = -1;
        underDragIndex_ = -1;
        DoSectionEndDrag();
    }
    draggingIndex_ = -1;
    underDragIndex_ = -1;
    Invalidate();
}

void TTeHeaderControl::EndResize() {
    const int index = resizingIndex_;
    // The track line is removed first. Live mode already applied the widths; otherwise the tracked
    // width is applied now, and tsTrackEnd fires in both cases.
    MoveTrackLine(-1);
    if (index < Count()) {
        TTeHeaderSection* s = Section(index);
        if (!fullDrag_) ResizeSection(s, trackedWidth_);
        DoSectionTrack(s, trackedWidth_, tsTrackEnd);
    }
    resizingIndex_ = -1;
}

}  // namespace tarvel
