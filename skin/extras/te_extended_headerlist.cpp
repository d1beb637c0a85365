/*
 * A box with a header on top and an owner-drawn list below. Each list line holds fields split by a
 * delimiter, and each field is drawn in the column of the header section at the same index. The
 * option classes take a snapshot of a control's properties and write them back through AssignTo.
 * The box keeps one set for the header and one for the list; their OnChange goes to
 * OptionsChanged, which reapplies the whole set. Lines added go into the stored list set and reach
 * the list through that reapply. Dragging one header section onto another swaps those two fields
 * in every line.
 */
#include "skin/extras/te_extended_headerlist.h"

#include "platform/base/Strings.h"
#include "platform/winsys/WinMessages.h"
#include "skin/core/te_utils_draw.h"

namespace tarvel {

namespace {

// One field model for reading, writing and drawing: n separators make n + 1
// fields, empty ones included.
std::vector<String> SplitFields(std::string_view text, char sep) {
    std::vector<String> fields;
    // Example with separator ',': "a,,b" splits into "a", "", "b"; "" gives one empty field; "a,"
    // gives "a" and "".
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(sep, start);
        if (at == std::string_view::npos) break;
        fields.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
    fields.emplace_back(text.substr(start));
    return fields;
}

String JoinFields(const std::vector<String>& fields, char sep) {
    // The inverse of SplitFields: joining what it split gives back the same text. An empty vector
    // joins to "", which splits back into one empty field.
    String out;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) out += sep;
        out += fields[i];
    }
    return out;
}

}  // namespace

String GetCodedString(std::string_view text, char separator, int index) {
    // Both a negative index and one past the last field give "", the same as an empty field; for
    // "x;y" split on ';', index 2 gives "".
    if (index < 0) return {};
    std::vector<String> fields = SplitFields(text, separator);
    return index < static_cast<int>(fields.size()) ? fields[index] : String{};
}

// ---- TTeInplaceControlOptions ---------------------------------------------------

// Starting values come from the owner control, so a set built in code
// re-applies what the control already has; form data overrides them.
TTeInplaceControlOptions::TTeInplaceControlOptions(TComponent* ownerControl)
    : TTeBaseInplaceOptions(ownerControl), font_(std::make_unique<TFont>()) {
    // An owner that is not a control leaves the defaults from the class declaration.
    if (auto* c = dynamic_cast<TControl*>(ownerControl)) {
        visible_ = c->Visible();
        showHint_ = c->ShowHint();
        enabled_ = c->Enabled();
        popupMenu_ = c->PopupMenu();
        hint_ = c->Hint();
        height_ = c->Height();
        width_ = c->Width();
        caption_ = c->Caption();
        font_->Assign(c->Font());
    }
}

TTeInplaceControlOptions::~TTeInplaceControlOptions() = default;

void TTeInplaceControlOptions::SetFont(TFont* v) {
    // The font's settings are copied; the caller keeps its own font.
    font_->Assign(v);
    Change();
}

// Copies without firing Change, so each subclass can chain these calls and Assign fires Change
// once for the whole copy.
void TTeInplaceControlOptions::CopyFrom(const TTeInplaceControlOptions& s) {
    caption_ = s.caption_;
    enabled_ = s.enabled_;
    font_->Assign(s.font_.get());
    height_ = s.height_;
    hint_ = s.hint_;
    popupMenu_ = s.popupMenu_;
    showHint_ = s.showHint_;
    visible_ = s.visible_;
    width_ = s.width_;
}

void TTeInplaceControlOptions::Assign(TPersistent* source) {
    if (auto* s = dynamic_cast<TTeInplaceControlOptions*>(source)) {
        CopyFrom(*s);
        Change();
        return;
    }
    TTeBaseInplaceOptions::Assign(source);
}

void TTeInplaceControlOptions::AssignTo(TPersistent* dest) {
    // Dests that are not TCustomControl go to the base. Each stored property is written through
    // the control's setter.
    auto* c = dynamic_cast<TCustomControl*>(dest);
    if (!c) {
        TTeBaseInplaceOptions::AssignTo(dest);
        return;
    }
    c->SetText(caption_);
    c->SetEnabled(enabled_);
    c->SetFont(font_.get());
    c->SetHeight(height_);
    c->SetHint(hint_);
    c->SetPopupMenu(popupMenu_);
    c->SetShowHint(showHint_);
    c->SetVisible(visible_);
    c->SetWidth(width_);
}

