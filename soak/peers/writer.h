#pragma once
// The careless peer: plain DDS writers on the topics of all five object classes, in the
// execution's partition, that put every attribute at its extremes (integer limits, negative
// counts, empty and 64 KiB texts, NaN and infinities, positions at the earth's centre and beyond
// the moon, angles of 1e300, unknown enumeration values) into samples that decode.

#include <cstdint>
#include <string>

namespace soakpeers {

// The identity origin of every object of the careless peer.
inline constexpr std::uint64_t kCarelessOrigin = 0xca4e1e55ull;
// The VKRsim object whose states go through every VKRsim case in turn (scenegen follows it).
inline constexpr std::uint64_t kFollowedVKRsimSerial = 1;

// Writes every case of every class `rounds` times; prints the case and sample counts. Returns the
// process's exit status.
int runCarelessWriter(const std::string& execution, int rounds);

}  // namespace soakpeers
