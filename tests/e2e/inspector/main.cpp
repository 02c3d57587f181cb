// inspector: looks at the trainer's window tree and the game's memory from
// outside both processes, as a user's tools do, and acts like a user where the
// end-to-end tests need it. Every answer is one line per record (record.h).
//
// Exit codes: 0 done, 1 the operation failed, 2 window or control not found,
// 3 bad usage.
//
// `inspector --field <kind>.<name> <command> ...` answers with that one value
// of the command's answer (record.h), for scripts.

#include <windows.h>
#include <shellapi.h>

#include <cstddef>
#include <string>

#include "commands.h"
#include "record.h"

namespace {

using namespace inspector;

struct Command {
  const wchar_t* name;
  std::size_t minArgs;
  int (*run)(const Args&);
  const char* help;
};

const Command commands[] = {
    {L"tree", 1, cmdTree, "tree <title>"},
    {L"text", 2, cmdText, "text <title> <control id>"},
    {L"pids", 1, cmdPids, "pids <image name>"},
    {L"read", 3, cmdRead, "read <image name> <addr> <len> [<addr> <len>]..."},
    {L"write", 3, cmdWrite, "write <image name> <addr> <hex bytes>"},
    {L"click", 2, cmdClick, "click <title> <control id>"},
    {L"listclick", 3, cmdListClick, "listclick <title> <list id> <index>"},
    {L"hover", 3, cmdHover, "hover <title> <list id> <index, -1 for below the items>"},
    {L"leave", 2, cmdLeave, "leave <title> <control id>"},
    {L"settext", 3, cmdSetText, "settext <title> <control id> <text>"},
    {L"scroll", 3, cmdScroll, "scroll <title> <slider id> <pos>"},
    {L"tab", 2, cmdTab, "tab <title> <index>"},
    {L"messagebox", 0, cmdMessageBox, "messagebox [--look]"},
    {L"windows", 1, cmdWindows, "windows <image name>"},
    {L"fontmetrics", 3, cmdFontMetrics, "fontmetrics <face> <hundredths of a point> <dpi>"},
    {L"dpichange", 3, cmdDpiChange, "dpichange <title> <dpi now> <new dpi>"},
    {L"dpimove", 3, cmdDpiMove, "dpimove <title> <dpi now> <new dpi> [<pending width> <pending height>]"},
    {L"guiresources", 1, cmdGuiResources, "guiresources <image name>"},
    {L"foreground", 0, cmdForeground, "foreground"},
    {L"clearkeys", 0, cmdClearKeys, "clearkeys"},
    {L"keystate", 1, cmdKeyState, "keystate <virtual-key code>"},
    {L"close", 1, cmdClose, "close <title>"},
    {L"move", 3, cmdMove, "move <title> <x> <y>"},
    {L"screenshot", 1, cmdScreenshot, "screenshot <file.png> [<x> <y> <w> <h>]"},
    {L"window", 1, cmdWindow, "window <title>"},
    {L"retitle", 2, cmdRetitle, "retitle <title> <new title>"},
    {L"accessible", 2, cmdAccessible, "accessible <title> <control id> [<times to ask first>]"},
    {L"accdo", 3, cmdAccDo, "accdo <title> <control id> <child>"},
    {L"accselect", 4, cmdAccSelect, "accselect <title> <control id> <SELFLAG_* flags> <child>"},
    {L"accdispatch", 4, cmdAccDispatch, "accdispatch <title> <control id> <member> <DISPATCH_* flags> [<child>]"},
    {L"acchit", 4, cmdAccHit, "acchit <title> <control id> <screen x> <screen y>"},
    {L"accnav", 4, cmdAccNav, "accnav <title> <control id> <from child> <direction>"},
};

int printUsage() {
  std::string text = "usage:\n";
  for (const Command& command : commands) text += std::string("  inspector ") + command.help + "\n";
  text += "  inspector --field <kind>.<name> <command> ...   (only that field of the answer)\n";
  emit(text);
  return usage;
}

}  // namespace

int main() {
  // Coordinates in the pixels that the trainer sees, whatever the system DPI:
  // a DPI-unaware look would be scaled to 96 DPI.
  SetProcessDPIAware();
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!argv) return printUsage();
  Args words(argv + 1, argv + count);
  LocalFree(argv);
  if (words.size() >= 2 && words[0] == L"--field") {
    const std::size_t dot = words[1].find(L'.');
    if (dot == std::wstring::npos || dot == 0 || dot + 1 == words[1].size()) return printUsage();
    answerOnlyField(utf8(words[1].substr(0, dot)), utf8(words[1].substr(dot + 1)));
    words.erase(words.begin(), words.begin() + 2);
  }
  if (words.empty()) return printUsage();
  const std::wstring name = words[0];
  const Args args(words.begin() + 1, words.end());
  for (const Command& command : commands) {
    if (name != command.name) continue;
    if (args.size() < command.minArgs) return printUsage();
    const int result = command.run(args);
    return result == usage ? printUsage() : result;
  }
  return printUsage();
}
