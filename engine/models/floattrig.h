#pragma once
// Sine and cosine of a float through the C library's double-precision
// functions, returned as floats (the effects and the model code use them so
// that their results agree).

float float_sin(float radians);
float float_cos(float radians);