// ---- TTeInplaceTeControlOptions -------------------------------------------------

TTeInplaceTeControlOptions::TTeInplaceTeControlOptions(TComponent* ownerControl)
    : TTeInplaceControlOptions(ownerControl) {
    // Bevel and border values are read only when the owner is a TTeControl; otherwise they keep
    // their defaults.
    if (auto* c = dynamic_cast<TTeControl*>(ownerControl)) {
        bevelWidth_ = c->BevelWidth();
        borderWidth_ = c->BorderWidth();
        bevelInner_ = c->BevelInner();
        bevelOuter_ = c->BevelOuter();
        bevelKind_ = c->BevelKind();
        bevelSides_ = c->BevelSides();
    }
}

void TTeInplaceTeControlOptions::CopyFrom(const TTeInplaceTeControlOptions& s) {
    TTeInplaceControlOptions::CopyFrom(s);
    bevelSides_ = s.bevelSides_;
    bevelInner_ = s.bevelInner_;
    bevelOuter_ = s.bevelOuter_;
    bevelKind_ = s.bevelKind_;
    bevelWidth_ = s.bevelWidth_;
    borderWidth_ = s.borderWidth_;
    transparent_ = s.transparent_;
}

void TTeInplaceTeControlOptions::Assign(TPersistent* source) {
    if (auto* s = dynamic_cast<TTeInplaceTeControlOptions*>(source)) {
        CopyFrom(*s);
        Change();
        return;
    }
    TTeInplaceControlOptions::Assign(source);
}

void TTeInplaceTeControlOptions::AssignTo(TPersistent* dest) {
    // The generic control properties are written first, then the TTeControl ones when the dest is
    // one.
    TTeInplaceControlOptions::AssignTo(dest);
    if (auto* c = dynamic_cast<TTeControl*>(dest)) {
        c->SetBevelWidth(bevelWidth_);
        c->SetBorderWidth(borderWidth_);
        c->SetBevelInner(bevelInner_);
        c->SetBevelOuter(bevelOuter_);
        c->SetBevelKind(bevelKind_);
        c->SetBevelSides(bevelSides_);
    }
}

// ---- TTeInplaceListBoxOptions ---------------------------------------------------

TTeInplaceListBoxOptions::TTeInplaceListBoxOptions(TComponent* ownerControl)
    : TTeInplaceTeControlOptions(ownerControl), items_(std::make_unique<TStringList>()) {
    if (TTeListBox* l = List()) {
        sorted_ = l->Sorted();
        flat_ = l->Flat();
        allowGrayed_ = l->AllowGrayed();
        alwaysShowScrlBar_ = l->AlwaysShowScrlBar();
        multiSelect_ = l->MultiSelect();
        wordWrap_ = l->WordWrap();
        columns_ = l->Columns();
        itemHeight_ = l->ItemHeight();
        items_->Assign(l->Items());
        style_ = l->ListStyle();
        itemIndex_ = l->ItemIndex();
        topIndex_ = l->TopIndex();
    }
    // Editing the stored items fires Change, and so the owning box reapplies the whole set to the
    // list.
    items_->OnChange = [this](TObject*) { Change(); };
}

// Cleared before items_ is destroyed, so nothing the string list does from here on reaches Change
// on a half-destroyed object.
TTeInplaceListBoxOptions::~TTeInplaceListBoxOptions() { items_->OnChange = nullptr; }

void TTeInplaceListBoxOptions::Clear() {
    // These calls act on the live list, not on the stored copy. Without a list, SelCount gives 0,
    // Selected gives false and ItemAtPos gives -1.
    if (TTeListBox* l = List()) l->Clear();
}

int TTeInplaceListBoxOptions::SelCount() const { return List() ? List()->SelCount() : 0; }

bool TTeInplaceListBoxOptions::Selected(int index) const { return List() && List()->Selected(index); }

void TTeInplaceListBoxOptions::SetSelected(int index, bool value) {
    if (TTeListBox* l = List()) l->SetSelected(index, value);
}

