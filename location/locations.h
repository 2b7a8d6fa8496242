#pragma once

namespace kora::loc {

// Location numbers of the optimum location steps that can fail, for error
// reports: 71xx the plane analysis, 72xx the network analysis, 73xx the
// shortest path.
inline constexpr int ChoosePlanePoints = 7101;
inline constexpr int ReadPlanePoints = 7102;
inline constexpr int ReadPlaneWeights = 7103;
inline constexpr int SaveLocationsRead = 7104;
inline constexpr int SaveLocationsWrite = 7105;
inline constexpr int DeleteStaleWeights = 7106;
inline constexpr int ChooseNetwork = 7201;
inline constexpr int ChooseNetworkMatrix = 7202;
inline constexpr int ReadNetworkMatrix = 7203;
inline constexpr int ReadNodesWeights = 7204;
inline constexpr int SearchNetwork = 7205;
inline constexpr int ChoosePathNetwork = 7301;
inline constexpr int ChoosePathLinkage = 7302;
inline constexpr int ReadPathMatrix = 7303;
inline constexpr int ReadPathDistances = 7304;

}  // namespace kora::loc
