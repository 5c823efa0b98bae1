// A cubic curve through sample points (t strictly increasing), used to
// smooth keyframe motion. The node slopes come from a tridiagonal system
// whose end rows ask the first and last slopes to average to the end
// chords; two samples give the straight line.
#pragma once

#include <vector>

namespace qs {

class CubicSpline {
 public:
  // False (and no curve) with fewer than two samples or times that do not
  // strictly increase.
  bool Fit(const std::vector<double>& t, const std::vector<double>& v);
  bool Fitted() const { return t_.size() >= 2; }
  // The curve at time t: before the first sample the first piece, after
  // the last sample the last piece, both extended.
  double At(double t) const;

 private:
  std::vector<double> t_, v_, d_;
};

}  // namespace qs
