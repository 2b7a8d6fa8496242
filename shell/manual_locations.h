#pragma once

namespace kora::loc {

// Location numbers of the disk manual's steps that can fail (16xx).
inline constexpr int ReadManualFile = 1601;
inline constexpr int ManualFileShort = 1602;

}  // namespace kora::loc
