#pragma once

namespace kora::loc {

// Location numbers of the geobase steps that can fail, for error reports:
// 21xx the menus, 22xx datafile preparation, 23xx the region files, 24xx
// the listings, 25xx the interaction file, 26xx the centroids.
inline constexpr int ReadCoordinateFile = 2101;
inline constexpr int ReadCoordinateInput = 2201;
inline constexpr int WriteCoordinateFile = 2202;
inline constexpr int CheckRegionFile = 2301;
inline constexpr int DeleteRegionFiles = 2302;
inline constexpr int AppendScratchFile = 2303;
inline constexpr int AppendRegionCentreFile = 2304;
inline constexpr int ReadScratchFile = 2305;
inline constexpr int WriteRegionFile = 2306;
inline constexpr int DeleteScratchFile = 2307;
inline constexpr int ReadRegionFile = 2309;
inline constexpr int ListRegionFile = 2401;
inline constexpr int InteractionRegionCount = 2501;
inline constexpr int WriteInteractionFile = 2503;
inline constexpr int CentroidsRegionFile = 2601;
inline constexpr int WriteCentroidsFile = 2602;

}  // namespace kora::loc
