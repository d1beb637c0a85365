/*
 * Registers the library's theme classes at start-up by calling each theme unit's initializer in a
 * fixed order.
 */
#include "skin/themes/te_themes_init.h"

#include "skin/themes/theme_flat.h"
#include "skin/themes/theme_msstyles.h"
#include "skin/themes/theme_officexp.h"
#include "skin/themes/theme_se3.h"

namespace tarvel {

void InitThemeUnits() {
    InitThemeSkinFile();
    InitThemeFlat();
    InitThemeOfficeXP();
    InitThemeMsStyles();
}

}  // namespace tarvel