int TTeInplaceListBoxOptions::ItemAtPos(TPoint p, bool existing) {
    TTeListBox* l = List();
    return l ? l->ItemAtPos(p, existing) : -1;
}

void TTeInplaceListBoxOptions::CopyFrom(const TTeInplaceListBoxOptions& s) {
    TTeInplaceTeControlOptions::CopyFrom(s);
    allowGrayed_ = s.allowGrayed_;
    alwaysShowScrlBar_ = s.alwaysShowScrlBar_;
    flat_ = s.flat_;
    multiSelect_ = s.multiSelect_;
    wordWrap_ = s.wordWrap_;
    columns_ = s.columns_;
    itemHeight_ = s.itemHeight_;
    itemIndex_ = s.itemIndex_;
    topIndex_ = s.topIndex_;
    sorted_ = s.sorted_;
    style_ = s.style_;
    // One Change for the whole copy, from Assign.
    TNotifyEvent held = std::move(items_->OnChange);
    items_->OnChange = nullptr;
    items_->Assign(s.items_.get());
    items_->OnChange = std::move(held);
}

void TTeInplaceListBoxOptions::Assign(TPersistent* source) {
    if (auto* s = dynamic_cast<TTeInplaceListBoxOptions*>(source)) {
        CopyFrom(*s);
        Change();
        return;
    }
    TTeInplaceTeControlOptions::Assign(source);
}

void TTeInplaceListBoxOptions::AssignTo(TPersistent* dest) {
    TTeInplaceTeControlOptions::AssignTo(dest);
    if (auto* l = dynamic_cast<TTeListBox*>(dest)) {
        // Sorting is set before the items are assigned, so items arrive already in the list's sort
        // order.
        l->SetSorted(sorted_);
        l->SetFlat(flat_);
        l->SetAllowGrayed(allowGrayed_);
        l->SetAlwaysShowScrlBar(alwaysShowScrlBar_);
        l->SetMultiSelect(multiSelect_);
        l->SetWordWrap(wordWrap_);
        l->SetColumns(columns_);
        // A height of zero or less leaves the list's own item height.
        if (itemHeight_ > 0) l->SetItemHeight(itemHeight_);
        l->Items()->Assign(items_.get());
        // The top and selected indices are set after the items, because they refer to the new
        // items.
        l->SetTopIndex(topIndex_);
        l->SetItemIndex(itemIndex_);
        l->SetListStyle(style_);
    }
}

// ---- TTeInplaceHeaderOptions ----------------------------------------------------

TTeInplaceHeaderOptions::TTeInplaceHeaderOptions(TTeHeaderControl* ownerHeader)
    : TTeInplaceTeControlOptions(ownerHeader), sections_(std::make_unique<TTeHeaderSections>(ownerHeader)) {
    // The sections are copied, so editing the set does not touch the header until the set is
    // applied.
    dragReorder_ = ownerHeader->DragReorder();
    hotTrack_ = ownerHeader->HotTrack();
    fullDrag_ = ownerHeader->FullDrag();
    images_ = ownerHeader->Images();
    sections_->Assign(ownerHeader->Sections());
}

TTeInplaceHeaderOptions::~TTeInplaceHeaderOptions() = default;

void TTeInplaceHeaderOptions::SetSections(TTeHeaderSections* v) {
    // Writing back its own sections (after editing them) must not empty them.
    if (v != sections_.get()) sections_->Assign(v);
    Change();
}

void TTeInplaceHeaderOptions::CopyFrom(const TTeInplaceHeaderOptions& s) {
    TTeInplaceTeControlOptions::CopyFrom(s);
    dragReorder_ = s.dragReorder_;
    fullDrag_ = s.fullDrag_;
    hotTrack_ = s.hotTrack_;
    images_ = s.images_;
    sections_->Assign(s.sections_.get());
}

void TTeInplaceHeaderOptions::Assign(TPersistent* source) {
    if (auto* s = dynamic_cast<TTeInplaceHeaderOptions*>(source)) {
        CopyFrom(*s);
        Change();
        return;
    }
    TTeInplaceTeControlOptions::Assign(source);
}

