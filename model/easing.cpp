#include "model/easing.h"

#include <algorithm>

double EaseCubicBezier(double t, double x1, double y1, double x2, double y2) {
  const double cx = 3.0 * x1;
  const double bx = 3.0 * x2 - 6.0 * x1;
  const double ax = 1.0 - cx - bx;
  // Five Newton steps from u = t; with the meter's control points x'(u) never reaches 0.
  double u = t;
  for (int i = 0; i < 5; ++i) {
    const double x = ((ax * u + bx) * u + cx) * u;
    const double dx = (3.0 * ax * u + 2.0 * bx) * u + cx;
    u = std::clamp(u - (x - t) / dx, 0.0, 1.0);
  }
  const double v = 1.0 - u;
  return 3.0 * v * v * u * y1 + 3.0 * v * u * u * y2 + u * u * u;
}

bool ScaleDiffers(double current, double target) {
  // A NaN compares unequal to everything, itself included.
  return !(current == target);
}

void ScaleTransition::Start(double target) {
  if (Running()) return;  // a running transition is never retargeted
  m_from = m_value;
  m_to = target;
  m_step = 1;
}

void ScaleTransition::Jump(double target) {
  m_value = target;
  m_step = 0;
}

bool ScaleTransition::Step() {
  if (m_step == 0) return false;
  if (m_step >= kSteps) {
    m_value = m_to;
    m_step = 0;
    return true;
  }
  const double e = EaseCubicBezier(m_step / static_cast<double>(kSteps), 0.25, 0.1, 0.25, 1.0);
  m_value = e * (m_to - m_from) + m_from;
  ++m_step;
  return true;
}
