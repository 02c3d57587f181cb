#include "pe_file.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace marrowkit::pe {
namespace {

class Reader {
 public:
  explicit Reader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

  template <class T>
  T at(std::size_t offset) const {
    if (offset > bytes_.size() || bytes_.size() - offset < sizeof(T))
      throw PeError("read past the end of the file at offset " + std::to_string(offset));
    T value{};
    std::memcpy(&value, bytes_.data() + offset, sizeof(T));  // the file and this test run little-endian
    return value;
  }
  std::vector<std::uint8_t> slice(std::size_t offset, std::size_t size) const {
    if (offset > bytes_.size() || bytes_.size() - offset < size) throw PeError("data past the end of the file");
    return {bytes_.begin() + static_cast<std::ptrdiff_t>(offset),
            bytes_.begin() + static_cast<std::ptrdiff_t>(offset + size)};
  }

 private:
  const std::vector<std::uint8_t>& bytes_;
};

std::string utf8(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

struct Section {
  std::uint32_t virtualAddress, virtualSize, rawOffset, rawSize;
};

struct Image {
  const Reader& file;
  std::vector<Section> sections;

  std::size_t offsetOf(std::uint32_t rva) const {
    for (const Section& s : sections) {
      const std::uint32_t size = s.virtualSize > s.rawSize ? s.virtualSize : s.rawSize;
      if (rva >= s.virtualAddress && rva - s.virtualAddress < size) {
        if (rva - s.virtualAddress >= s.rawSize) throw PeError("address lies in no file data");
        return s.rawOffset + (rva - s.virtualAddress);
      }
    }
    throw PeError("address lies in no section");
  }
};

constexpr std::uint32_t highBit = 0x80000000u;
constexpr int maxDepth = 3;  // type, name, language

ResourceKey keyOf(const Reader& file, std::size_t root, std::uint32_t nameField) {
  if (!(nameField & highBit)) return ResourceKey::number(static_cast<int>(nameField));
  const std::size_t at = root + (nameField & ~highBit);
  const auto length = file.at<std::uint16_t>(at);
  std::u16string text;
  for (std::uint16_t i = 0; i < length; ++i) text += static_cast<char16_t>(file.at<std::uint16_t>(at + 2 + 2u * i));
  return ResourceKey::named(utf8(text));
}

void walk(const Image& image, std::size_t root, std::size_t directory, int depth, Resource path,
          std::vector<Resource>& out) {
  const Reader& file = image.file;
  const std::size_t entries = std::size_t{file.at<std::uint16_t>(directory + 12)} + file.at<std::uint16_t>(directory + 14);
  for (std::size_t i = 0; i < entries; ++i) {
    const std::size_t entry = directory + 16 + 8 * i;
    const auto nameField = file.at<std::uint32_t>(entry);
    const auto target = file.at<std::uint32_t>(entry + 4);
    const ResourceKey key = keyOf(file, root, nameField);
    Resource here = path;
    if (depth == 0) here.type = key;
    if (depth == 1) here.name = key;
    if (depth == 2) here.language = key.id;
    if (target & highBit) {
      if (depth + 1 >= maxDepth) throw PeError("resource tree deeper than type, name, language");
      walk(image, root, root + (target & ~highBit), depth + 1, here, out);
    } else {
      const std::size_t dataEntry = root + target;
      const auto rva = file.at<std::uint32_t>(dataEntry);
      const auto size = file.at<std::uint32_t>(dataEntry + 4);
      here.data = file.slice(image.offsetOf(rva), size);
      out.push_back(std::move(here));
    }
  }
}

std::string textAt(const Reader& file, std::size_t at) {
  std::string text;
  for (char c; (c = static_cast<char>(file.at<std::uint8_t>(at))) != 0; ++at) text += c;
  return text;
}

// The import directory: one descriptor of 20 bytes per DLL, ended by a zeroed
// one; each names its DLL and points to a list of thunks (4 bytes in PE32, 8
// in PE32+), ended by a zero, each either an ordinal (top bit set) or the
// address of a 2-byte hint followed by the function's name.
void readImports(const Image& image, std::uint32_t directoryRva, bool pe32Plus, std::vector<Import>& out) {
  const Reader& file = image.file;
  for (std::size_t descriptor = image.offsetOf(directoryRva);; descriptor += 20) {
    const auto lookupRva = file.at<std::uint32_t>(descriptor);
    const auto nameRva = file.at<std::uint32_t>(descriptor + 12);
    const auto addressRva = file.at<std::uint32_t>(descriptor + 16);
    if (nameRva == 0 && lookupRva == 0 && addressRva == 0) break;
    const std::string dll = textAt(file, image.offsetOf(nameRva));
    // The lookup list, or where a linker left it out, the address list as
    // the file holds it (unbound, so still the same thunks).
    const std::size_t thunkSize = pe32Plus ? 8 : 4;
    std::size_t thunk = image.offsetOf(lookupRva != 0 ? lookupRva : addressRva);
    for (;; thunk += thunkSize) {
      const std::uint64_t value = pe32Plus ? file.at<std::uint64_t>(thunk) : file.at<std::uint32_t>(thunk);
      if (value == 0) break;
      const std::uint64_t ordinalFlag = pe32Plus ? std::uint64_t{1} << 63 : std::uint64_t{1} << 31;
      if (value & ordinalFlag) {
        out.push_back({dll, {}, static_cast<int>(value & 0xFFFF)});
      } else {
        out.push_back({dll, textAt(file, image.offsetOf(static_cast<std::uint32_t>(value)) + 2), -1});
      }
    }
  }
}

}  // namespace

std::vector<const Resource*> PeFile::find(const ResourceKey& type, const ResourceKey& name) const {
  std::vector<const Resource*> found;
  for (const Resource& r : resources)
    if (r.type == type && r.name == name) found.push_back(&r);
  return found;
}

const SectionData* PeFile::section(const std::string& name) const {
  for (const SectionData& s : sections)
    if (s.name == name) return &s;
  return nullptr;
}

std::vector<const Resource*> PeFile::ofType(const ResourceKey& type) const {
  std::vector<const Resource*> found;
  for (const Resource& r : resources)
    if (r.type == type) found.push_back(&r);
  return found;
}

PeFile parse(const std::vector<std::uint8_t>& bytes) {
  const Reader file(bytes);
  if (file.at<std::uint16_t>(0) != 0x5A4D) throw PeError("no MZ header");
  const std::size_t pe = file.at<std::uint32_t>(0x3C);
  if (file.at<std::uint32_t>(pe) != 0x00004550) throw PeError("no PE signature");
  const std::size_t header = pe + 4;
  PeFile out;
  out.machine = file.at<std::uint16_t>(header);
  const std::uint16_t sectionCount = file.at<std::uint16_t>(header + 2);
  const std::uint16_t optionalSize = file.at<std::uint16_t>(header + 16);
  out.characteristics = file.at<std::uint16_t>(header + 18);

  const std::size_t optional = header + 20;
  const std::uint16_t magic = file.at<std::uint16_t>(optional);
  if (magic != 0x10B && magic != 0x20B) throw PeError("unknown optional header");
  out.pe32Plus = magic == 0x20B;
  out.subsystem = file.at<std::uint16_t>(optional + 68);
  out.dllCharacteristics = file.at<std::uint16_t>(optional + 70);
  const std::size_t directories = optional + (out.pe32Plus ? 112 : 96);
  const std::uint32_t directoryCount = file.at<std::uint32_t>(directories - 4);
  const auto directory = [&](std::uint32_t index, std::uint32_t& rva, std::uint32_t& size) {
    rva = size = 0;
    if (index >= directoryCount) return;
    rva = file.at<std::uint32_t>(directories + 8 * index);
    size = file.at<std::uint32_t>(directories + 8 * index + 4);
  };

  Image image{file, {}};
  const std::size_t sections = optional + optionalSize;
  for (std::uint16_t i = 0; i < sectionCount; ++i) {
    const std::size_t s = sections + 40 * std::size_t{i};
    image.sections.push_back({file.at<std::uint32_t>(s + 12), file.at<std::uint32_t>(s + 8),
                              file.at<std::uint32_t>(s + 20), file.at<std::uint32_t>(s + 16)});
    const Section& read = image.sections.back();
    SectionData data;
    for (std::size_t c = 0; c < 8 && file.at<char>(s + c) != '\0'; ++c) data.name += file.at<char>(s + c);
    data.virtualAddress = read.virtualAddress;
    data.data = file.slice(read.rawOffset, std::min(read.rawSize, read.virtualSize));
    data.data.resize(read.virtualSize, 0);
    out.sections.push_back(std::move(data));
  }

  constexpr std::uint32_t importDirectory = 1;
  constexpr std::uint32_t resourceDirectory = 2;
  constexpr std::uint32_t relocationDirectory = 5;
  std::uint32_t rva = 0, size = 0;
  directory(relocationDirectory, rva, size);
  out.relocationsSize = size;
  directory(importDirectory, rva, size);
  if (rva != 0 && size != 0) readImports(image, rva, out.pe32Plus, out.imports);
  directory(resourceDirectory, rva, size);
  if (rva != 0 && size != 0) {
    const std::size_t root = image.offsetOf(rva);
    walk(image, root, root, 0, {}, out.resources);
  }
  return out;
}

PeFile read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw PeError("cannot open " + path.string());
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return parse(bytes);
}

