// Reads a Windows executable as a file: the PE header fields a loader acts
// on, the import table and the resource tree. Enough for PE32 and PE32+ images; anything it
// cannot make sense of is a PeError.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace marrowkit::pe {

struct PeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A resource type or name: a number, or a string (as the file stores it,
// which resource compilers write in upper case).
struct ResourceKey {
  int id = -1;  // -1: named
  std::string name;

  static ResourceKey number(int id) { return {id, {}}; }
  static ResourceKey named(std::string name) { return {-1, std::move(name)}; }
  bool operator==(const ResourceKey&) const = default;
};

struct Resource {
  ResourceKey type;
  ResourceKey name;
  int language = 0;
  std::vector<std::uint8_t> data;
};

// One function that the image imports: by name, or by ordinal (then the
// name is empty).
struct Import {
  std::string dll;  // as the file spells it
  std::string function;
  int ordinal = -1;
};

// One section of the image: its name as the header holds it (at most eight
// characters), its address relative to the image base, and its bytes as the
// loader maps them (the file's data, then zeros up to the virtual size).
struct SectionData {
  std::string name;
  std::uint32_t virtualAddress = 0;
  std::vector<std::uint8_t> data;
};

struct PeFile {
  std::uint16_t machine = 0;
  std::uint16_t characteristics = 0;     // of the file header
  bool pe32Plus = false;                 // a 64-bit image
  std::uint16_t subsystem = 0;
  std::uint16_t dllCharacteristics = 0;  // of the optional header
  std::uint32_t relocationsSize = 0;     // size of the base relocation directory
  std::vector<Resource> resources;
  std::vector<Import> imports;           // in the order of the import directory
  std::vector<SectionData> sections;     // in the order of the section table

  const SectionData* section(const std::string& name) const;

  // The resources of one type and name, in whatever language.
  std::vector<const Resource*> find(const ResourceKey& type, const ResourceKey& name) const;
  std::vector<const Resource*> ofType(const ResourceKey& type) const;
};

PeFile parse(const std::vector<std::uint8_t>& bytes);
PeFile read(const std::filesystem::path& path);

// A VS_VERSIONINFO resource: the fixed part and the strings of every table.
struct VersionInfo {
  std::uint32_t fileVersionMs = 0, fileVersionLs = 0;
  std::uint32_t productVersionMs = 0, productVersionLs = 0;
  std::uint32_t fileFlagsMask = 0;
  std::uint32_t fileFlags = 0;
  std::vector<std::pair<std::string, std::string>> strings;  // key, value (UTF-8)

  const std::string* string(const std::string& key) const;
};

VersionInfo parseVersion(const std::vector<std::uint8_t>& data);

}  // namespace marrowkit::pe
