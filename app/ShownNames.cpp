/*
 * Turns the internal names in messages into what the window shows. WithShownNames finds each
 * grid-cell reference with a regular expression and puts CellTitle's row and column titles in its
 * place. It then puts FieldCaption's label text in place of a leading component name. Both look
 * the name up among the owner's components and keep the text as it was when nothing is found.
 * HoldsInteger uses this to word the error for text that fails a strict 32-bit integer read.
 */
#include "app/ShownNames.h"

#include <climits>
#include <regex>

#include "adjust/CellValues.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Strings.h"
#include "platform/classlib/Application.h"
#include "platform/classlib/StdCtrls.h"
#include "skin/controls/te_controls_group.h"
#include "skin/controls/te_controls_label.h"

namespace tarvel {
namespace {

// Any text TryStrToInt64 accepts counts as a number, so values are never taken for titles.
bool IsNumber(const String& text) {
    int64_t value = 0;
    return TryStrToInt64(text, value);
}

// A caption as a message quotes it: trimmed, without its closing colon.
String Bare(String text) {
    // Removes a trailing ASCII colon, then a full-width one, trimming after each: "Rate :" gives
    // "Rate".
    text = Trim(text);
    for (const char* colon : {":", "："})
        if (text.ends_with(colon)) text = Trim(text.substr(0, text.size() - std::string_view(colon).size()));
    return text;
}

// Only the two label kinds can focus an edit; any other control gives null.
TWinControl* FocusOf(const TControl* label) {
    if (auto* plain = dynamic_cast<const TLabel*>(label)) return plain->FocusControl();
    if (auto* skinned = dynamic_cast<const TTeLabel*>(label)) return skinned->FocusControl();
    return nullptr;
}

// What a label shows: a skinned label keeps its caption apart from its text.
String LabelText(const TControl* label) {
    if (auto* skinned = dynamic_cast<const TTeLabel*>(label)) return WideToUtf8(skinned->GetCaption());
    return label->GetText();
}

bool IsLabel(const TControl* control) {
    return dynamic_cast<const TLabel*>(control) || dynamic_cast<const TTeLabel*>(control);
}

// Row 0 holds the column titles when it is fixed, or when each of its
// cells is a text that is no number: some grids keep their titles in
// ordinary cells.
bool HasTitleRow(const TStringGrid& grid) {
    // A fixed row is taken as titles outright; a grid with no columns has no title row.
    if (grid.FixedRows() > 0) return true;
    for (int c = 0; c < grid.ColCount(); ++c) {
        const String text = Trim(grid.Cells(c, 0));
        if (text.empty() || IsNumber(text)) return false;
    }
    return grid.ColCount() > 0;
}

}  // namespace

String CellTitle(const TStringGrid& grid, int col, int row) {
    String rowTitle;
    // Walks left from the column before, stopping at the first non-empty cell that is no number; a
    // cell in column 0 gets no row title.
    for (int c = col - 1; c >= 0 && rowTitle.empty(); --c) {
        const String text = Trim(grid.Cells(c, row));
        if (!text.empty() && !IsNumber(text)) rowTitle = text;
    }
    String colTitle;
    // Row 0 and fixed rows hold titles themselves, so they get no column title.
    if (row > 0 && row >= grid.FixedRows() && HasTitleRow(grid)) {
        const String text = Trim(grid.Cells(col, 0));
        if (!IsNumber(text)) colTitle = text;
    }
    if (rowTitle.empty()) return colTitle;
    return colTitle.empty() ? rowTitle : rowTitle + ", " + colTitle;
}

String FieldCaption(const TControl& control) {
    const TWinControl* parent = control.Parent();
    // Without a parent there are no sibling labels to search.
    if (!parent) return {};
    // A caption before the edit ends with a colon; a word after it ("月" after
    // the month) names it too. The nearest on the edit's line wins, a
    // caption before it first.
    const TControl* beside = nullptr;
    bool besideIsCaption = false;
    int nearest = INT_MAX;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        const TControl* other = parent->Controls(i);
        if (!IsLabel(other) || Bare(LabelText(other)).empty()) continue;
        // A label that focuses the edit wins at once, wherever it is placed.
        if (FocusOf(other) == &control) return Bare(LabelText(other));
        // A label is on the edit's line when its vertical middle lies between the edit's top and
        // bottom.
        const int middle = other->Top() + other->Height() / 2;
        if (middle < control.Top() || middle > control.Top() + control.Height()) continue;
        // before is the gap from the label's right edge to the edit's left edge; after is the gap
        // from the edit's right edge to the label's left edge. Up to 4 px of overlap still counts.
        // Example: a label from 10 to 60 and an edit starting at 62 give before = 2.
        const int before = control.Left() - (other->Left() + other->Width());
        const int after = other->Left() - (control.Left() + control.Width());
        const int gap = before >= -4 ? before : after >= -4 ? after : -1;
        if (gap < -4 || (before < -4 && after < -4)) continue;
        const String text = Trim(LabelText(other));
        // Only a label on the left that ends with a colon counts as a caption.
        const bool caption = before >= -4 && (text.ends_with(":") || text.ends_with("："));
        // A caption displaces a word after the edit; between two labels of the same kind the
        // smaller gap wins.
        if ((caption && !besideIsCaption) || (caption == besideIsCaption && gap < nearest)) {
            nearest = gap;
            beside = other;
            besideIsCaption = caption;
        }
    }
    if (beside) return Bare(LabelText(beside));
    // With no label on the line, the group box's caption is used, else the parent's text.
    if (auto* group = dynamic_cast<const TTeGroupBox*>(parent)) return Bare(WideToUtf8(group->GetCaption()));
    return Bare(parent->GetText());
}

