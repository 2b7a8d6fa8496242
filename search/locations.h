#pragma once

namespace kora::loc {

// Location numbers of the spatial search steps that can fail, for error
// reports: 50xx the menu and the saving of found points, 51xx the circles
// search, 52xx the region search.
inline constexpr int WriteFoundPoints = 5001;
inline constexpr int ChooseCirclePoints = 5101;
inline constexpr int ReadCirclePoints = 5102;
inline constexpr int ReadSearchCoordinates = 5201;
inline constexpr int ReadSearchRegions = 5202;
inline constexpr int ChooseRegionPoints = 5203;
inline constexpr int ReadRegionPoints = 5204;

}  // namespace kora::loc
