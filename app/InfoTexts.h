#pragma once
// Every text the info line can show, for whoever must know they all show
// whole: the tool's own refusals and reports, and each reply's result line
// for a success, for each way a reply fails and for no answer. A text made
// with a number, a date or a file name stands at its longest usual form.

#include <vector>

#include "platform/base/Strings.h"

namespace tarvel {

std::vector<String> InfoLineTexts();

}  // namespace tarvel