void TTeInplaceHeaderOptions::AssignTo(TPersistent* dest) {
    TTeInplaceTeControlOptions::AssignTo(dest);
    if (auto* h = dynamic_cast<TTeHeaderControl*>(dest)) {
        h->SetDragReorder(dragReorder_);
        h->SetHotTrack(hotTrack_);
        h->SetFullDrag(fullDrag_);
        h->SetImages(images_);
        h->SetSections(sections_.get());
    }
}

// ---- TTeHeaderListBox -----------------------------------------------------------

TTeHeaderListBox::TTeHeaderListBox(TComponent* owner, THeaderFactory makeHeader, TListFactory makeList)
    : TTeExtraControl(owner) {
    // The header and list are child controls, so the box accepts controls. It has no caption of
    // its own.
    ControlStyle.Include(csAcceptsControls);
    ControlStyle.Exclude(csSetCaption);
    SetColor(clBtnFace);
    Build(makeHeader, makeList);
    SetTabStop(true);
    SetBounds(Left(), Top(), 100, 100);
}

void TTeHeaderListBox::Build(const THeaderFactory& makeHeader, const TListFactory& makeList) {
    // A factory can supply a subclassed header or list; a null factory gives the stock class. The
    // box is owner of both.
    header_ = makeHeader ? makeHeader(this) : new TTeHeaderControl(this);
    header_->SetParent(this);
    header_->OnSectionResize = [this](TTeHeaderControl* h, TTeHeaderSection* s) { SectionResize(h, s); };
    header_->OnSectionDrag = [this](TObject*, TTeHeaderSection* from, TTeHeaderSection* to, bool&) {
        SectionDrag(from, to);
    };
    header_->OnSectionEndDrag = [this](TObject*) { SectionEndDrag(); };
    header_->SetTabStop(false);
    header_->SetAlign(alTop);

    list_ = makeList ? makeList(this) : new TTeListBox(this);
    list_->SetParent(this);
    // The draw hook is set here and set again in Loaded, since loading can replace list events.
    HookItemDrawing();
    list_->SetAlign(alClient);
    // The columns are drawn by the box, so the list draws its items through it.
    list_->SetListStyle(lbsOwnerDrawFixed);
    // The previous window procedure is kept and called from ListWndProc, so the list still behaves
    // as usual.
    listWndProc_ = list_->WindowProc;
    list_->WindowProc = [this](TMessage& m) { ListWndProc(m); };

    // The sets are built after the controls so they take a snapshot of them. The header starts
    // with one section, which is applied at once.
    headerOptions_ = std::make_unique<TTeInplaceHeaderOptions>(header_);
    headerOptions_->OnChange = [this](TObject* s) { OptionsChanged(s); };
    headerOptions_->Sections()->Add();
    headerOptions_->ApplyTo(header_);
    listOptions_ = std::make_unique<TTeInplaceListBoxOptions>(list_);
    listOptions_->OnChange = [this](TObject* s) { OptionsChanged(s); };
    // This fires Change, which applies the list set unless the box is loading.
    listOptions_->SetSorted(false);
}

TTeHeaderListBox::~TTeHeaderListBox() {
    // Set first, so any Change raised while the option sets are torn down does not reapply them to
    // the controls.
    dying_ = true;
    headerOptions_.reset();
    listOptions_.reset();
    if (list_) {
        // The draw hook and window procedure capture this, so both are removed before the box is
        // gone.
        list_->OnDrawItem = nullptr;
        list_->WindowProc = listWndProc_;
    }
    delete header_;
    delete list_;
}

void TTeHeaderListBox::HookItemDrawing() {
    list_->OnDrawItem = [this](TTeListBox* l, TCanvas& c, int i, TRect r, TOwnerDrawState s) {
        DrawListItem(l, c, i, r, s);
    };
}

void TTeHeaderListBox::OptionsChanged(TObject* sender) {
    // Changes are ignored while dying, while quiet (a single-line write), while loading (Loaded
    // applies both sets) and while destroying.
    if (dying_ || quiet_ || ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying))
        return;
    if (sender == headerOptions_.get()) {
        headerOptions_->ApplyTo(header_);
    } else if (sender == listOptions_.get()) {
        // Sorting is forced off on every apply, in the same way as in Build and Loaded.
        listOptions_->SetSorted(false);
        listOptions_->ApplyTo(list_);
    } else if (auto* o = dynamic_cast<TTeBaseInplaceOptions*>(sender)) {
        // Any other option set is applied to its own control.
        o->ApplyTo(o->OwnerControl());
    }
}

