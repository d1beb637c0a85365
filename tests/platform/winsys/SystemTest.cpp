// The fixed system answers: metrics, parameters, the monitor, cursors, the
// clipboard.

#include "WinsysFixture.h"
#include "platform/base/Ticks.h"
#include "platform/winsys/DesktopSettings.h"
#include "platform/winsys/DrawnCursors.h"
#include "tests/DesktopSettingsFixture.h"

namespace tarvel {
namespace {

using SystemTests = WinsysTest;

// Each case pairs a metric index with the fixed answer the skinned controls expect; an index
// outside the table, as 9999 shows, yields 0 rather than failing.
TEST_F(SystemTests, MetricsTheSkinnedControlsAskFor) {
    struct Case {
        int index;
        int value;
    } cases[] = {
        {SM_CYVTHUMB, 16},    {SM_CXSMICON, 16}, {SM_CYSMICON, 16},     {SM_CXSIZE, 18},
        {SM_CYSIZE, 18},      {SM_CMONITORS, 1}, {SM_CXFRAME, 4},       {SM_CYCAPTION, 19},
        {SM_CYSMCAPTION, 15}, {SM_CYMENU, 19},   {SM_CXMINIMIZED, 160}, {SM_CXSCREEN, 800},
        {SM_CYSCREEN, 600},   {9999, 0},
    };
    // Streaming the index into the failure names which metric differed, since a failure in the
    // loop otherwise points only at this line.
    for (const Case& c : cases) EXPECT_EQ(GetSystemMetrics(c.index), c.value) << c.index;
}

TEST_F(SystemTests, ParametersAndTheWorkArea) {
    // With no desktop named, the drag setting falls back to moving windows whole, which the check
    // that full is 1 below relies on.
    testing::TestDesktop desktop(nullptr);
    // Each output starts at -1, so a call that reports success without writing fails the range
    // checks.
    int delay = -1, speed = -1, full = -1;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETKEYBOARDDELAY, 0, &delay, 0));
    ASSERT_TRUE(SystemParametersInfo(SPI_GETKEYBOARDSPEED, 0, &speed, 0));
    ASSERT_TRUE(SystemParametersInfo(SPI_GETDRAGFULLWINDOWS, 0, &full, 0));
    // Only the ranges are pinned, 0 to 3 for the delay and 0 to 31 for the speed, so any value the
    // system reports within them passes.
    EXPECT_TRUE(delay >= 0 && delay <= 3);
    EXPECT_TRUE(speed >= 0 && speed <= 31);
    EXPECT_EQ(full, 1);
    TRect work;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    // The work area is read through from the backend rather than fixed, so it must equal whatever
    // the backend reports.
    EXPECT_EQ(work, backend->WorkArea());
    // An unknown action and a null output buffer are both refused with false instead of being
    // written.
    EXPECT_FALSE(SystemParametersInfo(0x7777, 0, &full, 0));
    EXPECT_FALSE(SystemParametersInfo(SPI_GETWORKAREA, 0, nullptr, 0));

    NONCLIENTMETRICSW ncm;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, 0, &ncm, 0));
    EXPECT_EQ(ncm.lfCaptionFont.lfWeight, FW_BOLD);
    // A negative lfHeight selects the font by character height, here 11 units.
    EXPECT_EQ(ncm.lfMenuFont.lfHeight, -11);
    EXPECT_EQ(std::u16string(ncm.lfMenuFont.lfFaceName), u"Tahoma");
    // Shrinking cbSize to 4 makes the same query return false.
    ncm.cbSize = 4;
    EXPECT_FALSE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, 0, &ncm, 0));
}

