/*
 * Keeps a tree of skin objects: building one inside a skin-object owner links it into that owner's
 * children. Lookups and state setters recurse through the children, and SetBoundsRect runs
 * Aligning to lay the children out inside the parent's rectangle. Drawing and region building walk
 * the same tree and follow Visible, the kind and DrawIfOwner. Published properties come from
 * property tables registered when the first object is constructed. The children are stored in the
 * "Objects" binary property as records holding a class name and stream data. Class names resolve
 * through one registry, which the built-in classes join on the first lookup.
 */
#include "skin/themes/theme_se3objects.h"

#include <algorithm>

#include "platform/base/Exceptions.h"
#include "platform/classlib/ComponentText.h"
#include "platform/classlib/Filer.h"
#include "platform/classlib/PropertyTable.h"
#include "skin/core/te_bitmap_colors.h"
#include "skin/core/te_utils.h"
#include "skin/core/te_utils_draw.h"

namespace tarvel {

// Registers the property tables of the subclasses; the constructor calls it once, together with
// the two tables declared below.
void DeclareSkinObjectSubclasses();  // theme_se3objects_bitmaps.cpp

namespace {

// Stored spellings of TSeKind; the index of each string is the enum value, so entries must stay in
// the enum's order.
constexpr const char* kKindIdents[] = {"skNone",
                                       "skForm",
                                       "skCaption",
                                       "skTitle",
                                       "skTop",
                                       "skLeft",
                                       "skRight",
                                       "skBottom",
                                       "skTopLeft",
                                       "skTopRight",
                                       "skBottomLeft",
                                       "skBottomRight",
                                       "skSysButton",
                                       "skClient",
                                       "skMenuBar",
                                       "skMenuBarItem",
                                       "skMenuBarItemText",
                                       "skPopupMenu",
                                       "skPopupMenuItem",
                                       "skPopupMenuItemText",
                                       "skItemText",
                                       "skTranparentOnly",
                                       "skTranparent",
                                       "skRoundMask",
                                       "skNoMask",
                                       "skMaskOnly"};
// Stored spellings of TSeAlign, indexed by enum value in the same order as the declaration.
constexpr const char* kAlignIdents[] = {
    "saNone",       "saLeft",        "saMostLeft",   "saTop",    "saMostTop",       "saRight",
    "saMostRight",  "saBottom",      "saMostBottom", "saClient", "saTopLeft",       "saTopRight",
    "saBottomLeft", "saBottomRight", "saCenter",     "saText",   "saTopRightAngle", "saAll"};
// The stored spellings start with "ta" while the enum values start with "sta"; only the position
// links them, so "taCenter" is staCenter, value 4.
constexpr const char* kTextAlignIdents[] = {"taTopLeft",    "taTopCenter",    "taTopRight",
                                            "taLeft",       "taCenter",       "taRight",
                                            "taBottomLeft", "taBottomCenter", "taBottomRight"};
// Index 0 and 1 map to TSeTextEffect::teNone and teShadow.
constexpr const char* kTextEffectIdents[] = {"teNone", "teShadow"};
constexpr const char* kTileStyleIdents[] = {
    "tsTile",           "tsStretch",           "tsCenter",        "tsVertCenterStretch",
    "tsVertCenterTile", "tsHorzCenterStretch", "tsHorzCenterTile"};
constexpr const char* kActionIdents[] = {"sbaNone",     "sbaClose",   "sbaHelp",      "sbaMinimize",
                                         "sbaMaximize", "sbaRestore", "sbaRollUp",    "sbaRollDown",
                                         "sbaTray",     "sbaSysMenu", "sbaRollPanel", "sbaCustom"};
constexpr const char* kRollKindIdents[] = {"rkLeft", "rkTop", "rkRight", "rkBottom"};

// Takes the rectangle by value, so the caller's rectangle is left untouched and the shifted copy
// is returned.
TRect Moved(TRect r, int dx, int dy) {
    r.Offset(dx, dy);
    return r;
}

// Flag bits in the first word of the "Objects" data. When all of them are set, the children are
// stored as binary records and the low bits hold the count. kMaxSkinObjectCount (65535) stays
// below these bits, so a plain text-record count can never look binary.
constexpr uint32_t kBinaryChildren = 0x000F0000;
// Message id that Invalidate sends to the parent control, with the object's address as lParam.
constexpr UINT kObjectInvalidate = 0x849;

// Binds each published property name to its getter and setter. Enumerations are read and written
// through the ident tables above, so a value is stored as its spelling and not as its number.
void DeclareSkinObject(TPropertyTable& t) {
    using O = TSeSkinObject;
    t.Enumeration<&O::GetAlign, &O::SetAlign>("Align", kAlignIdents)
        .Color<&O::GetColor, &O::SetColor>("Color")
        .Boolean<&O::GetDrawIfOwner, &O::SetDrawIfOwner>("DrawIfOwner")
        .Object<&O::Font>("Font")
        .Enumeration<&O::GetKind, &O::SetKind>("Kind", kKindIdents)
        .Boolean<&O::GetMasked, &O::SetMasked>("Masked")
        .Integer<&O::GetLeft, &O::SetLeft>("Left")
        .Integer<&O::GetTop, &O::SetTop>("Top")
        .Integer<&O::GetHeight, &O::SetHeight>("Height")
        .Integer<&O::GetWidth, &O::SetWidth>("Width")
        .Integer<&O::GetMarginLeft, &O::SetMarginLeft>("MarginLeft")
        .Integer<&O::GetMarginRight, &O::SetMarginRight>("MarginRight")
        .Integer<&O::GetMarginTop, &O::SetMarginTop>("MarginTop")
        .Integer<&O::GetMarginBottom, &O::SetMarginBottom>("MarginBottom")
        .Enumeration<&O::GetTextAlign, &O::SetTextAlign>("TextAlign", kTextAlignIdents)
        .Enumeration<&O::GetTextEffect, &O::SetTextEffect>("TextEffect", kTextEffectIdents)
        .Integer<&O::GetTextMarginLeft, &O::SetTextMarginLeft>("TextMarginLeft")
        .Boolean<&O::GetTextShiftSysIton, &O::SetTextShiftSysIton>("TextShiftSysIton")
        .Integer<&O::GetTextMarginRight, &O::SetTextMarginRight>("TextMarginRight")
        .Boolean<&O::GetTextMarginRightStretch, &O::SetTextMarginRightStretch>("TextMarginRightStretch")
        .Integer<&O::GetTextMarginTop, &O::SetTextMarginTop>("TextMarginTop");
}

void DeclareBitmapLink(TPropertyTable& t) {
    using L = TteBitmapLink;
    // TteBitmapLink exposes Name as a plain field with no accessor pair, so the string property is
    // built by hand from lambdas.
    TPropInfo name("Name", TPropKind::String);
    name.GetStr = [](TPersistent& o) { return static_cast<L&>(o).Name; };
    name.SetStr = [](TPersistent& o, const String& v) { static_cast<L&>(o).Name = v; };
    t.Add(std::move(name))
        .Integer<&L::GetLeft, &L::SetLeft>("Left")
        .Integer<&L::GetTop, &L::SetTop>("Top")
        .Integer<&L::GetRight, &L::SetRight>("Right")
        .Integer<&L::GetBottom, &L::SetBottom>("Bottom");
}

// A function-local static, so the vector exists before any caller of RegisterSkinObject uses it,
// whatever the static initialisation order.
std::vector<TClass>& Registry() {
    static std::vector<TClass> classes;
    return classes;
}

// Copies the record bytes into a fresh stream and creates the object with `owner`, so a
// skin-object owner takes it as a child right away. The unique_ptr deletes it if reading throws,
// and the destructor then detaches it from that owner. Reading must use up the record exactly. The
// charset is then forced to DEFAULT_CHARSET down the whole loaded subtree.
TSeSkinObject* ReadObjectData(TClass cls, const std::vector<uint8_t>& bytes, TComponent* owner) {
    TMemoryStream data;
    // An empty record skips the write and leaves an empty stream for the reader.
    if (!bytes.empty()) data.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    data.SetPosition(0);
    std::unique_ptr<TSeSkinObject> object(cls->Create<TSeSkinObject>(owner));
    TReader reader(data);
    reader.ReadRootComponent(object.get());
    if (data.Position() != data.Size()) throw EReadError("Skin object record longer than its object");
    object->SetCharset(DEFAULT_CHARSET);
    return object.release();
}

// Writes the object and its published properties. DefineProperties adds the "Objects" property, so
// the children are written recursively as well.
void WriteObjectData(TSeSkinObject* object, TMemoryStream& data) {
    TWriter writer(data);
    writer.WriteRootComponent(object);
}

}  // namespace

std::span<const char* const> SeKindIdents() { return kKindIdents; }
std::span<const char* const> SeAlignIdents() { return kAlignIdents; }
std::span<const char* const> SeTextAlignIdents() { return kTextAlignIdents; }
std::span<const char* const> SeTextEffectIdents() { return kTextEffectIdents; }
std::span<const char* const> TileStyleIdents() { return kTileStyleIdents; }
std::span<const char* const> SeActionIdents() { return kActionIdents; }
std::span<const char* const> SeRollKindIdents() { return kRollKindIdents; }

// Each skin object gets its own fresh font from this function, not a shared one.
std::unique_ptr<TFont> NewSkinFont() {
    auto font = std::make_unique<TFont>();
    font->SetName("Tahoma");
    font->SetSize(8);
    font->SetColor(clBlack);
    return font;
}

// ---- TSeSkinObject -----------------------------------------------------------

TSeSkinObject::TSeSkinObject(TComponent* owner)
    : TComponent(dynamic_cast<TSeSkinObject*>(owner) ? nullptr : owner), font_(NewSkinFont()) {
    // Runs once, on the first construction of any skin object, so the property tables exist before
    // any object is streamed.
    static const bool declared = [] {
        RegisterPropertyTable(TSeSkinObject::StaticClass(), DeclareSkinObject);
        RegisterPropertyTable(TteBitmapLink::StaticClass(), DeclareBitmapLink);
        DeclareSkinObjectSubclasses();
        return true;
    }();
    (void)declared;
    // The TComponent base got a null owner for this case, so the parent link here is the only tie
    // between child and owner.
    if (auto* parent = dynamic_cast<TSeSkinObject*>(owner)) parent->Add(this);
}

// Detaches from the parent first. Deleting the last child runs that child's destructor, which
// removes it from children_ through Remove, so the loop shrinks the vector until it is empty.
TSeSkinObject::~TSeSkinObject() {
    if (parent_) parent_->Remove(this);
    while (!children_.empty()) delete children_.back();
}

// Out-of-range indexes, negative ones included, give null instead of failing.
TSeSkinObject* TSeSkinObject::GetObject(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

// Null, or an object that is already a child here, is ignored. An object under another parent is
// moved, so each object sits in at most one children_ list.
void TSeSkinObject::Add(TSeSkinObject* object) {
    if (!object || object->parent_ == this) return;
    if (object->parent_) object->parent_->Remove(object);
    children_.push_back(object);
    object->parent_ = this;
}

// Only detaches; the caller now owns the object and must free it.
void TSeSkinObject::Remove(TSeSkinObject* object) {
    if (!object || object->parent_ != this) return;
    std::erase(children_, object);
    object->parent_ = nullptr;
}

// Sources that are not skin objects fall back to TComponent::Assign. The bitmap list pointer is
// shared, not copied. The source's children are copied and appended after any children this object
// already has.
void TSeSkinObject::Assign(TPersistent* source) {
    auto* src = dynamic_cast<TSeSkinObject*>(source);
    if (!src) {
        TComponent::Assign(source);
        return;
    }
    if (src == this) return;
    SetName(src->Name());
    masked_ = src->masked_;
    align_ = src->align_;
    kind_ = src->kind_;
    bitmaps_ = src->bitmaps_;
    color_ = src->color_;
    drawIfOwner_ = src->drawIfOwner_;
    // The font is copied into this object's own font, so the two objects never share one.
    font_->Assign(src->font_.get());
    textAlign_ = src->textAlign_;
    textEffect_ = src->textEffect_;
    textMarginLeft_ = src->textMarginLeft_;
    textMarginRight_ = src->textMarginRight_;
    textMarginTop_ = src->textMarginTop_;
    textMarginRightStretch_ = src->textMarginRightStretch_;
    textShiftSysIton_ = src->textShiftSysIton_;
    marginLeft_ = src->marginLeft_;
    marginRight_ = src->marginRight_;
    marginTop_ = src->marginTop_;
    marginBottom_ = src->marginBottom_;
    // Walks a snapshot of the source's child list. Each CreateCopy(this) makes a new object that
    // joins this object's children.
    for (TSeSkinObject* child : std::vector<TSeSkinObject*>(src->children_)) child->CreateCopy(this);
    // The bounds are set straight into the fields, so no Aligning runs for the copy here.
    left_ = src->left_;
    top_ = src->top_;
    width_ = src->width_;
    height_ = src->height_;
}

// Looks up the class by this object's runtime class name. The new object then copies every field,
// children included, through the virtual Assign of that class. The unique_ptr frees the copy if
// Assign throws.
TSeSkinObject* TSeSkinObject::CreateCopy(TComponent* owner) const {
    TClass cls = GetSkinObjectClass(ClassName());
    if (!cls) return nullptr;
    std::unique_ptr<TSeSkinObject> copy(cls->Create<TSeSkinObject>(owner));
    copy->Assign(const_cast<TSeSkinObject*>(this));
    return copy.release();
}

// ---- lookups ----

TSeSkinObject* TSeSkinObject::FindObjectByKind(TSeKind kind) {
    // Depth-first and pre-order: the object itself comes first, then each child's subtree in list
    // order, and the first match wins.
    if (kind_ == kind) return this;
    for (TSeSkinObject* child : children_) {
        if (TSeSkinObject* found = child->FindObjectByKind(kind)) return found;
    }
    return nullptr;
}

TSeSkinObject* TSeSkinObject::FindObjectByAction(TSeAction action) {
    // Only the two button classes carry an action. Every other object is just searched through for
    // them.
    if (auto* b = dynamic_cast<TSeSystemButton*>(this); b && b->GetAction() == action) return this;
    if (auto* b = dynamic_cast<TSeSysButtonSkinObject*>(this); b && b->GetAction() == action) return this;
    for (TSeSkinObject* child : children_) {
        if (TSeSkinObject* found = child->FindObjectByAction(action)) return found;
    }
    return nullptr;
}

TSeSkinObject* TSeSkinObject::FindObjectByName(std::string_view name) {
    // Compares the whole of `name` with this object. The children are searched with only the part
    // before the first backslash; a name with no backslash is passed on whole.
    if (SameText(Name(), name)) return this;
    const std::string_view head = name.substr(0, name.find('\\'));
    for (TSeSkinObject* child : children_) {
        if (TSeSkinObject* found = child->FindObjectByName(head)) return found;
    }
    return nullptr;
}

TSeSkinObject* TSeSkinObject::FindObjectByPoint(TPoint p) {
    // Invisible objects, transparent objects and points outside the bounds hide the whole subtree.
    if (!Visible || !GetBoundsRect().Contains(p) || kind_ == skTranparent) return nullptr;
    if (children_.empty()) return this;
    TSeSkinObject* hit = nullptr;
    for (TSeSkinObject* child : children_) {
        // No early exit: the last child in the list that contains the point wins. DrawChild paints
        // the children in that same order, so this is the one painted on top.
        if (TSeSkinObject* found = child->FindObjectByPoint(p)) hit = found;
    }
    // A point inside the object but on none of its children hits the object itself.
    return hit ? hit : this;
}

TSeSkinObject* TSeSkinObject::FindObjectByPointAll(TPoint p) {
    // Unlike FindObjectByPoint, Visible is ignored here.
    if (!GetBoundsRect().Contains(p) || kind_ == skTranparent) return nullptr;
    // Objects of these kinds never count as a hit themselves; only a descendant of theirs can be
    // returned.
    const bool selfless = kind_ == skTranparentOnly || kind_ == skRoundMask || kind_ == skMaskOnly;
    if (children_.empty()) return selfless ? nullptr : this;
    TSeSkinObject* hit = nullptr;
    for (TSeSkinObject* child : children_) {
        if (TSeSkinObject* found = child->FindObjectByPointAll(p)) hit = found;
    }
    return hit ? hit : (selfless ? nullptr : this);
}

// ---- state ----

TFont* TSeSkinObject::GetFont() { return font_.get(); }

// Each of these setters passes the value down the whole subtree. Subclasses that override them can
// add their own handling.
void TSeSkinObject::SetSysButtons(TteWindowButtons buttons) {
    sysButtons_ = buttons;
    for (TSeSkinObject* child : children_) child->SetSysButtons(buttons);
}

void TSeSkinObject::SetState(TSeState state) {
    state_ = state;
    for (TSeSkinObject* child : children_) child->SetState(state);
}

void TSeSkinObject::SetActive(bool active) {
    // Stops as soon as the value is unchanged, so the value is passed down only on a real change,
    // and only to children reached through such a change.
    if (active_ == active) return;
    active_ = active;
    for (TSeSkinObject* child : children_) child->SetActive(active);
}

void TSeSkinObject::AfterLoad() {
    for (TSeSkinObject* child : children_) child->AfterLoad();
}

// Each object of the tree takes the control's reading order on its way down.
void TSeSkinObject::SetParentControl(TWinControl* control) {
    // A null control clears the link but keeps the previous biDiMode_.
    parentControl_ = control;
    if (control) biDiMode_ = control->BiDiMode();
    for (TSeSkinObject* child : children_) child->SetParentControl(control);
}

void TSeSkinObject::SetBiDiMode(TBiDiMode mode) {
    biDiMode_ = mode;
    for (TSeSkinObject* child : children_) child->SetBiDiMode(mode);
}

void TSeSkinObject::SetBitmaps(TteBitmapList* bitmaps) {
    bitmaps_ = bitmaps;
    for (TSeSkinObject* child : children_) child->SetBitmaps(bitmaps);
}

// Both tests read the mode cached by SetParentControl or SetBiDiMode, not the control's current
// mode.
bool TSeSkinObject::UseRightToLeftAlignment() const { return UsesRightToLeftAlignment(biDiMode_); }
bool TSeSkinObject::UseRightToLeftReading() const { return UsesRightToLeftReading(biDiMode_); }

unsigned TSeSkinObject::DrawTextBiDiModeFlagsReadingOnly() const {
    // Gives only the right-to-left reading flag, never the alignment flags that
    // DrawTextBiDiModeFlags can add.
    return UseRightToLeftReading() ? static_cast<unsigned>(DT_RTLREADING) : 0u;
}

unsigned TSeSkinObject::DrawTextBiDiModeFlags(unsigned flags) const {
    return BiDiTextFlags(flags, biDiMode_);
}

void TSeSkinObject::Invalidate() {
    // Does nothing for hidden objects or for objects with no control to repaint them.
    if (Visible && parentControl_)
        parentControl_->Perform(kObjectInvalidate, 0, reinterpret_cast<LPARAM>(this));
}

void TSeSkinObject::ChangeHue(int amount) {
    // clNone means "no colour" and is left alone. Other colours go into a 255-alpha colour, get
    // shifted, and come back as a TColor. The shift is then passed down to the children.
    if (color_ != clNone) color_ = teColorToColor(tarvel::ChangeHue(teColor(color_, 255), amount));
    if (font_->Color() != clNone)
        font_->SetColor(teColorToColor(tarvel::ChangeHue(teColor(font_->Color(), 255), amount)));
    for (TSeSkinObject* child : children_) child->ChangeHue(amount);
}

void TSeSkinObject::ChangeBrightness(int amount) {
    if (color_ != clNone) color_ = teColorToColor(tarvel::ChangeBrightness(teColor(color_, 255), amount));
    if (font_->Color() != clNone)
        font_->SetColor(teColorToColor(tarvel::ChangeBrightness(teColor(font_->Color(), 255), amount)));
    for (TSeSkinObject* child : children_) child->ChangeBrightness(amount);
}

void TSeSkinObject::SetCharset(TFontCharset charset) {
    font_->SetCharset(charset);
    for (TSeSkinObject* child : children_) child->SetCharset(charset);
}

// ---- layout ----

void TSeSkinObject::SetLeft(int v) { SetBoundsRect(TRect{v, top_, v + width_, top_ + height_}); }
// Each setter keeps the other three values and goes through SetBoundsRect. For example, with left
// 10 and width 20, SetWidth(30) asks for a right edge of 40, and layout runs.
void TSeSkinObject::SetTop(int v) { SetBoundsRect(TRect{left_, v, left_ + width_, v + height_}); }
void TSeSkinObject::SetWidth(int v) { SetBoundsRect(TRect{left_, top_, left_ + v, top_ + height_}); }
void TSeSkinObject::SetHeight(int v) { SetBoundsRect(TRect{left_, top_, left_ + width_, top_ + v}); }

void TSeSkinObject::SetBoundsRect(const TRect& r) {
    // An unchanged rectangle returns at once, so neither the previous values nor the layout are
    // touched.
    if (r == GetBoundsRect()) return;
    prevLeft_ = left_;
    prevTop_ = top_;
    prevWidth_ = width_;
    prevHeight_ = height_;
    left_ = r.left;
    top_ = r.top;
    // A rectangle whose right edge lies left of its left edge gets width 0, not a negative width.
    // The same holds for the height.
    width_ = std::max(0, r.Width());
    height_ = std::max(0, r.Height());
    // Aligning needs the old values in prev* and the new ones in the fields to find how far the
    // corners moved.
    Aligning();
    // Resets prev* to the current values, so any later Aligning with no bounds change (from
    // AligningAll, for example) finds zero movement.
    prevLeft_ = left_;
    prevTop_ = top_;
    prevWidth_ = width_;
    prevHeight_ = height_;
}

// Lays out the visible children inside `w`, the part of the parent not yet taken, in fixed passes:
// most-top/bottom, most-left/right, top/bottom, left/right, text, center, client, all, then corner
// anchors. Each child's SetBoundsRect runs that child's own layout in turn. Example: in
// 0,0,100,50, a saMostTop child of height 10 takes 0,0,100,10; a saLeft child of width 20 then
// takes 0,10,20,50; a saClient child gets 20,10,100,50.
void TSeSkinObject::Aligning() {
    TRect w = GetBoundsRect();
    const auto visible = [this] {
        std::vector<TSeSkinObject*> v;
        for (TSeSkinObject* c : children_) {
            if (c->Visible) v.push_back(c);
        }
        return v;
    }();
    // Keeps each child's current height and takes it from the top or bottom of `w`, across the
    // full remaining width.
    const auto vertical = [&](TSeAlign top, TSeAlign bottom) {
        for (TSeSkinObject* c : visible) {
            const int h = c->height_;
            if (c->align_ == top) {
                c->SetBoundsRect(TRect{w.left, w.top, w.right, w.top + h});
                w.top += h;
            } else if (c->align_ == bottom) {
                c->SetBoundsRect(TRect{w.left, w.bottom - h, w.right, w.bottom});
                w.bottom -= h;
            }
        }
    };
    // Keeps each child's current width and takes it from the left or right of `w`, between the
    // current top and bottom of `w`.
    const auto horizontal = [&](TSeAlign left, TSeAlign right) {
        for (TSeSkinObject* c : visible) {
            const int cw = c->width_;
            if (c->align_ == left) {
                c->SetBoundsRect(TRect{w.left, w.top, w.left + cw, w.bottom});
                w.left += cw;
            } else if (c->align_ == right) {
                c->SetBoundsRect(TRect{w.right - cw, w.top, w.right, w.bottom});
                w.right -= cw;
            }
        }
    };
    vertical(saMostTop, saMostBottom);
    horizontal(saMostLeft, saMostRight);
    vertical(saTop, saBottom);
    horizontal(saLeft, saRight);
    // Text-aligned children get the width of their text plus the left and right text margins,
    // measured with the child's font on a 1x1 bitmap canvas. Their left, top and height stay as
    // they are.
    for (auto it = visible.rbegin(); it != visible.rend(); ++it) {
        TSeSkinObject* c = *it;
        if (c->align_ != saText) continue;
        TteBitmap measure;
        measure.SetSize(1, 1);
        measure.GetCanvas()->SetFont(c->font_.get());
        const int tw = TextWidth(*measure.GetCanvas(), c->Text) + c->textMarginLeft_ + c->textMarginRight_;
        c->SetBoundsRect(TRect{c->left_, c->top_, c->left_ + tw, c->top_ + c->height_});
    }
    for (auto it = visible.rbegin(); it != visible.rend(); ++it) {
        TSeSkinObject* c = *it;
        if (c->align_ != saCenter) continue;
        // Centred in what is left of `w`, with integer halves. Example: `w` from 20 to 120 and a
        // child 30 wide gives left 20 + (100 - 30) / 2 = 55.
        const int l = w.left + (w.Width() - c->width_) / 2;
        const int t = w.top + (w.Height() - c->height_) / 2;
        c->SetBoundsRect(TRect{l, t, l + c->width_, t + c->height_});
    }
    for (TSeSkinObject* c : visible) {
        // Every saClient child gets the same remaining rectangle, so two such children overlap.
        if (c->align_ == saClient) c->SetBoundsRect(w);
    }
    for (TSeSkinObject* c : visible) {
        // Uses the rectangle from 0,0 to this object's own width and height, not offset by left_
        // and top_.
        if (c->align_ == saAll) c->SetBoundsRect(TRect{0, 0, width_, height_});
    }
    // How far each edge of this object moved in the SetBoundsRect call. Example: a move from left
    // 0 width 100 to left 0 width 120 gives dLeft 0 and dRight 20.
    const int dLeft = left_ - prevLeft_, dTop = top_ - prevTop_;
    const int dRight = (left_ + width_) - (prevLeft_ + prevWidth_);
    const int dBottom = (top_ + height_) - (prevTop_ + prevHeight_);
    // Anchored children are moved even when they are hidden, since this loop walks children_ and
    // not `visible`.
    for (TSeSkinObject* c : children_) {
        const TRect b = c->GetBoundsRect();
        switch (c->align_) {
            // Placed against the right edge at top 0, using this object's width and not its left_.
            case saTopRightAngle: c->SetBoundsRect(TRect{width_ - c->width_, 0, width_, c->height_}); break;
            case saTopLeft:
                // prevWidth_ is 0 before the first sizing, so the first layout keeps the child
                // where it was loaded instead of shifting it by the whole new size.
                if (prevWidth_ > 0) c->SetBoundsRect(Moved(b, dLeft, dTop));
                break;
            case saTopRight:
                if (prevWidth_ > 0) c->SetBoundsRect(Moved(b, dRight, dTop));
                break;
            case saBottomLeft: c->top_ += height_ - prevHeight_; break;
            // Anchored to the corner, so repeated layouts leave it in place.
            case saBottomRight:
                if (prevWidth_ > 0) c->SetBoundsRect(Moved(b, dRight, dBottom));
                break;
            default: break;
        }
    }
}

// SetBoundsRect only lays out an object whose rectangle changed. This pass lays out every object
// of the subtree, parents before children.
void TSeSkinObject::AligningAll() {
    Aligning();
    for (TSeSkinObject* child : children_) child->AligningAll();
}

// ---- drawing ----

void TSeSkinObject::Draw(TCanvas& canvas, const TRect& clip) {
    // Objects that are hidden or have no area are skipped together with their whole subtree.
    if (!Visible || width_ <= 0 || height_ <= 0) return;
    // A non-empty clip that misses the object skips it. An empty clip means everything is drawn.
    if (!IsRectEmpty(clip) && IsRectEmpty(Intersect(clip, GetBoundsRect()))) return;
    // Mask-only kinds shape the region but paint nothing, not even their children.
    if (kind_ == skRoundMask || kind_ == skMaskOnly) return;
    // An object with children paints its own colour and text only when DrawIfOwner is set;
    // otherwise its children cover it.
    if (children_.empty() || drawIfOwner_) {
        if (color_ != clNone) FillRect(canvas, GetBoundsRect(), color_);
        DrawObjectText(canvas);
    }
    DrawChild(canvas, clip);
}

void TSeSkinObject::DrawChild(TCanvas& canvas, const TRect& clip) {
    // Walks a snapshot, so a child's Draw that changes this list cannot upset the loop.
    for (TSeSkinObject* child : std::vector<TSeSkinObject*>(children_)) {
        if (!child->Visible || child->width_ <= 0 || child->height_ <= 0) continue;
        if (IsRectEmpty(clip) || !IsRectEmpty(Intersect(clip, child->GetBoundsRect())))
            child->Draw(canvas, clip);
    }
}

void TSeSkinObject::DrawObjectText(TCanvas& canvas) {
    // A text of "-" paints a 1-pixel separator inset 3 pixels from each side, just above the
    // middle. Example: top 0 and height 20 give y = 9.
    if (Text == u"-") {
        const int y = top_ + height_ / 2 - 1;
        FillRect(canvas, left_ + 3, y, left_ + width_ - 3, y + 1, GetFont()->Color());
        return;
    }
    // Only the left, right and top text margins apply; the bottom edge stays the object's own.
    if (Text.empty()) return;
    TRect r = GetBoundsRect();
    r.left += textMarginLeft_;
    r.right -= textMarginRight_;
    r.top += textMarginTop_;
    // Indexed by textAlign_, so its rows follow the TSeTextAlign order: three top, three middle,
    // three bottom, each as left, centre, right.
    static constexpr unsigned kPlace[] = {0,
                                          DT_CENTER,
                                          DT_RIGHT,
                                          DT_VCENTER,
                                          DT_CENTER | DT_VCENTER,
                                          DT_RIGHT | DT_VCENTER,
                                          DT_BOTTOM,
                                          DT_CENTER | DT_BOTTOM,
                                          DT_RIGHT | DT_BOTTOM};
    // The bidi helper adds the right-to-left flags for the cached mode to these flags.
    const unsigned format = DrawTextBiDiModeFlags(DT_SINGLELINE | DT_NOPREFIX | kPlace[textAlign_]);
    canvas.SetFont(font_.get());
    WideString text = Text;
    // Title text is fitted by FormatStr to the width between the text margins.
    if (kind_ == skTitle)
        text = FormatStr(canvas.Handle(), Text, width_ - textMarginLeft_ - textMarginRight_);
    if (textEffect_ == TSeTextEffect::teShadow) {
        // The shadow is drawn first, in grey, one pixel down and right. The font colour is then
        // put back before the real text is drawn on top.
        const TColor own = canvas.Font()->Color();
        canvas.Font()->SetColor(0x808080);
        TRect shadow = Moved(r, 1, 1);
        DrawText(canvas, text, shadow, format);
        canvas.Font()->SetColor(own);
    }
    DrawText(canvas, text, r, format);
}

// ---- regions ----

HRGN TSeSkinObject::CreateRegion() {
    // The corner ellipse is marginLeft_ wide and marginTop_ high. The GDI call leaves out the
    // right and bottom edges, and the +1 covers them.
    if (kind_ == skRoundMask)
        return CreateRoundRectRgn(left_, top_, left_ + width_ + 1, top_ + height_ + 1, marginLeft_,
                                  marginTop_);
    return CreateRectRgnIndirect(GetBoundsRect());
}

HRGN TSeSkinObject::GetRegion() {
    // These kinds add nothing to the window region, so their whole subtree is left out of it.
    if (kind_ == skTranparent || kind_ == skTranparentOnly || kind_ == skNoMask) return nullptr;
    if (width_ <= 0 || height_ <= 0) return nullptr;
    // A leaf, an object that paints itself, or an unmasked object gives its own shape. Otherwise
    // the region is the union of the visible children's regions.
    if (children_.empty() || drawIfOwner_ || !masked_) return CreateRegion();
    // Starts from an empty region, so a masked object with no visible child that gives a region
    // returns an empty region, not null.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    for (TSeSkinObject* child : children_) {
        if (!child->Visible) continue;
        if (HRGN part = child->GetRegion()) {
            CombineRgn(region, region, part, RGN_OR);
            // Each child region is freed as soon as it has been merged. Only the combined region
            // goes back to the caller.
            DeleteObject(part);
        }
    }
    return region;
}

// ---- the "Objects" property ----

void TSeSkinObject::DefineProperties(TFiler& filer) {
    TComponent::DefineProperties(filer);
    filer.DefineBinaryProperty(
        "Objects", [this](TStream& data) { ReadData(data); }, [this](TStream& data) { WriteData(data); },
        true);
}

// The first word holds either the flag bits and a count of binary records, or a plain count of
// text records. Example: 0x000F0003 means three binary records. Records of unregistered classes
// are read and dropped. The data must end exactly after the last record.
void TSeSkinObject::ReadData(TStream& data) {
    const uint32_t word = static_cast<uint32_t>(ReadInt32(data));
    const bool binary = (word & kBinaryChildren) == kBinaryChildren;
    const uint32_t count = binary ? (word & ~kBinaryChildren) : word;
    if (count > kMaxSkinObjectCount) throw EReadError("Too many skin objects");
    for (uint32_t i = 0; i < count; ++i) {
        if (binary) {
            // The owner is this object, so every loaded child attaches itself through the
            // constructor. The return value is not needed.
            LoadSkinObjectBinary(data, this);
        } else {
            LoadSkinObject(data, this);
        }
    }
    if (data.Position() != data.Size()) throw EReadError("Skin object children longer than their records");
}

void TSeSkinObject::WriteData(TStream& data) {
    // Always writes the binary form. Example: two children write 0x000F0002.
    WriteInt32(data, static_cast<int32_t>(static_cast<uint32_t>(children_.size()) | kBinaryChildren));
    for (TSeSkinObject* child : children_) SaveSkinObjectBinary(data, child);
}

// ---- registry and records ----------------------------------------------------

void RegisterSkinObject(TClass cls) { Registry().push_back(cls); }

// The built-in classes are added once, on the first call, after any classes RegisterSkinObject
// added earlier. Lookups take the first match, so those earlier classes come first.
const std::vector<TClass>& SkinObjectClasses() {
    static const bool registered = [] {
        for (TClass c :
             {TSeSkinObject::StaticClass(), TSeActiveObject::StaticClass(), TSeBitmapObject::StaticClass(),
              TSeActiveBitmap::StaticClass(), TSeSystemButton::StaticClass(), TSeButtonObject::StaticClass(),
              TSeTextObject::StaticClass(), TSeLinkSkinObject::StaticClass(),
              TSeBitmapSkinObject::StaticClass(), TSeFormBitmapSkinObject::StaticClass(),
              TSeSysButtonSkinObject::StaticClass(), TSeActiveSkinObject::StaticClass(),
              TSeColorButtonObject::StaticClass(), TSeBitmapBoxObject::StaticClass(),
              TSeActiveBitmapBoxObject::StaticClass(), TSeButtonBitmapBoxObject::StaticClass(),
              TSeRollPanelObject::StaticClass()}) {
            Registry().insert(Registry().end(), c);
        }
        return true;
    }();
    (void)registered;
    return Registry();
}

// Exact, case-sensitive match on the class name. With duplicates, the earliest registration wins.
TClass GetSkinObjectClass(std::string_view name) {
    for (TClass c : SkinObjectClasses()) {
        if (c->ClassName() == name) return c;
    }
    return nullptr;
}

TClass FindSkinObjectClass(String name) {
    if (TClass c = GetSkinObjectClass(name)) return c;
    // Names of three characters or fewer cannot take the swap, so only the exact match applies.
    if (name.size() <= 3) return nullptr;
    // Replaces the two characters after the first one. Example: "TteBitmapObject" becomes
    // "TSeBitmapObject", then "TTwBitmapObject" is tried.
    name.replace(1, 2, "Se");
    if (TClass c = GetSkinObjectClass(name)) return c;
    name.replace(1, 2, "Tw");
    return GetSkinObjectClass(name);
}

// A record holds the class name, a 32-bit byte count, then the component stream bytes. A null
// object writes nothing.
void SaveSkinObjectBinary(TStream& stream, TSeSkinObject* object) {
    if (!object) return;
    TMemoryStream data;
    WriteObjectData(object, data);
    WriteString(stream, object->ClassName());
    WriteInt32(stream, static_cast<int32_t>(data.Size()));
    stream.WriteBuffer(data.Memory(), data.Size());
}

TSeSkinObject* LoadSkinObjectBinary(TStream& stream, TComponent* owner) {
    const String className = ReadString(stream);
    const int32_t size = ReadInt32(stream);
    // The size is checked before any bytes are read, so a damaged count cannot ask for a huge
    // buffer.
    if (size < 0 || size > kMaxSkinRecordBytes) throw EReadError("Skin object record of a bad size");
    const std::vector<uint8_t> bytes = ReadBoundedBytes(stream, size);
    // The class is looked up only after the bytes are read, so an unknown class still uses up its
    // whole record.
    TClass cls = FindSkinObjectClass(className);
    return cls ? ReadObjectData(cls, bytes, owner) : nullptr;
}

// Writes the binary component stream converted to its text form, stored as a string after the
// class name.
void SaveSkinObject(TStream& stream, TSeSkinObject* object) {
    if (!object) return;
    TMemoryStream data;
    WriteObjectData(object, data);
    data.SetPosition(0);
    TMemoryStream text;
    ObjectBinaryToText(data, text);
    WriteString(stream, object->ClassName());
    WriteString(stream, std::string_view(reinterpret_cast<const char*>(text.Memory()),
                                         static_cast<size_t>(text.Size())));
}

TSeSkinObject* LoadSkinObject(TStream& stream, TComponent* owner) {
    const String className = ReadString(stream);
    const String text = ReadString(stream);
    // The text is read before the class is looked up, so an unknown class still uses up its
    // record.
    if (static_cast<int64_t>(text.size()) > kMaxSkinRecordBytes)
        throw EReadError("Skin object text too long");
    TClass cls = FindSkinObjectClass(className);
    if (!cls) return nullptr;
    TMemoryStream input;
    input.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
    input.SetPosition(0);
    TMemoryStream data;
    // Converts the text back to the binary stream form so that ReadObjectData can read it like a
    // binary record.
    ObjectTextToBinary(input, data);
    return ReadObjectData(cls, std::vector<uint8_t>(data.Memory(), data.Memory() + data.Size()), owner);
}

}  // namespace tarvel