// --- version info -------------------------------------------------------------

namespace {

std::size_t align4(std::size_t offset) { return (offset + 3) & ~std::size_t{3}; }

struct Node {
  std::size_t begin, end;  // the whole node
  std::uint16_t valueLength;
  std::uint16_t type;      // 1: text
  std::u16string key;
  std::size_t value;       // where the value starts
  std::size_t children;    // where the children start
};

Node nodeAt(const Reader& data, std::size_t at, std::size_t limit) {
  Node node{};
  node.begin = at;
  const auto length = data.at<std::uint16_t>(at);
  if (length < 6 || at + length > limit) throw PeError("version node does not fit");
  node.end = at + length;
  node.valueLength = data.at<std::uint16_t>(at + 2);
  node.type = data.at<std::uint16_t>(at + 4);
  std::size_t p = at + 6;
  for (char16_t c; (c = static_cast<char16_t>(data.at<std::uint16_t>(p))) != 0; p += 2) node.key += c;
  node.value = align4(p + 2);
  const std::size_t valueBytes = node.type == 1 ? 2u * node.valueLength : node.valueLength;
  node.children = align4(node.value + valueBytes);
  return node;
}

std::vector<Node> childrenOf(const Reader& data, const Node& parent) {
  std::vector<Node> out;
  for (std::size_t at = parent.children; at + 6 <= parent.end;) {
    const Node child = nodeAt(data, at, parent.end);
    out.push_back(child);
    at = align4(child.end);
  }
  return out;
}

}  // namespace