// A value comes back only for a property whose whole name matches, whose type is bool and whose
// value is true or false. Attribute order, single quotes and spaces around '=' do not matter. A
// wrong type, an unknown word, text cut off anywhere, a missing space after the tag name or an
// empty text all give nullopt.
TEST(DesktopSettings, ABooleanPropertyOfAnXfconfChannel) {
    const std::string channel = testing::TestDesktop::Xfwm4WithBoxMove(true);
    const struct {
        std::string xml;
        const char* name;
        std::optional<bool> value;
    } cases[] = {
        {channel, "box_move", true},
        {channel, "box_resize", false},
        {channel, "general", std::nullopt},  // not a Boolean
        {channel, "move", std::nullopt},     // only a part of a name
        {"<property value='false' type='bool'  name = 'box_move'/>", "box_move", false},
        {"<property name=\"box_move\" type=\"int\" value=\"1\"/>", "box_move", std::nullopt},
        {"<property name=\"box_move\" type=\"bool\" value=\"yes\"/>", "box_move", std::nullopt},
        {"<property name=\"box_move\" type=\"bool\" value=\"true", "box_move", std::nullopt},
        {"<property name=\"box_move", "box_move", std::nullopt},
        {"<propertyname=\"box_move\" type=\"bool\" value=\"true\"/>", "box_move", std::nullopt},
        {"", "box_move", std::nullopt},
    };
    // Both the XML and the name go into the failure message, because several cases share one
    // channel text.
    for (const auto& c : cases) EXPECT_EQ(XfconfBool(c.xml, c.name), c.value) << c.xml << " / " << c.name;
}

// Only the exact Xft.dpi key counts, and its value is rounded, so 96.6 becomes 97. A missing,
// foreign or prefixed key, a word, zero, a negative value, a value as large as 1e9 or an empty
// text all give the default of 96.
TEST(DesktopSettings, PixelsPerInchFromTheXResources) {
    const struct {
        const char* resources;
        int ppi;
    } cases[] = {
        {"Xft.antialias:\t1\nXft.dpi:\t120\nXft.hinting:\t1\n", 120},
        {"Xft.dpi: 144", 144},
        {"Xft.dpi:\t96.6\n", 97},  // rounded
        {"*.dpi:\t120\n", 96},     // another program's key
        {"NotXft.dpi:\t120\n", 96},
        {"Xft.dpi:\tlarge\n", 96},
        {"Xft.dpi:\t0\n", 96},
        {"Xft.dpi:\t-120\n", 96},
        {"Xft.dpi:\t1e9\n", 96},
        {"Xft.dpi:", 96},
        {"", 96},
    };
    for (const auto& c : cases) EXPECT_EQ(ResourcesPixelsPerInch(c.resources), c.ppi) << c.resources;
}

// Windows move whole unless the desktop says otherwise: Xfce's window
// manager set to move a box (the user's setting over the system's).
TEST_F(SystemTests, TheDesktopSaysWhetherWindowsMoveWhole) {
    using testing::TestDesktop;
    // The user and system fields hold either shorthand for a whole channel file or raw file text;
    // a null pointer means that file is not written.
    const struct {
        const char* name;
        const char* desktop;
        const char* user;    // the user's channel file, or none
        const char* system;  // the system's
        int full;
    } cases[] = {
        {"no desktop named", nullptr, "box", nullptr, 1},
        {"another desktop", "ubuntu:GNOME", "box", nullptr, 1},
        {"Xfce saying nothing", "XFCE", nullptr, nullptr, 1},
        {"Xfce moving a box", "XFCE", "box", nullptr, 0},
        {"Xfce moving the window", "XFCE", "whole", nullptr, 1},
        {"Xfce among others, its system default", "X-Custom:xfce", nullptr, "box", 0},
        {"the user's over the system's", "XFCE", "whole", "box", 1},
        {"a damaged file", "XFCE", "<channel><property name=\"box_move\" type=\"bool", nullptr, 1},
    };
    // The word "box" becomes a channel with box_move true and "whole" one with it false; any other
    // text is written unchanged, which is how the damaged file case gets its cut-off XML.
    auto text = [](const char* what) -> std::string {
        if (std::string(what) == "box") return TestDesktop::Xfwm4WithBoxMove(true);
        if (std::string(what) == "whole") return TestDesktop::Xfwm4WithBoxMove(false);
        return what;
    };
    for (const auto& c : cases) {
        // Each case gets its own TestDesktop scoped to this iteration, so files written for one
        // case end with it.
        TestDesktop desktop(c.desktop);
        if (c.user) desktop.WriteXfwm4(text(c.user));
        // Passing false writes the system's channel rather than the user's. When both exist, the
        // user's wins, so "whole" over "box" still gives 1.
        if (c.system) desktop.WriteXfwm4(text(c.system), false);
        int full = -1;
        // The query succeeds in every case, a damaged file included; only the value it reports
        // differs.
        ASSERT_TRUE(SystemParametersInfo(SPI_GETDRAGFULLWINDOWS, 0, &full, 0)) << c.name;
        EXPECT_EQ(full, c.full) << c.name;
    }
}

