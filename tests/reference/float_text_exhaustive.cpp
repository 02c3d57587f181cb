// Compares the trainer's float conversions with the C++ library's ones that
// they replaced, over every one of the 2^32 float bit patterns:
//
//   - the read-back's fixed text (formatFixed) and the shortest text
//     (formatGeneral) must be the same strings;
//   - reading each of those texts back (parseHeat) must give the same float,
//     bit for bit, or fail for both;
//   - with --midpoints, also for every positive finite float the exact
//     midpoint to the next float and a number just below and just above it,
//     the inputs where reading decides by the last of up to 113 digits.
//
// With --typed N it reads instead every text of 1 to N characters made of
// digits, "." "," "e" "-" "+" (what can be typed into the heat box, whose
// limit is 10), and compares the two readings.
//
// Not a test: all patterns take about two hours on two cores. Usage:
//   float_text_exhaustive [--midpoints] [--threads N] [--first HEX --count N]
//   float_text_exhaustive --typed N [--threads N]
#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "reference/legacy_number_rules.h"
#include "reference/midpoint_text.h"
#include "tools/number_rules.h"

namespace marrowkit {
namespace {

const NumberFormat plain{"+", "-", ".", ","};

bool sameResult(std::optional<float> a, std::optional<float> b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || std::bit_cast<std::uint32_t>(*a) == std::bit_cast<std::uint32_t>(*b);
}

std::string describe(std::optional<float> v) {
  if (!v) return "(rejected)";
  char text[32];
  std::snprintf(text, sizeof text, "%08x", std::bit_cast<std::uint32_t>(*v));
  return text;
}

struct Counts {
  std::uint64_t patterns = 0;
  std::uint64_t fixedTexts = 0;
  std::uint64_t generalTexts = 0;
  std::uint64_t parsedTexts = 0;
  std::uint64_t midpointTexts = 0;
  std::uint64_t mismatches = 0;
};

std::mutex reportLock;

void mismatch(Counts& counts, std::uint32_t bits, const char* what, const std::string& detail) {
  ++counts.mismatches;
  std::lock_guard<std::mutex> hold(reportLock);
  if (counts.mismatches <= 20) std::printf("MISMATCH %08x %s: %s\n", bits, what, detail.c_str());
}

void checkParse(Counts& counts, std::uint32_t bits, const char* what, const std::string& text) {
  ++counts.parsedTexts;
  const auto ours = parseHeat(text, plain);
  const auto reference = legacy::parseHeat(text, plain);
  if (!sameResult(ours, reference)) {
    mismatch(counts, bits, what, "\"" + text + "\" read as " + describe(ours) + ", library " +
                                     describe(reference));
  }
}

void checkPattern(Counts& counts, std::uint32_t bits, bool midpoints) {
  ++counts.patterns;
  const float value = std::bit_cast<float>(bits);

  const std::string fixed = formatFixed(value, plain);
  const std::string fixedReference = legacy::formatFixed(value, plain);
  ++counts.fixedTexts;
  if (fixed != fixedReference) mismatch(counts, bits, "fixed", fixed + " vs " + fixedReference);
  checkParse(counts, bits, "read fixed", fixedReference);

  const std::string general = formatGeneral(value, plain);
  const std::string generalReference = legacy::formatGeneral(value, plain);
  ++counts.generalTexts;
  if (general != generalReference) {
    mismatch(counts, bits, "general", general + " vs " + generalReference);
  }
  checkParse(counts, bits, "read general", generalReference);

  const std::uint32_t biased = (bits >> 23) & 0xFF;
  if (midpoints && (bits >> 31) == 0 && biased != 0xFF) {
    const auto texts = reference::midpointTexts(bits);
    counts.midpointTexts += 3;
    checkParse(counts, bits, "read below midpoint", texts.below);
    checkParse(counts, bits, "read midpoint", texts.exact);
    checkParse(counts, bits, "read above midpoint", texts.above);
  }
}

constexpr std::string_view typedAlphabet = "0123456789.,e-+";

// The index-th text in the order: all of length 1, then all of length 2, ...
std::string typedText(std::uint64_t index) {
  std::uint64_t count = typedAlphabet.size();
  std::size_t length = 1;
  while (index >= count) {
    index -= count;
    count *= typedAlphabet.size();
    ++length;
  }
  std::string text(length, ' ');
  for (std::size_t i = length; i-- > 0;) {
    text[i] = typedAlphabet[index % typedAlphabet.size()];
    index /= typedAlphabet.size();
  }
  return text;
}

std::uint64_t typedTextCount(int maxLength) {
  std::uint64_t total = 0;
  std::uint64_t count = 1;
  for (int length = 1; length <= maxLength; ++length) total += count *= typedAlphabet.size();
  return total;
}

}  // namespace
}  // namespace marrowkit

