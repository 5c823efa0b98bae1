// Modal message boxes with one OK button (start-up failures and the fatal
// graphics error). Where no box can be shown (no display, offscreen driver)
// the text goes to the log instead, so it is never lost.
#pragma once

#include <string_view>

namespace qs::platform {

class Window;

// Texts are UTF-8. True when a box was shown.
bool ShowErrorBox(std::string_view caption, std::string_view text, Window* parent = nullptr);

}  // namespace qs::platform
