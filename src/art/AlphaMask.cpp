#include "art/AlphaMask.h"

#include <algorithm>
#include <cmath>

namespace art {
namespace {
AlphaMask padded(const AlphaMask& m, int pad) {
  AlphaMask out(m.width + 2 * pad, m.height + 2 * pad);
  for (int y = 0; y < m.height; ++y) {
    std::copy_n(&m.alpha[static_cast<std::size_t>(y) * m.width], m.width,
                &out.alpha[static_cast<std::size_t>(y + pad) * out.width + pad]);
  }
  return out;
}

// One running-sum box pass along rows (step 1) or columns (step width).
void boxPass(std::vector<float>& data, int count, int length, int stride, int step, int radius) {
  std::vector<float> line(static_cast<std::size_t>(length));
  float norm = 1.0f / static_cast<float>(2 * radius + 1);
  for (int i = 0; i < count; ++i) {
    float* base = &data[static_cast<std::size_t>(i) * stride];
    for (int k = 0; k < length; ++k) line[static_cast<std::size_t>(k)] = base[static_cast<std::size_t>(k) * step];
    float sum = 0.0f;
    for (int k = -radius; k <= radius; ++k) sum += (k >= 0 && k < length) ? line[static_cast<std::size_t>(k)] : 0.0f;
    for (int k = 0; k < length; ++k) {
      base[static_cast<std::size_t>(k) * step] = sum * norm;
      int out = k - radius, in = k + radius + 1;
      if (out >= 0) sum -= line[static_cast<std::size_t>(out)];
      if (in < length) sum += line[static_cast<std::size_t>(in)];
    }
  }
}
}  // namespace

AlphaMask AlphaMask::blurred(int radius, int pad) const {
  AlphaMask out = padded(*this, pad);
  if (radius <= 0) return out;
  int r = std::max(1, radius / 2);
  for (int pass = 0; pass < 3; ++pass) {
    boxPass(out.alpha, out.height, out.width, out.width, 1, r);
    boxPass(out.alpha, out.width, out.height, 1, out.width, r);
  }
  return out;
}

}  // namespace art
