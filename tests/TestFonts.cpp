// Linked into every test program: before anything can ask fontconfig, the
// program takes the tests' own font configuration, which holds only the fonts
// scripts/install-deps installs. A picture, a font list or a text width then
// does not change with the fonts a machine has besides; the programs the
// tests start (the tool under Xvfb, bms-sim) inherit it.

#include <cstdlib>

namespace {

// Ahead of every other static constructor, in case one draws text.
__attribute__((constructor(101))) void UseTheTestFonts() {
    setenv("FONTCONFIG_FILE", TARVEL_TEST_FONTS_CONF, 1);
}

}  // namespace
