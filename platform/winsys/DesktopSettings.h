#pragma once
// What the user's desktop says about how windows are handled, where the
// system answers it (SystemParametersInfo).

#include <optional>
#include <string_view>

namespace tarvel {

// Whether a window shows its content while it is moved: Xfce's window
// manager keeps the opposite as "box_move" in its xfconf channel, the
// user's file over the system's; every other desktop, and one that says
// nothing, moves windows whole.
bool DesktopDragsFullWindows();

// The Boolean property `name` of an xfconf channel file's text; none when
// the text holds no such property of type "bool".
std::optional<bool> XfconfBool(std::string_view channelXml, std::string_view name);

// The pixels per inch that the X resources' text gives (its "Xft.dpi"),
// rounded; 96 when it gives none that makes sense.
int ResourcesPixelsPerInch(std::string_view xResources);

}  // namespace tarvel