String WithShownNames(const TComponent& owner, const String& message) {
    // Group 1 is the component name, 2 the column and 3 the row; an optional "Pn (" prefix and
    // closing parenthesis are replaced along with the match.
    static const std::regex cell(R"((?:P\d+ \()?([A-Za-z_][A-Za-z0-9_]*) column (\d+), row (\d+)\)?)");
    static const std::regex leading(R"(^([A-Za-z_][A-Za-z0-9_]*): )");
    String out;
    auto from = message.cbegin();
    // Copies the text between matches unchanged; a match whose name is no grid, or whose cell has
    // no title, is copied as it stood.
    for (std::sregex_iterator it(message.begin(), message.end(), cell), end; it != end; ++it) {
        const std::smatch& m = *it;
        String shown;
        if (auto* grid = dynamic_cast<const TStringGrid*>(owner.FindComponent(m[1].str())))
            shown = CellTitle(*grid, StrToIntDef(m[2].str(), -1), StrToIntDef(m[3].str(), -1));
        out.append(from, m[0].first);
        out += shown.empty() ? m[0].str() : shown;
        from = m[0].second;
    }
    out.append(from, message.cend());
    std::smatch m;
    // Runs on the rewritten text. The replacement keeps the ": " and everything after it, so
    // "EditRate: bad" becomes "Rate: bad" when the edit's caption is "Rate:".
    if (std::regex_search(out, m, leading)) {
        if (auto* control = dynamic_cast<const TControl*>(owner.FindComponent(m[1].str()))) {
            const String caption = FieldCaption(*control);
            if (!caption.empty()) out = caption + out.substr(static_cast<size_t>(m[1].length()));
        }
    }
    return out;
}

bool HoldsInteger(const TComponent& owner, std::string_view text, std::string_view name) {
    // The refusal names the cell or edit by its internal name, so it is reworded before it is
    // shown.
    const CellNumber n = ReadStrictCell(text, FieldType::I32, name);
    if (n.Ok()) return true;
    Application->ShowException(EConvertError(WithShownNames(owner, n.refusal)));
    return false;
}

}  // namespace tarvel