void TTeHeaderListBox::Loaded() {
    TTeExtraControl::Loaded();
    // The events read for the box are the list's: the list covers the box.
    list_->OnClick = OnClick;
    list_->OnDblClick = OnDblClick;
    list_->OnEnter = OnEnter;
    list_->OnExit = OnExit;
    list_->OnMouseDown = OnMouseDown;
    list_->OnMouseMove = OnMouseMove;
    list_->OnMouseUp = OnMouseUp;
    list_->OnKeyDown = OnKeyDown;
    list_->OnKeyUp = OnKeyUp;
    list_->OnKeyPress = OnKeyPress;
    list_->OnDragDrop = OnDragDrop;
    list_->OnDragOver = OnDragOver;
    list_->OnEndDrag = OnEndDrag;
    list_->OnStartDrag = OnStartDrag;
    list_->SetSorted(false);
    // The header takes the drag events too, and its section resizes still come here.
    header_->OnDragDrop = OnDragDrop;
    header_->OnDragOver = OnDragOver;
    header_->OnEndDrag = OnEndDrag;
    header_->OnStartDrag = OnStartDrag;
    header_->OnSectionResize = [this](TTeHeaderControl* h, TTeHeaderSection* s) { SectionResize(h, s); };
    // Form data may have changed the style or the events, so owner-draw and the draw hook are set
    // again before both sets are pushed.
    listOptions_->SetStyle(lbsOwnerDrawFixed);
    HookItemDrawing();
    listOptions_->ApplyTo(list_);
    headerOptions_->ApplyTo(header_);
}

void TTeHeaderListBox::ListWndProc(TMessage& m) {
    // The earlier procedure runs first, so the click has already selected its item when OnSelect
    // fires.
    if (listWndProc_) listWndProc_(m);
    if (m.Msg == WM_LBUTTONDOWN && OnSelect) OnSelect(this);
}

void TTeHeaderListBox::SetEnabled(bool value) {
    // The check is against the list's enabled state, not the box's. Both sets are updated so a
    // later reapply keeps the new state.
    if (value == list_->Enabled()) return;
    listOptions_->SetEnabled(value);
    headerOptions_->SetEnabled(value);
    TTeExtraControl::SetEnabled(value);
}

void TTeHeaderListBox::SetDelimiter(char value) {
    if (value == delimiter_) return;
    delimiter_ = value;
    RepaintList();
}

void TTeHeaderListBox::SetGridLines(TTeHeaderListBoxGridLines value) {
    if (value == gridLines_) return;
    gridLines_ = value;
    RepaintList();
}

void TTeHeaderListBox::SetGridHorizontalColor(TColor value) {
    if (value == gridHorizontalColor_) return;
    gridHorizontalColor_ = value;
    // The grid colours also repaint the box itself, not only the list.
    Invalidate();
    RepaintList();
}

void TTeHeaderListBox::SetGridVerticalColor(TColor value) {
    if (value == gridVerticalColor_) return;
    gridVerticalColor_ = value;
    Invalidate();
    RepaintList();
}

void TTeHeaderListBox::SetColumnOptions(TTeTextDrawingOptions value) {
    if (value == columnOptions_) return;
    columnOptions_ = value;
    RepaintList();
}

void TTeHeaderListBox::RepaintList() { list_->Invalidate(); }

int TTeHeaderListBox::AddLine(const std::vector<String>& parts) {
    // For parts {"a","b"} and delimiter ',' the line stored is "a,b". It goes into the stored
    // items, whose Change reapplies the set and copies every item to the list. The value returned
    // is the index in the stored items.
    return listOptions_->Items()->Add(JoinFields(parts, delimiter_));
}

// The line is read from the live list, not from the stored items.
String TTeHeaderListBox::Line(int line) const { return list_->Items()->Get(line); }