// With a single monitor, a far point maps to it only under MONITOR_DEFAULTTONEAREST.
// MONITOR_DEFAULTTONULL gives null for (5000, 5000) but the monitor for a rectangle inside the
// 800x600 screen.
TEST_F(SystemTests, OneMonitorIsTheScreen) {
    HWND h = Create(WS_POPUP, Bounds(10, 10, 50, 50));
    HMONITOR m = MonitorFromWindow(h, MONITOR_DEFAULTTONEAREST);
    ASSERT_TRUE(m);
    EXPECT_EQ(MonitorFromPoint(TPoint{5000, 5000}, MONITOR_DEFAULTTONEAREST), m);
    EXPECT_EQ(MonitorFromPoint(TPoint{5000, 5000}, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_EQ(MonitorFromRect(Rect(0, 0, 10, 10), MONITOR_DEFAULTTONULL), m);
    MONITORINFO info;
    ASSERT_TRUE(GetMonitorInfo(m, &info));
    // rcMonitor is the whole screen and matches SM_CXSCREEN and SM_CYSCREEN above. rcWork is the
    // backend's work area, as in the SPI_GETWORKAREA check.
    EXPECT_EQ(info.rcMonitor, Rect(0, 0, 800, 600));
    EXPECT_EQ(info.rcWork, backend->WorkArea());
    EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
    // A cbSize of 8 makes GetMonitorInfo return false.
    info.cbSize = 8;
    EXPECT_FALSE(GetMonitorInfo(m, &info));
}

// LoadCursor takes a shape id and gives null for an unknown one. SetCursor returns the cursor it
// replaced, which starts as the arrow, and passes the new shape on to the backend.
TEST_F(SystemTests, CursorsAreStandardShapes) {
    HCURSOR sizeNs = LoadCursor(IDC_SIZENS);
    ASSERT_TRUE(sizeNs);
    EXPECT_EQ(LoadCursor(12345), nullptr);
    HCURSOR before = SetCursor(sizeNs);
    EXPECT_EQ(CursorShape(before), IDC_ARROW);
    EXPECT_EQ(GetCursor(), sizeNs);
    EXPECT_EQ(backend->CursorShape(), IDC_SIZENS);
}

// The divider cursors the display has no shape for are drawn here: two black
// bars with an arrow out of each side, rimmed in white, the hot spot between
// the bars; the vertical one is the same turned a quarter.
TEST_F(SystemTests, TheSplitCursorsAreDrawnBarsWithArrowsRimmedInWhite) {
    ASSERT_TRUE(LoadCursor(IDC_HSPLIT));
    ASSERT_TRUE(LoadCursor(IDC_VSPLIT));
    CursorPicture h, v;
    // Both split pictures are drawn, while DrawnCursorPicture returns false for a shape the
    // display already has, such as IDC_SIZEWE.
    ASSERT_TRUE(DrawnCursorPicture(IDC_HSPLIT, h));
    ASSERT_TRUE(DrawnCursorPicture(IDC_VSPLIT, v));
    EXPECT_FALSE(DrawnCursorPicture(IDC_SIZEWE, h)) << "the display has that one";
    ASSERT_EQ(h.width, 32);
    ASSERT_EQ(h.height, 32);
    // The hot spot at (15, 15) is the pixel between the two bars, not the picture's centre at (16,
    // 16).
    EXPECT_EQ(h.xhot, 15);
    EXPECT_EQ(h.yhot, 15);
    // Pixels are stored row by row, so (14, 7) is read at index 7 * 32 + 14 = 238.
    auto at = [](const CursorPicture& p, int x, int y) {
        return p.pixels[static_cast<size_t>(y * p.width + x)];
    };
    // Black and white are fully opaque; "clear" is 0, a fully transparent pixel.
    constexpr uint32_t black = 0xFF000000u, white = 0xFFFFFFFFu, clear = 0;
    struct Case {
        int x, y;
        uint32_t pixel;
    };
    // The samples cover both bars, the arrows out to each side with their white rims, the white
    // hot spot, and corners and margins that stay clear.
    const Case cases[] = {
        {14, 7, black}, {16, 23, black}, {15, 10, white}, {14, 6, white},  {14, 24, white}, {13, 10, white},
        {6, 15, black}, {24, 15, black}, {5, 15, white},  {25, 15, white}, {10, 15, black}, {15, 15, white},
        {9, 12, black}, {9, 18, black},  {0, 0, clear},   {31, 31, clear}, {15, 3, clear},  {3, 15, clear},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(at(h, c.x, c.y), c.pixel) << c.x << "," << c.y;
        // Swapping x and y turns the picture a quarter, so h at (14, 7) is checked against v at
        // (7, 14).
        EXPECT_EQ(at(v, c.y, c.x), c.pixel) << "turned: " << c.y << "," << c.x;
    }
    // Setting a drawn cursor still reports its id to the backend as the shape.
    SetCursor(LoadCursor(IDC_HSPLIT));
    EXPECT_EQ(backend->CursorShape(), IDC_HSPLIT);
}

TEST_F(SystemTests, TheClipboardHoldsText) {
    // The clipboard starts empty, and text comes back byte for byte, the tab included.
    EXPECT_EQ(GetClipboardText(), "");
    EXPECT_TRUE(SetClipboardText("Zelle 1\t3.301 V"));
    EXPECT_EQ(GetClipboardText(), "Zelle 1\t3.301 V");
}

// A bitmap and text replace each other, whichever comes last.
TEST_F(SystemTests, ABitmapOnTheClipboardAndTextReplaceEachOther) {
    // This seven-byte vector is accepted as a DIB; only an empty one is refused further down.
    const std::vector<uint8_t> dib{40, 0, 0, 0, 1, 2, 3};
    // Both text formats must always appear together, and so must both bitmap formats.
    auto holds = [](bool text, bool bitmap) {
        EXPECT_EQ(IsClipboardFormatAvailable(CF_TEXT), text);
        EXPECT_EQ(IsClipboardFormatAvailable(CF_UNICODETEXT), text);
        EXPECT_EQ(IsClipboardFormatAvailable(CF_DIB), bitmap);
        EXPECT_EQ(IsClipboardFormatAvailable(CF_BITMAP), bitmap);
    };
    holds(false, false);
    ASSERT_TRUE(SetClipboardText("3.301 V"));
    // The DIB set after the text removes the text, so it reads back as an empty string.
    ASSERT_TRUE(SetClipboardDib(dib));
    holds(false, true);
    EXPECT_EQ(GetClipboardText(), "");
    EXPECT_EQ(GetClipboardDib(), dib);

    // Text set after the DIB removes the bitmap in turn.
    ASSERT_TRUE(SetClipboardText("4.2 V"));
    holds(true, false);
    EXPECT_TRUE(GetClipboardDib().empty());

    ASSERT_TRUE(SetClipboardDib(dib));
    // Text that the backend delivers as if from another program also removes the bitmap.
    backend->SetClipboardText("from another program");
    holds(true, false);
    EXPECT_TRUE(GetClipboardDib().empty());

    // An empty DIB is refused, and format 0 is never reported as available.
    EXPECT_FALSE(SetClipboardDib({}));
    EXPECT_FALSE(IsClipboardFormatAvailable(0));
}

TEST_F(SystemTests, GetTickCountFollowsTheTestClock) {
    uint32_t t = GetTickCount();
    backend->AdvanceClock(500);
    // The unsigned subtraction would still give 500 if the tick count wrapped between the two
    // reads.
    EXPECT_EQ(GetTickCount() - t, 500u);
}

}  // namespace
}  // namespace tarvel