const std::string* VersionInfo::string(const std::string& key) const {
  for (const auto& [k, v] : strings)
    if (k == key) return &v;
  return nullptr;
}

VersionInfo parseVersion(const std::vector<std::uint8_t>& bytes) {
  const Reader data(bytes);
  const Node root = nodeAt(data, 0, bytes.size());
  if (root.key != u"VS_VERSION_INFO") throw PeError("not a VS_VERSION_INFO");
  VersionInfo info;
  if (root.valueLength >= 52) {
    if (data.at<std::uint32_t>(root.value) != 0xFEEF04BD) throw PeError("no VS_FIXEDFILEINFO signature");
    info.fileVersionMs = data.at<std::uint32_t>(root.value + 8);
    info.fileVersionLs = data.at<std::uint32_t>(root.value + 12);
    info.productVersionMs = data.at<std::uint32_t>(root.value + 16);
    info.productVersionLs = data.at<std::uint32_t>(root.value + 20);
    info.fileFlagsMask = data.at<std::uint32_t>(root.value + 24);
    info.fileFlags = data.at<std::uint32_t>(root.value + 28);
  }
  for (const Node& block : childrenOf(data, root)) {
    if (block.key != u"StringFileInfo") continue;
    for (const Node& table : childrenOf(data, block)) {
      for (const Node& entry : childrenOf(data, table)) {
        std::u16string value;
        for (std::size_t p = entry.value; p + 2 <= entry.end; p += 2) {
          const auto c = static_cast<char16_t>(data.at<std::uint16_t>(p));
          if (c == 0) break;
          value += c;
        }
        info.strings.emplace_back(utf8(entry.key), utf8(value));
      }
    }
  }
  return info;
}

}  // namespace marrowkit::pe