void TTeHeaderListBox::WriteLine(int line, const String& text) {
    // The stored lines take the edit too, so re-applying the set keeps it.
    TStrings* stored = listOptions_->Items();
    if (line < stored->Count()) {
        // quiet_ stops this single edit from reapplying the whole set; it is reset on both paths,
        // so an exception cannot leave the box deaf to changes.
        quiet_ = true;
        try {
            stored->Put(line, text);
        } catch (...) {
            quiet_ = false;
            throw;
        }
        quiet_ = false;
    }
    // Lines beyond the stored count are written to the list only.
    list_->Items()->Put(line, text);
}

String TTeHeaderListBox::ItemPart(int line, int column) const {
    // A line out of range gives "", as GetCodedString does for a missing column.
    if (line < 0 || line >= list_->Count()) return {};
    return GetCodedString(Line(line), delimiter_, column);
}

void TTeHeaderListBox::SetItemPart(int line, int column, const String& value) {
    if (line < 0 || line >= list_->Count()) return;
    // Example: line "a,b,c", column 1, value "x" gives "a,x,c". A column the line lacks is
    // ignored, so no fields are added.
    std::vector<String> fields = SplitFields(Line(line), delimiter_);
    if (column < 0 || column >= static_cast<int>(fields.size())) return;
    fields[column] = value;
    WriteLine(line, JoinFields(fields, delimiter_));
}

TStringList* TTeHeaderListBox::GetColumn(int column) const {
    // The caller owns the result. It has one entry per line, "" where a line lacks the column.
    auto* out = new TStringList;
    for (int i = 0; i < list_->Count(); ++i) out->Add(ItemPart(i, column));
    return out;
}

void TTeHeaderListBox::SetColumn(int column, TStrings* strings) {
    // Checked up front: a short list changes no line.
    if (strings->Count() < list_->Count())
        throw EStringListError("List index out of bounds (" + std::to_string(strings->Count()) + ")");
    // Extra strings beyond the line count are ignored, and lines without this column stay
    // unchanged.
    for (int i = 0; i < list_->Count(); ++i) SetItemPart(i, column, strings->Get(i));
}

void TTeHeaderListBox::SectionResize(TTeHeaderControl* header, TTeHeaderSection* section) {
    // The list repaints before the events, so handlers see the new column widths already drawn.
    RepaintList();
    if (OnHeaderSized) OnHeaderSized(header, section);
    if (OnHeaderSectionResize) OnHeaderSectionResize(header, section);
}

void TTeHeaderListBox::SectionDrag(TTeHeaderSection* from, TTeHeaderSection* to) {
    // Only the drag is recorded here; the swap happens at the end of the drag.
    dragSection_ = from ? from->Index() : -1;
    dropSection_ = to ? to->Index() : -1;
}

void TTeHeaderListBox::SectionEndDrag() {
    const int a = dragSection_;
    const int b = dropSection_;
    // Reset first, so a second end-drag with no new drag does nothing.
    dragSection_ = dropSection_ = -1;
    // Example: dragging section 0 onto section 2 swaps fields 0 and 2 in every line and leaves
    // field 1 alone.
    if (a < 0 || b < 0 || a == b) return;
    std::unique_ptr<TStringList> first(GetColumn(a));
    std::unique_ptr<TStringList> second(GetColumn(b));
    const bool sorted = list_->Sorted();
    // Sorting is off during the rewrite, so each line keeps its index between the two SetColumn
    // passes. The earlier sort setting comes back even when a pass throws.
    list_->SetSorted(false);
    try {
        SetColumn(a, second.get());
        SetColumn(b, first.get());
    } catch (...) {
        list_->SetSorted(sorted);
        throw;
    }
    list_->SetSorted(sorted);
    RepaintList();
}

unsigned TTeHeaderListBox::TextFlags() const {
    unsigned flags = 0;
    if (columnOptions_.Contains(loPathEllipsis)) flags |= DT_PATH_ELLIPSIS;
    if (columnOptions_.Contains(loEndEllipsis)) flags |= DT_END_ELLIPSIS;
    if (columnOptions_.Contains(loEditControl)) flags |= DT_EDITCONTROL;
    if (list_->WordWrap()) flags |= DT_WORDBREAK;
    // The single-line, centred, no-prefix flags are added only when an option is set. With
    // loEndEllipsis alone the flags are DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER |
    // DT_NOPREFIX; with no option set they stay 0, so text is top-aligned and may wrap onto
    // several lines.
    if (flags) flags |= DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    return DrawTextBiDiModeFlags(flags);
}

