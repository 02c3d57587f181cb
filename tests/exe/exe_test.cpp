// marrowkit.exe read as a file: the PE header flags, the imports, the
// manifest, the version information, the icon and the two sounds, checked
// against what they must hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "allowed_imports.h"
#include "pe_file.h"

namespace marrowkit::pe {
namespace {

namespace fs = std::filesystem;

// CTest reads this exit code as "skipped".
constexpr int skipped = 77;

// Resource types (winuser.h).
constexpr int rtIcon = 3;
constexpr int rtVersion = 16;
constexpr int rtGroupIcon = 14;
constexpr int rtManifest = 24;

// Given on the command line: which build, and where it is.
fs::path buildDir;
std::uint16_t expectedMachine = 0;
constexpr std::uint16_t machineI386 = 0x014C;
constexpr std::uint16_t machineAmd64 = 0x8664;

fs::path exePath() { return buildDir / "bin" / "marrowkit.exe"; }

class BuiltTrainer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { exe = new PeFile(read(exePath())); }
  static void TearDownTestSuite() {
    delete exe;
    exe = nullptr;
  }

  static const Resource& only(const ResourceKey& type, const ResourceKey& name) {
    const auto found = exe->find(type, name);
    if (found.size() != 1) throw PeError("expected one resource of that type and name, found " + std::to_string(found.size()));
    return *found.front();
  }

