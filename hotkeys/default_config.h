// The text a first start writes into config.ini: the comment box, a binding
// line per hotkey event with its default key, the sounds and the spawn boxes.
#pragma once

#include <string_view>

namespace marrowkit {

extern const std::string_view defaultConfigText;  // LF line ends

}  // namespace marrowkit
