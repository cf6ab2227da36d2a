#include "effects/Bezier.h"

namespace {

// Two points count as the same when they lie closer than 1e-5 apart.
bool near(sf::Vec3 a, sf::Vec3 b) {
  const sf::Vec3 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z < 9.99999944e-11f;
}

}  // namespace

bool Bezier::moved() const { return !near(p0, b0) || !near(p1, b1) || !near(p2, b2) || !near(p3, b3); }

void Bezier::setConstant() {
  const sf::Vec3 start = p0 + p1;
  const sf::Vec3 end = p3 + p2;
  Cx = 3.0f * (start.x - p0.x);
  Bx = 3.0f * (end.x - start.x) - Cx;
  Ax = p3.x - p0.x - Cx - Bx;
  Cy = 3.0f * (start.y - p0.y);
  By = 3.0f * (end.y - start.y) - Cy;
  Ay = p3.y - p0.y - Cy - By;
  Cz = 3.0f * (start.z - p0.z);
  Bz = 3.0f * (end.z - start.z) - Cz;
  Az = p3.z - p0.z - Cz - Bz;
  b0 = p0;
  b1 = p1;
  b2 = p2;
  b3 = p3;
}

sf::Vec3 Bezier::GetPointAtTime(float t) {
  if (moved()) setConstant();
  const float t2 = t * t;
  const float t3 = t2 * t;
  return {Ax * t3 + Bx * t2 + Cx * t + p0.x, Ay * t3 + By * t2 + Cy * t + p0.y, Az * t3 + Bz * t2 + Cz * t + p0.z};
}
