// Writes the two confirmation sounds, beep.wav and clack.wav, into a folder.
//
//   g++ -std=c++20 -O2 -o /tmp/make_sounds resources/make_sounds.cpp && /tmp/make_sounds resources
//
// The sounds are computed, not recorded: a soft rising two-tone chime for
// "switched on" and a short muffled wooden knock for "switched off". Their
// lengths are fixed (the trainer's users know them by their length too), so
// the sample counts below follow from the byte counts of the sample data.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr int channels = 2;
constexpr int bytesPerSample = 2;
constexpr int frameBytes = channels * bytesPerSample;

struct Sound {
  const char* file;
  int rate;
  int dataBytes;
  double (*sample)(double t, double length, int channel);
};

// Fade in and out over a few milliseconds, so that neither end clicks.
double edges(double t, double length, double fadeIn, double fadeOut) {
  double gain = 1.0;
  if (t < fadeIn) gain *= 0.5 - 0.5 * std::cos(pi * t / fadeIn);
  if (length - t < fadeOut) gain *= 0.5 - 0.5 * std::cos(pi * std::max(0.0, length - t) / fadeOut);
  return gain;
}

// A bell-like partial: the tone with a quieter octave, dying away.
double chimeTone(double t, double frequency, double decay) {
  if (t < 0.0) return 0.0;
  const double body = std::sin(2 * pi * frequency * t) + 0.25 * std::sin(2 * pi * 2 * frequency * t);
  return body * std::exp(-t / decay);
}

// E6 then A6, the second entering halfway; the right channel a touch later for width.
double beep(double t, double length, int channel) {
  const double lag = channel == 1 ? 0.0004 : 0.0;
  const double first = chimeTone(t - lag, 1318.51, 0.060);
  const double second = chimeTone(t - lag - 0.055, 1760.0, 0.045);
  return 0.38 * (first + second) * edges(t, length, 0.004, 0.020);
}

// Deterministic noise, so the file is the same on every run.
double noise(std::uint32_t n) {
  n ^= n >> 16;
  n *= 0x7feb352dU;
  n ^= n >> 15;
  n *= 0x846ca68bU;
  n ^= n >> 16;
  return (n & 0xFFFF) / 32767.5 - 1.0;
}

// A knock: a low, fast-dying thump with a brief filtered tick on its front.
double clack(double t, double length, int channel) {
  static double filtered[channels] = {0.0, 0.0};
  const std::uint32_t index = static_cast<std::uint32_t>(t * 44100.0 + 0.5);
  const double raw = noise(index * 2 + static_cast<std::uint32_t>(channel)) * std::exp(-t / 0.006);
  filtered[channel] += 0.18 * (raw - filtered[channel]);  // one-pole low pass
  const double thump = std::sin(2 * pi * 190.0 * t + 4.0 * std::exp(-t / 0.01)) * std::exp(-t / 0.035);
  const double hollow = 0.35 * std::sin(2 * pi * 520.0 * t) * std::exp(-t / 0.018);
  return 0.40 * (thump + hollow + 1.6 * filtered[channel]) * edges(t, length, 0.0015, 0.030);
}

void put16(std::vector<unsigned char>& out, int value) {
  out.push_back(static_cast<unsigned char>(value & 0xFF));
  out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

void put32(std::vector<unsigned char>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

void putTag(std::vector<unsigned char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

bool writeWave(const std::string& folder, const Sound& sound) {
  const int frames = sound.dataBytes / frameBytes;
  const double length = double(frames) / sound.rate;
  std::vector<unsigned char> out;
  putTag(out, "RIFF");
  put32(out, 36u + static_cast<std::uint32_t>(sound.dataBytes));
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, channels);
  put32(out, static_cast<std::uint32_t>(sound.rate));
  put32(out, static_cast<std::uint32_t>(sound.rate * frameBytes));
  put16(out, frameBytes);
  put16(out, bytesPerSample * 8);
  putTag(out, "data");
  put32(out, static_cast<std::uint32_t>(sound.dataBytes));
  for (int frame = 0; frame < frames; ++frame) {
    const double t = double(frame) / sound.rate;
    for (int channel = 0; channel < channels; ++channel) {
      const double value = std::clamp(sound.sample(t, length, channel), -1.0, 1.0);
      put16(out, static_cast<int>(std::lround(value * 32767.0)));
    }
  }
  const std::string path = folder + "/" + sound.file;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : ".";
  const Sound sounds[] = {
      {"beep.wav", 48000, 30236, beep},
      {"clack.wav", 44100, 32728, clack},
  };
  for (const Sound& sound : sounds) {
    if (!writeWave(folder, sound)) {
      std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), sound.file);
      return 1;
    }
  }
  return 0;
}