int main(int argc, char** argv) {
  using namespace marrowkit;
  bool midpoints = false;
  int typedLength = 0;
  unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::uint64_t first = 0;
  std::uint64_t count = std::uint64_t{1} << 32;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--midpoints") {
      midpoints = true;
    } else if (arg == "--typed" && i + 1 < argc) {
      typedLength = std::atoi(argv[++i]);
      first = 0;
      count = typedTextCount(typedLength);
    } else if (arg == "--threads" && i + 1 < argc) {
      threads = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--first" && i + 1 < argc) {
      first = std::strtoull(argv[++i], nullptr, 16);
    } else if (arg == "--count" && i + 1 < argc) {
      count = std::strtoull(argv[++i], nullptr, 10);
    } else {
      std::fprintf(stderr,
                   "usage: %s [--midpoints] [--threads N] [--first HEX --count N]\n"
                   "       %s --typed N [--threads N]\n",
                   argv[0], argv[0]);
      return 2;
    }
  }
  const std::uint64_t end =
      typedLength > 0 ? count : std::min(first + count, std::uint64_t{1} << 32);

  // Blocks of 2^20 patterns handed out in turn, so that the threads finish together.
  constexpr std::uint64_t block = std::uint64_t{1} << 20;
  std::atomic<std::uint64_t> next{first};
  std::atomic<std::uint64_t> done{0};
  std::vector<Counts> counts(threads);
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      for (;;) {
        const std::uint64_t from = next.fetch_add(block);
        if (from >= end) return;
        const std::uint64_t to = std::min(from + block, end);
        for (std::uint64_t index = from; index < to; ++index) {
          if (typedLength > 0) {
            checkParse(counts[t], 0, "read typed", typedText(index));
          } else {
            checkPattern(counts[t], static_cast<std::uint32_t>(index), midpoints);
          }
        }
        const std::uint64_t total = done += to - from;
        if ((total / block) % 256 == 0) {
          const double seconds =
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
          std::lock_guard<std::mutex> hold(reportLock);
          std::printf("%.1f%% after %.0f s\n", 100.0 * double(total) / double(end - first), seconds);
          std::fflush(stdout);
        }
      }
    });
  }
  for (auto& w : workers) w.join();

  Counts sum;
  for (const Counts& c : counts) {
    sum.patterns += c.patterns;
    sum.fixedTexts += c.fixedTexts;
    sum.generalTexts += c.generalTexts;
    sum.parsedTexts += c.parsedTexts;
    sum.midpointTexts += c.midpointTexts;
    sum.mismatches += c.mismatches;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (typedLength > 0) {
    std::printf("typed texts of 1 to %d characters read %llu, mismatches %llu, %.0f s on %u threads\n",
                typedLength, static_cast<unsigned long long>(sum.parsedTexts),
                static_cast<unsigned long long>(sum.mismatches), seconds, threads);
    return sum.mismatches == 0 ? 0 : 1;
  }
  std::printf(
      "patterns %llu (from %08llx), fixed texts %llu, shortest texts %llu, texts read %llu "
      "(of them midpoint texts %llu), mismatches %llu, %.0f s on %u threads\n",
      static_cast<unsigned long long>(sum.patterns), static_cast<unsigned long long>(first),
      static_cast<unsigned long long>(sum.fixedTexts),
      static_cast<unsigned long long>(sum.generalTexts),
      static_cast<unsigned long long>(sum.parsedTexts),
      static_cast<unsigned long long>(sum.midpointTexts),
      static_cast<unsigned long long>(sum.mismatches), seconds, threads);
  return sum.mismatches == 0 ? 0 : 1;
}
