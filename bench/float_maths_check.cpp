// float_maths_check: the shared sine, cosine and tangent against this machine's C library, over
// every float of magnitude below a bound (default 8: the rules' angles stay under 3π/2). Run on
// the desktop, no difference shows that the desktop computes what it always did; the browser's
// build takes the same code. A plain program: about a minute per function at the full range.
//
//   float_maths_check [BOUND]    (BOUND up to 120, where the shared code hands over)

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "platform/float_maths.h"

namespace {

struct Function {
  const char* name;
  float (*shared)(float);
  float (*library)(float);
};

float library_sin(float x) {
  return std::sin(x);
}
float library_cos(float x) {
  return std::cos(x);
}
float library_tan(float x) {
  return std::tan(x);
}

constexpr Function kFunctions[] = {
    {"sin", vx::float_sin, library_sin},
    {"cos", vx::float_cos, library_cos},
    {"tan", vx::float_tan, library_tan},
};

}  // namespace

int main(int argc, char** argv) {
  const float bound = argc > 1 ? std::strtof(argv[1], nullptr) : 8.0f;
  if (argc > 2 || !(bound > 0 && bound <= 120)) {
    std::fprintf(stderr, "usage: float_maths_check [BOUND]   (0 < BOUND <= 120)\n");
    return 2;
  }
  int failures = 0;
  for (const Function& f : kFunctions) {
    std::uint64_t checked = 0, differ = 0;
    for (std::uint32_t bits = 0;; ++bits) {
      const float x = std::bit_cast<float>(bits);
      if (!(x < bound)) break;
      for (const float v : {x, -x}) {
        ++checked;
        const std::uint32_t shared = std::bit_cast<std::uint32_t>(f.shared(v));
        const std::uint32_t library = std::bit_cast<std::uint32_t>(f.library(v));
        if (shared != library && ++differ <= 5)
          std::printf("  %s(%a): shared %a, library %a\n", f.name, static_cast<double>(v),
                      static_cast<double>(f.shared(v)), static_cast<double>(f.library(v)));
      }
    }
    std::printf("%s: %llu floats of |x| < %g, %llu differ\n", f.name,
                static_cast<unsigned long long>(checked), static_cast<double>(bound),
                static_cast<unsigned long long>(differ));
    failures += differ != 0;
  }
  return failures == 0 ? 0 : 1;
}
