#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace dig::fuzz {

// The readers turn anything they did not foresee into a message naming an unexpected fault, so
// that a player gets a line rather than an abort; under the fuzzer that message is a finding.
// Only the start of a message counts: the rest may echo the input, which can say anything.
inline void noUnexpectedFault(const std::string& message, const std::string& fallbackStart) {
  if (message.rfind(fallbackStart, 0) != 0) return;
  std::fprintf(stderr, "finding: %s\n", message.c_str());
  std::abort();
}

}  // namespace dig::fuzz
