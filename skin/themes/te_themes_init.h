#pragma once
// The theme units' start: each registers its theme class with the theme
// manager. The order is the order in which the manager later asks the
// classes about a stream or a file name.

namespace tarvel {

// After the theme core; their ends have nothing to undo.
void InitThemeUnits();

}  // namespace tarvel
