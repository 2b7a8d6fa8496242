#pragma once

// Location numbers of the network files and dialogues, for error reports.
// The networks use 4601..4999 (the points part has 41xx..45xx).
namespace kora::loc {

inline constexpr int ReadNetworkFile = 4601;
inline constexpr int WriteNetworkFile = 4602;
inline constexpr int ReadLinkageFile = 4603;
inline constexpr int WriteLinkageFile = 4604;
inline constexpr int ReadDistanceFile = 4605;
inline constexpr int WriteDistanceFile = 4606;
inline constexpr int ReadDistanceMatrixFile = 4607;
inline constexpr int WriteDistanceMatrixFile = 4608;
inline constexpr int ReadNodesWeightsFile = 4609;
inline constexpr int WriteNodesWeightsFile = 4610;
inline constexpr int ScratchLinkFile = 4611;
inline constexpr int BuildDistanceFile = 4612;
inline constexpr int BuildDistanceMatrix = 4613;
inline constexpr int DeleteRefusedFiles = 4614;
inline constexpr int NetworkMapScale = 4615;
inline constexpr int ReadNetworkNodeCount = 4616;
inline constexpr int ReplaceLinkageFiles = 4617;

}  // namespace kora::loc
