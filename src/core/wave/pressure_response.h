#pragma once

namespace pelago {

// Linear-wave theory for a pressure sensor moored above the sea bed: the wave number of a frequency,
// how much of a surface wave's pressure reaches the sensor, and the frequency above which that
// share is too small to be amplified back.
namespace pressure_response {

// The wave number k (rad/m) of angular frequency ω (rad/s) in water `depth` m deep:
// ω² = g·k·tanh(k·depth), solved to rounding. 0 for ω ≤ 0 or depth ≤ 0.
double waveNumber(double omega, double depth, double g);

// cosh(k·z)/cosh(k·depth): the share of a surface wave's pressure felt at height z above the bed,
// evaluated without overflow for any k·depth.
double response(double k, double z, double depth);

// The zero-crossing engine's cut-off: the wave number where cosh(k·z)/cosh(k·(z + hs)) = 0.235 found
// by the engine's bisection on [0, 15] rad/m, turned into a frequency with tanh(k·hs) (hs, the water
// over the sensor). 0 when the ratio does not reach 0.235 there; not finite on an arithmetic fault.
double engineCutOffHz(double z, double hs, double g);

// The frequency at which response() falls to `minResponse` (0 < minResponse < 1) at height z in water
// `depth` deep; 0 when depth ≤ z.
double responseCutOffHz(double z, double depth, double g, double minResponse);

} // namespace pressure_response

} // namespace pelago
