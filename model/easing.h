#pragma once
// Eased scale transitions: the timing curve and one transition bound to the fields it drives.

#include <cstdint>

// Cubic timing curve from (0, 0) to (1, 1) with control points (x1, y1) and (x2, y2);
// t is the elapsed fraction, the result the eased fraction.
double EaseCubicBezier(double t, double x1, double y1, double x2, double y2);

// True when a scale must move to target: the values differ, or either is NaN.
bool ScaleDiffers(double current, double target);

// One 20-step transition of a scale. The step, start and end values stay named fields of the
// meter record; this binds them with the scale value they drive.
class ScaleTransition {
 public:
  static constexpr int32_t kSteps = 20;

  ScaleTransition(int32_t& step, double& from, double& to, double& value)
      : m_step(step), m_from(from), m_to(to), m_value(value) {}

  bool Running() const { return m_step != 0; }
  // Begins a transition towards target unless one is already running.
  void Start(double target);
  // Sets the value to target at once and drops any running transition.
  void Jump(double target);
  // Advances one tick; returns whether the transition was running.
  bool Step();

 private:
  int32_t& m_step;
  double& m_from;
  double& m_to;
  double& m_value;
};
