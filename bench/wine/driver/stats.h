// Order statistics of the samples a benchmark collects.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace marrowkit::bench {

// The nearest-rank percentile: the smallest sample that at least p percent of
// the samples do not exceed. 50 gives the median (the lower one of an even
// count), 99 of 200 samples gives the 198th smallest.
inline double percentile(std::vector<double> samples, double p) {
  if (samples.empty()) return std::nan("");
  std::sort(samples.begin(), samples.end());
  const auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(samples.size())));
  return samples[std::clamp<std::size_t>(rank, 1, samples.size()) - 1];
}

inline double median(const std::vector<double>& samples) { return percentile(samples, 50); }

}  // namespace marrowkit::bench
