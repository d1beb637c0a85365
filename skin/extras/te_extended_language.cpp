#include "skin/extras/te_extended_language.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "platform/base/Exceptions.h"

namespace tarvel {

namespace {

// The languages listed, in the list's order; 0x0404 and 0x041A stand twice.
constexpr LANGID kListed[] = {
    0x0800, 0x0400, 0x0436, 0x041C, 0x0401, 0x0801, 0x0C01, 0x1001, 0x1401, 0x1801, 0x1C01, 0x2001,
    0x2401, 0x2801, 0x2C01, 0x3001, 0x3401, 0x3801, 0x3C01, 0x4001, 0x042D, 0x0423, 0x0402, 0x0403,
    0x0404, 0x0404, 0x0804, 0x0C04, 0x1004, 0x041A, 0x0405, 0x0406, 0x0413, 0x0813, 0x0409, 0x0809,
    0x0C09, 0x1009, 0x1409, 0x1809, 0x1C09, 0x2009, 0x2409, 0x2809, 0x2C09, 0x0425, 0x0438, 0x0429,
    0x040B, 0x040C, 0x080C, 0x0C0C, 0x100C, 0x140C, 0x0407, 0x0807, 0x0C07, 0x1007, 0x1407, 0x0408,
    0x040D, 0x040E, 0x040F, 0x0421, 0x0410, 0x0810, 0x0411, 0x0412, 0x0812, 0x0426, 0x0414, 0x0814,
    0x0415, 0x0816, 0x0416, 0x0418, 0x0419, 0x041A, 0x081A, 0x0C1A, 0x041B, 0x0424, 0x040A, 0x080A,
    0x0C0A, 0x100A, 0x140A, 0x180A, 0x1C0A, 0x200A, 0x240A, 0x280A, 0x2C0A, 0x300A, 0x340A, 0x380A,
    0x3C0A, 0x400A, 0x440A, 0x480A, 0x4C0A, 0x500A, 0x041D, 0x081D, 0x041E, 0x041F, 0x0422, 0x042A,
};

// The first place of `id` in the list, -1 when it is not listed.
int ListedIndex(LANGID id) {
    const auto it = std::find(std::begin(kListed), std::end(kListed), id);
    return it == std::end(kListed) ? -1 : static_cast<int>(it - std::begin(kListed));
}

}  // namespace

TTeLanguageComboBox::TTeLanguageComboBox(TComponent* owner) : TTeExtraComboBox(owner) {
    SetComboStyle(kcsDropDownList);
    SetWidth(200);
}

void TTeLanguageComboBox::CreateWnd() {
    TTeExtraComboBox::CreateWnd();
    // Refilled, not appended to, when the window is made again.
    Items()->Clear();
    for (const LANGID id : kListed) Items()->Add(LanguageName(id));
    // A user language the list lacks chooses nothing: the window is made all the same.
    SetItemIndex(ListedIndex(GetUserDefaultLangID()));
}

LANGID TTeLanguageComboBox::GetLangID() const {
    const int index = ItemIndex();
    return index >= 0 && index < static_cast<int>(std::size(kListed)) ? kListed[index] : 0;
}

void TTeLanguageComboBox::SetLangID(LANGID id) {
    const int index = ListedIndex(id);
    if (index < 0) throw Exception("Unknown Language ID");
    SetItemIndex(index);
}

String TTeLanguageComboBox::GetLangIdAsString() const {
    if (ItemIndex() < 0) return "";
    char text[8];
    std::snprintf(text, sizeof text, "%04X", GetLangID());
    return text;
}

}  // namespace tarvel
