#include "elements/spline.h"

#include <algorithm>
#include <cmath>

namespace qs {

bool CubicSpline::Fit(const std::vector<double>& t, const std::vector<double>& v) {
  t_.clear();
  v_.clear();
  d_.clear();
  const size_t n = t.size();
  if (n < 2 || v.size() != n) return false;
  for (size_t i = 1; i < n; ++i)
    if (!(t[i] > t[i - 1])) return false;
  t_ = t;
  v_ = v;
  d_.assign(n, 0);
  auto chord = [&](size_t i) { return (v[i + 1] - v[i]) / (t[i + 1] - t[i]); };
  if (n == 2) {
    d_[0] = d_[1] = chord(0);
    return true;
  }
  // Rows a[i] d[i-1] + b[i] d[i] + c[i] d[i+1] = r[i], solved by forward
  // elimination and back substitution.
  std::vector<double> a(n), b(n), c(n), r(n);
  b[0] = 1;
  c[0] = 1;
  r[0] = 2 * chord(0);
  for (size_t i = 1; i + 1 < n; ++i) {
    const double hl = t[i] - t[i - 1], hr = t[i + 1] - t[i];
    a[i] = hr;
    b[i] = 2 * (t[i + 1] - t[i - 1]);
    c[i] = hl;
    r[i] = 3 * chord(i - 1) * hr + 3 * chord(i) * hl;
  }
  a[n - 1] = 1;
  b[n - 1] = 1;
  r[n - 1] = 2 * chord(n - 2);
  for (size_t i = 1; i < n; ++i) {
    const double m = a[i] / b[i - 1];
    b[i] -= m * c[i - 1];
    r[i] -= m * r[i - 1];
    if (b[i] == 0 || !std::isfinite(b[i])) {
      // A degenerate system: fall back to the chords.
      for (size_t k = 0; k + 1 < n; ++k) d_[k] = chord(k);
      d_[n - 1] = chord(n - 2);
      return true;
    }
  }
  d_[n - 1] = r[n - 1] / b[n - 1];
  for (size_t i = n - 1; i-- > 0;) d_[i] = (r[i] - c[i] * d_[i + 1]) / b[i];
  return true;
}

double CubicSpline::At(double t) const {
  if (t_.size() < 2) return v_.empty() ? 0 : v_[0];
  // The piece whose start is the last sample time not after t, kept
  // within the first and last piece.
  size_t i = static_cast<size_t>(std::upper_bound(t_.begin(), t_.end(), t) - t_.begin());
  i = std::clamp<size_t>(i == 0 ? 0 : i - 1, 0, t_.size() - 2);
  const double h = t_[i + 1] - t_[i], s = t - t_[i];
  const double dv = v_[i + 1] - v_[i];
  const double c2 = (3 * dv - 2 * d_[i] * h - d_[i + 1] * h) / (h * h);
  const double c3 = (-2 * dv + d_[i] * h + d_[i + 1] * h) / (h * h * h);
  return v_[i] + d_[i] * s + c2 * s * s + c3 * s * s * s;
}

}  // namespace qs
