#pragma once

namespace app {

// The program's name, as its window shows it, and the folder of its own under the user's data
// and cache folders (saved progress, navigation meshes).
inline constexpr const char* kProgramName = "Mechtown";
inline constexpr const char* kProgramFolder = "mechtown";

}  // namespace app
