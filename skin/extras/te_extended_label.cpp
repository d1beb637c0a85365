/*
 * Draws a label's caption through the current theme, or with its own default fonts when
 * AlwaysUseDefaultFont is set or the current skin lacks the label's object. CheckObject records
 * that lack after loading and on theme messages. DoDrawText reads it both when measuring, on a
 * one-pixel scratch bitmap, and when painting through the theme's label drawing.
 */
#include "skin/extras/te_extended_label.h"

#include "skin/core/te_bitmap.h"
#include "skin/core/te_theme_manager.h"
#include "skin/core/te_utils_draw.h"
#include "skin/extras/te_extended_skin.h"

namespace tarvel {

void TTeAdvancedLabel::DeclareMessages(TMessageTable& t) {
    t.Add<&TTeAdvancedLabel::SNMThemeMessage>(SNM_THEMEMESSAGE);
}

TTeAdvancedLabel::TTeAdvancedLabel(TComponent* owner)
    : TTeLabel(owner),
      defaultFont_(std::make_unique<TFont>()),
      defaultDisabledFont_(std::make_unique<TFont>()) {}

TTeAdvancedLabel::~TTeAdvancedLabel() = default;

void TTeAdvancedLabel::SetAlwaysUseDefaultFont(bool value) {
    if (value == alwaysUseDefaultFont_) return;
    alwaysUseDefaultFont_ = value;
    Invalidate();
}

void TTeAdvancedLabel::SetAlwaysGetFontColorFromTheme(bool value) {
    if (value == alwaysGetFontColorFromTheme_) return;
    alwaysGetFontColorFromTheme_ = value;
    Invalidate();
}

void TTeAdvancedLabel::SetDefaultFont(TFont* value) {
    defaultFont_->Assign(value);
    Invalidate();
}

// The disabled font is only copied, without an Invalidate; it shows the next time the text is
// drawn while disabled.
void TTeAdvancedLabel::SetDefaultDisabledFont(TFont* value) { defaultDisabledFont_->Assign(value); }

// The object is missing only when the current theme is a skin and a name other than "default" is
// not found in it; DoDrawText then uses the default fonts.
void TTeAdvancedLabel::CheckObject() {
    objectAvailable_ = true;
    if (IsSkinSource(CurrentTheme) && ThemeObject() != "default")
        objectAvailable_ = FindSkinObject(CurrentTheme, ThemeObject()) != nullptr;
}

void TTeAdvancedLabel::Loaded() {
    TTeLabel::Loaded();
    CheckObject();
    Invalidate();
}

// Any theme message except a system change rechecks the object before the inherited handling runs.
void TTeAdvancedLabel::SNMThemeMessage(TMessage& m) {
    if (m.WParam != tmSystemChanged) CheckObject();
    DispatchFrom(inherited::StaticClass(), m);
}

// With AlwaysGetFontColorFromTheme only the theme font's colour replaces the default's; with no
// theme font for the object, the default colour stays.
void TTeAdvancedLabel::SelectDefaultFont(TCanvas& canvas, TteThemeFont index) {
    canvas.Font()->Assign(index == ktfStaticTextDisabled ? defaultDisabledFont_.get() : defaultFont_.get());
    if (!alwaysGetFontColorFromTheme_) return;
    if (TFont* themed = CurrentTheme->Fonts()->GetFontForObject(index, ThemeObject()))
        canvas.Font()->SetColor(themed->Color());
}

void TTeAdvancedLabel::DoDrawText(TRect& rect, unsigned flags) {
    if (!Parent()) return;
    const bool measuring = flags & DT_CALCRECT;
    WideString text = GetLabelText();
    // An empty caption, or a lone accelerator mark, still measures one line.
    if (measuring && (text.empty() || (ShowAccelChar() && text == u"&"))) text += u' ';
    if (!ShowAccelChar()) flags |= DT_NOPREFIX;
    flags = DrawTextBiDiModeFlags(flags);
    TteBitmap scratch;
    // Measuring needs a canvas carrying the font but no real surface, so a 1x1 bitmap serves
    // instead of the control's canvas.
    if (measuring) scratch.SetSize(1, 1);
    TCanvas& c = measuring ? *scratch.GetCanvas() : *Canvas();
    const bool ownFont = alwaysUseDefaultFont_ || !objectAvailable_;
    // Only the current theme counts here: a link never lends the label its object.
    if (!CurrentTheme || !IsObjectDefined(klscLabel, ThemeObject(), nullptr)) {
        c.Font()->Assign(ownFont ? defaultFont_.get() : Font());
        DrawPlainText(c, text, rect, flags);
        return;
    }
    const TteThemeFont index = Enabled() ? ktfStaticTextNormal : ktfStaticTextDisabled;
    if (ownFont) {
        SelectDefaultFont(c, index);
    } else if (TFont* themed = CurrentTheme->Fonts()->GetFontForObject(index, ThemeObject())) {
        c.Font()->Assign(themed);
    } else {
        c.Font()->Assign(Font());
    }
    // With DT_CALCRECT, plain DrawText writes the needed size back into rect; the theme draws only
    // when painting.
    if (measuring) {
        DrawText(c, text, rect, flags);
        return;
    }
    CurrentTheme->LabelDrawText(klscLabel, c, LabelInfo(Enabled() ? kldsNormal : kldsDisabled),
                                TextInfo(rect, text, flags), ThemeObject());
}

}  // namespace tarvel
