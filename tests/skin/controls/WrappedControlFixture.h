/*
 * A test theme that claims to have the grid, memo, tree, list and header elements and appends one
 * entry to Calls() for each draw it is asked to make, plus the fixture that installs it. A draw
 * entry holds the call's name, a state code, the rectangle, the object name and any text. Item,
 * section and memo draws also fill their rectangle in FaceColor of the draw state, so pixel checks
 * can see them. UseWrappedTheme empties Calls() after the switch settles, so a test's record
 * starts with its own actions.
 */
#pragma once
// A recording theme that also has the grid, memo, tree, list and header
// elements, and the fixture of the tests of the wrapped class-library
// controls.

#include "RecordingThemeFixture.h"
#include "skin/controls/te_controls_memo.h"
#include "skin/controls/te_controls_subscroll.h"
#include "skin/core/te_theme_colors.h"
#include "tests/skin/controls/GalleryForms.h"

namespace tarvel::testing {

// State codes pack two values into one int: whole-control draws record 0, and item and section
// draws record DrawState * 10 plus a second value.
class TWrappedRecordingTheme : public TRecordingTheme {
    TARVEL_CLASS(TWrappedRecordingTheme, TRecordingTheme)

public:
    // Tests compare against these constants to check that a control took its colour from the
    // theme's colour table.
    static constexpr TColor kGridColor = TColor(0x00C0FFEE);
    static constexpr TColor kEditColor = TColor(0x00E0F0D0);

    static constexpr TColor kTreeColor = TColor(0x00D0E0F0);
    static constexpr TColor kListColor = TColor(0x00F0E0D0);
    static constexpr TColor kListTextColor = TColor(0x00204060);

    // The list item text colour is set only when the font lookup finds a font; otherwise the list
    // text keeps the base theme's colour.
    TWrappedRecordingTheme() {
        Colors()->SetColor(ktcGrid, kGridColor);
        Colors()->SetColor(ktcEditNormal, kEditColor);
        Colors()->SetColor(ktcTree, kTreeColor);
        Colors()->SetColor(ktcList, kListColor);
        if (TFont* font = Fonts()->GetFont(ktfListItemTextNormal)) font->SetColor(kListTextColor);
    }

    // Answers true for every subclass and object name, so every query for a grid finds it defined.
    bool IsGridDefined(TteGridSubclass, const String&) override { return true; }
    void GridDraw(TteGridSubclass, TCanvas&, const TteGridInfo& info, const String& obj) override {
        Calls().push_back({"GridDraw", 0, info.Rect, obj, {}, {}});
    }
    void GridDrawItem(TteGridSubclass, TCanvas& c, const TteGridItemInfo& info, const String& obj) override {
        // For example, DrawState 2 and ItemClass 1 record 21; the code can be read back as two
        // digits only while ItemClass stays between 0 and 9.
        Calls().push_back({"GridDrawItem", info.DrawState * 10 + info.ItemClass, info.Rect, obj, {}, {}});
        FillRect(c, info.Rect, FaceColor(info.DrawState));
    }
    void GridDrawText(TteGridSubclass, TCanvas&, const TteGridItemInfo& info, const TteTextInfo& text,
                      const String& obj) override {
        // Unlike GridDrawItem, the text call records the draw state alone, not times 10.
        Calls().push_back({"GridDrawText", info.DrawState, text.Rect, obj, text.Text, {}});
    }
    bool IsTreeDefined(TteTreeSubclass, const String&) override { return true; }
    void TreeDraw(TteTreeSubclass, TCanvas&, const TteTreeInfo& info, const String& obj) override {
        Calls().push_back({"TreeDraw", 0, info.Rect, obj, {}, {}});
    }
    bool IsListDefined(TteListSubclass, const String&) override { return true; }
    void ListDraw(TteListSubclass, TCanvas&, const TteListInfo& info, const String& obj) override {
        Calls().push_back({"ListDraw", 0, info.Rect, obj, {}, {}});
    }
    // A header call's state is its draw state times 10 plus its section position.
    bool IsHeaderDefined(TteHeaderSubclass, const String&) override { return true; }
    void HeaderDrawSection(TteHeaderSubclass, TCanvas& c, const TteHeaderSectionInfo& info,
                           const String& obj) override {
        Calls().push_back(
            {"HeaderDrawSection", info.DrawState * 10 + info.SectionState, info.Rect, obj, {}, {}});
        FillRect(c, info.Rect, FaceColor(info.DrawState));
    }
    void HeaderDrawText(TteHeaderSubclass, TCanvas&, const TteHeaderSectionInfo& info,
                        const TteTextInfo& text, const String& obj) override {
        // Goes through NoteText, which receives the text info as well as the entry.
        NoteText({"HeaderDrawText", info.DrawState * 10 + info.SectionState, text.Rect, obj, text.Text, {}},
                 text);
    }
    bool IsMemoDefined(TteMemoSubclass, const String&) override { return true; }
    void MemoDraw(TteMemoSubclass, TCanvas& c, const TteMemoInfo& info, const String& obj) override {
        // The memo records its draw state unpacked, as the grid's text call does.
        Calls().push_back({"MemoDraw", info.DrawState, info.Rect, obj, {}, {}});
        FillRect(c, info.Rect, FaceColor(info.DrawState));
    }
};

class WrappedControlTest : public SkinControlsTest {
protected:
    // Running until idle lets the repaints caused by the theme switch finish before the record is
    // cleared, so they never show up in a test's calls.
    TWrappedRecordingTheme* UseWrappedTheme() {
        auto* theme = new TWrappedRecordingTheme();
        ChangeTheme(theme);
        ui_.RunUntilIdle();
        theme->Calls().clear();
        return theme;
    }
    // The tool's log: read-only, a line at a time, line i in LogColor(i).
    TTeRichEdit* ColouredLog(const TRect& bounds, int lines) {
        // Make places the control by its corner only; SetBoundsRect then gives it the full size
        // before the log is filled.
        auto* log = Make<TTeRichEdit>(bounds.left, bounds.top);
        log->SetBoundsRect(bounds);
        FillLog(log, lines);
        ui_.RunUntilIdle();
        return log;
    }
    // A line, page or thumb request as the user's hand on the hosted bar makes it.
    static void ScrollHosted(TTeInplaceScrollBar* bar, TTeScrollCode code, int pos) {
        // The handler sees the code and position before the bar moves, as when the user drags.
        // With no handler set, only the position changes.
        TTeScrollBar* hosted = bar->ScrollBar();
        if (hosted->OnScroll) hosted->OnScroll(hosted, code, pos);
        hosted->SetPosition(pos);
    }
};

}  // namespace tarvel::testing
