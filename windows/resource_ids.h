// The ids of marrowkit.rc's resources that the windows load.
#pragma once

namespace marrowkit::win32 {

inline constexpr int iconGroup = 103;  // the window and file icon

}  // namespace marrowkit::win32