  static PeFile* exe;
};

PeFile* BuiltTrainer::exe = nullptr;

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

TEST_F(BuiltTrainer, HeaderAsksForAslrDepAndTerminalServerAwareness) {
  constexpr std::uint16_t dynamicBase = 0x0040;
  constexpr std::uint16_t highEntropyVa = 0x0020;
  constexpr std::uint16_t nxCompat = 0x0100;
  constexpr std::uint16_t terminalServerAware = 0x8000;
  constexpr std::uint16_t relocsStripped = 0x0001;
  constexpr std::uint16_t guiSubsystem = 2;

  EXPECT_EQ(exe->machine, expectedMachine);
  EXPECT_EQ(exe->pe32Plus, exe->machine == machineAmd64);
  EXPECT_EQ(exe->subsystem, guiSubsystem);
  EXPECT_NE(exe->dllCharacteristics & dynamicBase, 0) << "ASLR";
  EXPECT_NE(exe->dllCharacteristics & nxCompat, 0) << "DEP";
  EXPECT_NE(exe->dllCharacteristics & terminalServerAware, 0);
  if (exe->pe32Plus) EXPECT_NE(exe->dllCharacteristics & highEntropyVa, 0) << "ASLR over the whole 64-bit space";
  // A base the loader may move needs the relocations to move it with.
  EXPECT_EQ(exe->characteristics & relocsStripped, 0);
  EXPECT_GT(exe->relocationsSize, 0u);
}

// The unwind tables. The 32-bit start-up (crtbegin.o) hands the start of
// .eh_frame to a shared libgcc when one is loaded in the process, and that
// reads the records one after another up to a zero length: whatever the
// linker keeps there must be such a chain, each FDE naming a CIE before it.
// The 64-bit build keeps the tables that Windows walks its stack by.
TEST_F(BuiltTrainer, UnwindTablesAreAWellFormedChainOrWindowsOwn) {
  if (exe->machine == machineAmd64) {
    const SectionData* pdata = exe->section(".pdata");
    ASSERT_NE(pdata, nullptr);
    EXPECT_FALSE(pdata->data.empty());
    return;
  }
  const SectionData* table = exe->section(".eh_fram");  // the header keeps eight characters
  ASSERT_NE(table, nullptr) << "crtbegin.o's start-up names .eh_frame";
  const std::vector<std::uint8_t>& bytes = table->data;
  const auto word = [&](std::size_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
  };
  std::set<std::size_t> cies;
  std::size_t at = 0;
  bool ended = false;
  int fdes = 0;
  while (at + 4 <= bytes.size()) {
    const std::uint32_t length = word(at);
    if (length == 0) {
      ended = true;
      break;
    }
    ASSERT_NE(length, 0xFFFFFFFFu) << "a 64-bit length in a 32-bit table, at " << at;
    ASSERT_GE(length, 4u) << "at " << at;
    ASSERT_LE(length, bytes.size() - at - 4) << "a record past the section's end, at " << at;
    const std::uint32_t id = word(at + 4);
    if (id == 0) {
      cies.insert(at);
    } else {
      ++fdes;
      EXPECT_LE(id, at + 4) << "an FDE's CIE before the section, at " << at;
      if (id <= at + 4) EXPECT_TRUE(cies.count(at + 4 - id)) << "an FDE whose CIE pointer meets no CIE, at " << at;
    }
    at += 4 + length;
  }
  EXPECT_TRUE(ended) << "no zero-length end mark: a reader would run past the table";
  EXPECT_GT(fdes, 0);
}

// "DLL!function", the DLL in upper case (the linker writes KERNEL32.dll but
// COMCTL32.DLL), an ordinal as "#n".
std::string importName(std::string_view dll, std::string_view function) {
  std::string name(dll);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return name + "!" + std::string(function);
}

std::set<std::string> importsOf(const PeFile& file) {
  std::set<std::string> names;
  for (const Import& i : file.imports)
    names.insert(importName(i.dll, i.ordinal >= 0 ? "#" + std::to_string(i.ordinal) : i.function));
  return names;
}

// The allowed imports of this build, each with the purpose of its row.
std::map<std::string, std::string_view> allowedFor(std::uint16_t machine) {
  const Builds build = machine == machineAmd64 ? x86_64 : i686;
  std::map<std::string, std::string_view> allowed;
  for (const AllowedImports& row : allowedImports)
    if (row.builds & build)
      for (std::string_view function : row.functions) allowed.emplace(importName(row.dll, function), row.purpose);
  return allowed;
}

TEST_F(BuiltTrainer, ImportsNothingButTheListedFunctions) {
  const auto allowed = allowedFor(exe->machine);
  ASSERT_FALSE(exe->imports.empty()) << "no import table read";
  for (const std::string& name : importsOf(*exe))
    EXPECT_TRUE(allowed.count(name)) << name << " is imported but not in tests/exe/allowed_imports.h "
                                     << "(nor in docs/imports.md)";
}

// A row that the build no longer needs would keep the players' list wrong and
// leave room for an import that nobody chose.
TEST_F(BuiltTrainer, EveryListedImportIsStillUsed) {
  const auto imported = importsOf(*exe);
  for (const auto& [name, purpose] : allowedFor(exe->machine))
    EXPECT_TRUE(imported.count(name)) << name << " (" << purpose << ") is listed but no longer imported";
}

// A screen reader's DLLs come only when one asks, winmm with the first sound:
// a DLL among the imports would be loaded, and its start-up run, at every
// start, before the window shows.
TEST_F(BuiltTrainer, LoadsTheScreenReadersDllsOnlyOnRequest) {
  for (const LoadedOnRequest& row : loadedOnRequest)
    for (const Import& i : exe->imports) EXPECT_NE(lower(i.dll), lower(std::string(row.dll))) << i.function;
}

// The names it loads by stand in the file: the DLLs' as UTF-16 text, the
// functions' as the NUL-ended ASCII that GetProcAddress takes.
TEST_F(BuiltTrainer, NamesEveryDllAndFunctionItLoadsOnRequest) {
  const std::vector<std::uint8_t> bytes = [] {
    std::ifstream in(exePath(), std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();
  const std::string file(bytes.begin(), bytes.end());
  for (const LoadedOnRequest& row : loadedOnRequest) {
    std::string wide;
    for (const char c : row.dll) wide += std::string{c, '\0'};
    EXPECT_NE(file.find(wide + std::string(2, '\0')), std::string::npos) << row.dll;
    for (std::string_view function : row.functions)
      EXPECT_NE(file.find('\0' + std::string(function) + '\0'), std::string::npos) << row.dll << "!" << function;
  }
}

TEST_F(BuiltTrainer, ImportsNoThreadControlNorCodeInAnotherProcess) {
  for (const Import& i : exe->imports)
    for (std::string_view mark : injectorMarks) EXPECT_NE(i.function, mark) << i.dll;
}

TEST_F(BuiltTrainer, ImportsNoCallThatMisleadsTheHotkeysOnWindows) {
  for (const Import& i : exe->imports)
    for (const WrongForHotkeys& wrong : wrongForHotkeys)
      for (std::string_view function : wrong.functions) EXPECT_NE(i.function, function) << i.dll << ": " << wrong.why;
}

// docs/imports.md tells players what each import is for; it names every one.
fs::path importsDocPath;
constexpr std::string_view importsHeading = "# What marrowkit.exe imports";

TEST_F(BuiltTrainer, ImportsDocNamesEveryImport) {
  if (importsDocPath.empty()) GTEST_SKIP() << "no --imports-doc= given";
  std::ifstream in(importsDocPath);
  ASSERT_TRUE(in) << importsDocPath;
  std::string section, line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.rfind(importsHeading, 0) == 0) inside = true;
    else if (inside && line.rfind("#", 0) == 0) break;
    else if (inside) section += line + "\n";
  }
  ASSERT_FALSE(section.empty()) << "no section \"" << importsHeading << "\" in " << importsDocPath;
  for (const Import& i : exe->imports) {
    if (std::find(std::begin(injectorMarks), std::end(injectorMarks), i.function) != std::end(injectorMarks)) continue;
    EXPECT_NE(section.find("`" + i.function + "`"), std::string::npos) << i.dll << "!" << i.function;
  }
}

TEST_F(BuiltTrainer, ManifestNamesWindows7To11AndPerMonitorV2Awareness) {
  const Resource& manifest = only(ResourceKey::number(rtManifest), ResourceKey::number(1));
  const std::string text(manifest.data.begin(), manifest.data.end());

  std::set<std::string> supported;
  const std::regex supportedOs(R"re(<supportedOS\s+Id="(\{[^}]*\})"\s*/>)re");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), supportedOs); it != std::sregex_iterator(); ++it)
    supported.insert(lower((*it)[1]));
  EXPECT_EQ(supported, (std::set<std::string>{
                           "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // Windows 7
                           "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // Windows 8
                           "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // Windows 8.1
                           "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // Windows 10 and 11
                       }));

  std::smatch found;
  ASSERT_TRUE(std::regex_search(text, found, std::regex(R"re(<dpiAwareness[^>]*>([^<]*)</dpiAwareness>)re")));
  EXPECT_EQ(lower(found[1]).rfind("permonitorv2", 0), 0u) << found[1];
  ASSERT_TRUE(std::regex_search(text, found, std::regex(R"re(<dpiAware\s[^>]*>([^<]*)</dpiAware>)re")));
  EXPECT_EQ(lower(found[1]), "true/pm") << "system-aware on 7 and 8, per monitor from 8.1";

  // The program's own identity names no architecture, or the one it is built
  // for: Windows refuses to start a program whose manifest names another.
  ASSERT_TRUE(std::regex_search(text, found, std::regex(R"re(<assemblyIdentity[^>]*>)re")));
  const std::string identity = found[0];
  EXPECT_NE(identity.find(R"(name="Marrowkit")"), std::string::npos) << identity;
  if (std::regex_search(identity, found, std::regex(R"re(processorArchitecture="([^"]*)")re"))) {
    EXPECT_EQ(lower(found[1]), exe->machine == machineAmd64 ? "amd64" : "x86") << identity;
  }

  EXPECT_NE(text.find("Microsoft.Windows.Common-Controls"), std::string::npos);
  EXPECT_NE(text.find(R"(level="asInvoker")"), std::string::npos);
}

TEST_F(BuiltTrainer, VersionCarriesACopyrightAndThePreReleaseFlagOfB1) {
  constexpr std::uint32_t debug = 0x1;
  constexpr std::uint32_t preRelease = 0x2;
  const VersionInfo version = parseVersion(only(ResourceKey::number(rtVersion), ResourceKey::number(1)).data);

  EXPECT_EQ(version.fileVersionMs, (3u << 16) | 5u);
  EXPECT_EQ(version.productVersionMs, (3u << 16) | 5u);
  EXPECT_NE(version.fileFlagsMask & preRelease, 0u);
  EXPECT_NE(version.fileFlags & preRelease, 0u) << "the b of v3.05b1";
  EXPECT_EQ(version.fileFlags & debug, 0u);

  const std::string* copyright = version.string("LegalCopyright");
  ASSERT_NE(copyright, nullptr);
  EXPECT_EQ(copyright->rfind("Copyright", 0), 0u) << *copyright;
  EXPECT_NE(copyright->find("Marrowkit"), std::string::npos) << *copyright;
  EXPECT_NE(copyright->find("MIT License"), std::string::npos) << *copyright << " (as LICENSE says)";
  for (const char* key : {"ProductVersion", "FileVersion"}) {
    SCOPED_TRACE(key);
    const std::string* text = version.string(key);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, "3.05b1");
  }
}

// The window's title and credit line show the version that the file's
// version resource states: all three come from one place.
TEST_F(BuiltTrainer, TitleAndCreditLineShowTheVersionOfTheResource) {
  const VersionInfo version = parseVersion(only(ResourceKey::number(rtVersion), ResourceKey::number(1)).data);
  const std::string* product = version.string("ProductVersion");
  ASSERT_NE(product, nullptr);
  std::ifstream in(exePath(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto utf16 = [](const std::string& text) {
    std::string out;
    for (char c : text) out += {c, '\0'};
    return out + std::string(2, '\0');  // the terminator: the whole string, not a prefix
  };
  for (const std::string text : {"Marrowkit v" + *product, "Marrowkit v" + *product + " by the Marrowkit team"}) {
    SCOPED_TRACE(text);
    EXPECT_NE(bytes.find(utf16(text)), std::string::npos) << "not in the program's wide strings";
  }
}

TEST_F(BuiltTrainer, IconIsOneOpaque31By32ImageIn24BitColour) {
  const std::vector<std::uint8_t>& group = only(ResourceKey::number(rtGroupIcon), ResourceKey::number(103)).data;
  ASSERT_EQ(group.size(), 6u + 14u) << "one image in the group";
  const auto u16 = [](const std::vector<std::uint8_t>& d, std::size_t at) { return std::uint16_t(d[at] | d[at + 1] << 8); };
  const auto u32 = [&](const std::vector<std::uint8_t>& d, std::size_t at) {
    return std::uint32_t(u16(d, at)) | std::uint32_t(u16(d, at + 2)) << 16;
  };
  EXPECT_EQ(u16(group, 2), 1) << "an icon, not a cursor";
  EXPECT_EQ(u16(group, 4), 1) << "one image";
  EXPECT_EQ(group[6], 31);       // width
  EXPECT_EQ(group[7], 32);       // height
  EXPECT_EQ(u16(group, 12), 24); // bits per pixel
  EXPECT_EQ(u16(group, 18), 1) << "icon resource 1";
  EXPECT_EQ(exe->ofType(ResourceKey::number(rtIcon)).size(), 1u);

  const std::vector<std::uint8_t>& image = only(ResourceKey::number(rtIcon), ResourceKey::number(1)).data;
  EXPECT_EQ(image.size(), u32(group, 14));
  ASSERT_GE(image.size(), 40u);
  EXPECT_EQ(u32(image, 4), 31u);
  EXPECT_EQ(u32(image, 8), 64u) << "colour and mask, 32 rows each";
  EXPECT_EQ(u16(image, 14), 24);
  constexpr std::size_t colourRow = (31 * 3 + 3) / 4 * 4;
  constexpr std::size_t maskRow = 4;
  const std::size_t mask = 40 + colourRow * 32;
  ASSERT_EQ(image.size(), mask + maskRow * 32);
  EXPECT_TRUE(std::all_of(image.begin() + static_cast<std::ptrdiff_t>(mask), image.end(),
                          [](std::uint8_t b) { return b == 0; }))
      << "every pixel opaque";
}

// The hotkeys' cues play these by name; a misspelt name plays nothing.
TEST_F(BuiltTrainer, SoundsBeepAndClackAreWaveResources) {
  const ResourceKey wave = ResourceKey::named("WAVE");
  std::set<std::string> names;
  for (const Resource* sound : exe->ofType(wave)) names.insert(sound->name.name);
  EXPECT_EQ(names, (std::set<std::string>{"BEEP", "CLACK"}));
  for (const char* name : {"BEEP", "CLACK"}) {
    SCOPED_TRACE(name);
    const std::vector<std::uint8_t>& data = only(wave, ResourceKey::named(name)).data;
    ASSERT_GT(data.size(), 44u);
    EXPECT_EQ(std::string(data.begin(), data.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(data.begin() + 8, data.begin() + 12), "WAVE");
  }
}

}  // namespace
}  // namespace marrowkit::pe

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  namespace pe = marrowkit::pe;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--arch=i686") pe::expectedMachine = pe::machineI386;
    if (arg == "--arch=x86_64") pe::expectedMachine = pe::machineAmd64;
    if (arg.rfind("--build-dir=", 0) == 0) pe::buildDir = arg.substr(std::strlen("--build-dir="));
    if (arg.rfind("--imports-doc=", 0) == 0) pe::importsDocPath = arg.substr(std::strlen("--imports-doc="));
  }
  if (pe::expectedMachine == 0 || pe::buildDir.empty()) {
    std::fprintf(stderr, "usage: exe_tests --arch=i686|x86_64 --build-dir=<Windows build>\n");
    return 2;
  }
  const auto exe = pe::exePath();
  if (!std::filesystem::exists(exe)) {
    std::fprintf(stderr,
                 "exe: SKIPPED: %s is missing. Build the Windows programs first (cmake --preset mingw, "
                 "or mingw64 for x86-64, then cmake --build --preset <that preset> -j2).\n",
                 exe.c_str());
    return pe::skipped;
  }
  return RUN_ALL_TESTS();
}
