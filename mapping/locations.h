#pragma once

namespace kora::maploc {

// Location numbers of the mapping steps that can fail, for error reports:
// 81xx the base map, 83xx the thematic overlay, 84xx the points overlay,
// 85xx the network overlay.
inline constexpr int ReadCoordinateFile = 8101;
inline constexpr int ReadRegionFile = 8102;
inline constexpr int ReadRegionCentreFile = 8103;
inline constexpr int ReadVariableFile = 8301;
inline constexpr int ReadPointsFile = 8401;
inline constexpr int ReadNetworkFile = 8501;
inline constexpr int ReadLinkageFile = 8502;

}  // namespace kora::maploc
