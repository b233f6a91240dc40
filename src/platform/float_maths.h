// Sine, cosine and tangent of the floats the rules compute with, the same to the last bit in
// every build: the desktop's C library and the browser's need not agree, and one bit moves a
// pixel. Each gives, for every |x| < 120, what the desktop's C library (glibc) gives; beyond that,
// and for what is not a number, the build's own library answers: the rules never go there.
#pragma once

namespace vx {

float float_sin(float x);
float float_cos(float x);
float float_tan(float x);

}  // namespace vx
