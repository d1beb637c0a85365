/*
 * Builds skin-file themes in memory for tests. Each piece becomes a top-level object with its
 * colour and bounds. It may hold a client-aligned Frame with the piece's margins and a Grabber
 * strip at its left, both sized to the piece from 0,0. The source is loaded into a new
 * TTeSkinFile, which is deleted and null returned if loading fails. The other functions forward
 * single calls to the skin object.
 */
#include "ExtraSkinFixture.h"

#include "tests/skin/themes/Se3SkinFixture.h"

namespace tarvel::testing {

TteTheme* MakeSkinTheme(const std::vector<TSkinPiece>& pieces) {
    TSeSkinSource src(nullptr);
    for (const TSkinPiece& p : pieces) {
        TSeSkinObject* top = Top(src, p.name, p.color, p.bounds);
        const TRect inner{0, 0, p.bounds.Width(), p.bounds.Height()};
        // An all-zero margin rect means no frame, so a frame with every margin zero cannot be
        // requested.
        if (p.frameMargins != TRect{}) {
            TSeSkinObject* frame = Obj(top, "Frame", p.color, inner, saClient);
            frame->SetMarginLeft(p.frameMargins.left);
            frame->SetMarginTop(p.frameMargins.top);
            frame->SetMarginRight(p.frameMargins.right);
            frame->SetMarginBottom(p.frameMargins.bottom);
        }
        if (p.grabberWidth > 0) Obj(top, "Grabber", p.color, TRect{0, 0, p.grabberWidth, inner.bottom});
    }
    auto* theme = new TTeSkinFile();
    if (!LoadInto(*theme, src)) {
        delete theme;
        return nullptr;
    }
    return theme;
}

TWinControl* SkinObjectParentControl(const TSeSkinObject* object) { return object->GetParentControl(); }

void InvalidateSkinObject(TSeSkinObject* object) { object->Invalidate(); }

void FreeSkinObject(TSeSkinObject* object) { delete object; }

}  // namespace tarvel::testing