TTeHeaderListBox::TColumnLayout TTeHeaderListBox::LayoutColumns(int line, const TRect& item) {
    TColumnLayout out;
    TTeHeaderSections* sections = header_->Sections();
    const int count = sections->Count();
    if (count == 0) {
        // With no sections the whole line takes one rectangle, inset 2 pixels from the left.
        out.text.push_back(TRect{item.left + 2, item.top, item.right, item.bottom});
        return out;
    }
    const bool vertical = gridLines_ == glVertical || gridLines_ == glBoth;
    // Example with vertical lines, sections 50 and 80 wide and item.left 0: text rectangles span
    // 5–47 and 55–127, and grid lines fall at x 49 and 129.
    const int inLeft = vertical ? 5 : 3;
    const int inRight = vertical ? 3 : 1;
    const int fields = static_cast<int>(SplitFields(Line(line), delimiter_).size());
    int x = item.left;
    // A line with fewer fields than sections gets fewer rectangles; fields beyond the section
    // count are not drawn.
    for (int i = 0; i < fields && i < count; ++i) {
        const int w = sections->GetItem(i)->Width();
        out.text.push_back(TRect{x + inLeft, item.top, x + w - inRight, item.bottom});
        x += w;
    }
    if (vertical) {
        // Grid positions count from 0, not from item.left, and every section gets one, however
        // many fields the line has.
        int right = 0;
        for (int i = 0; i < count; ++i) {
            right += sections->GetItem(i)->Width();
            out.gridX.push_back(right - 1);
        }
    }
    return out;
}

void TTeHeaderListBox::DrawListItem(TTeListBox* list, TCanvas& c, int index, TRect rect,
                                    TOwnerDrawState state) {
    // The list is always owner-draw fixed, so an assigned OnDrawItem replaces all the column
    // drawing, the focus rectangle included.
    if (list->ListStyle() != lbsStandard && OnDrawItem) {
        OnDrawItem(list, c, index, rect, state);
        return;
    }
    const String text = Line(index);
    // A blank or whitespace-only line draws no text and no grid lines; only its focus rectangle
    // can appear.
    if (!Trim(text).empty()) {
        const unsigned flags = TextFlags();
        const TColumnLayout layout = LayoutColumns(index, rect);
        TTeHeaderSections* sections = header_->Sections();
        if (sections->Count() == 0) {
            TRect r = layout.text[0];
            DrawText(c, Utf8ToWide(text), r, flags);
        } else {
            const std::vector<String> fields = SplitFields(text, delimiter_);
            // Indexed by the section's TAlignment: left, right or centre.
            static constexpr unsigned align[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
            for (size_t i = 0; i < layout.text.size(); ++i) {
                TRect r = layout.text[i];
                const TAlignment a = sections->GetItem(static_cast<int>(i))->Alignment();
                // layout.text never has more entries than fields, so fields[i] stays in range.
                DrawText(c, Utf8ToWide(fields[i]), r, flags | align[a]);
            }
            const int bottom = list->ClientRect().bottom;
            // Each item draw covers the whole client height of the list with its vertical lines.
            for (int x : layout.gridX) FillRect(c, x, 0, x + 1, bottom, gridVerticalColor_);
        }
        if (gridLines_ == glHorizontal || gridLines_ == glBoth)
            FillRect(c, 0, rect.bottom - 1, rect.right, rect.bottom, gridHorizontalColor_);
    }
    // Only a single-select list shows the focus rectangle.
    if (!list->MultiSelect() && state.Contains(odFocused)) DrawFocusRect(c, rect, clBlack);
}

void TTeHeaderListBox::SetFocus() {
    // The list covers the box, so focus goes to the list.
    if (list_->CanFocus()) list_->SetFocus();
}

// Only the background; the header and list paint themselves above it.
void TTeHeaderListBox::PaintBuffer() { FillRect(*Canvas(), ClientRect(), Color()); }

}  // namespace tarvel
