#pragma once

namespace kora::loc {

// Location numbers of the spatial autocorrelation and spatial regression
// steps that can fail, for error reports.
inline constexpr int ReadWeightsFile = 9101;
inline constexpr int WriteWeightsFile = 9102;
inline constexpr int ReadWeightsRegions = 9103;
inline constexpr int ReadWeightsCentroids = 9104;
inline constexpr int ReadWeightsVariables = 9105;
inline constexpr int WriteLisaVariables = 9106;

}  // namespace kora::loc
