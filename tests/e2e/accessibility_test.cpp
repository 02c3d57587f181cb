// The checked lists as a screen reader sees them: each list's Active
// Accessibility object got from another process (the inspector), its
// answers for the list and every item, and its default action on the game.
#include <string>
#include <thread>

#include "tests/support/documented_items.h"
#include "trainer_fixture.h"

namespace marrowkit::e2e {
namespace {

namespace id = control_id;

// MSAA's values, as oleacc.h and winerror.h define them.
constexpr unsigned roleList = 0x21;
constexpr unsigned roleCheckButton = 0x2C;
constexpr unsigned selected = 0x2, focused = 0x4, checked = 0x10, focusable = 0x100000, selectable = 0x200000;
constexpr unsigned sOk = 0, sFalse = 1, eInvalidArg = 0x80070057, eNoInterface = 0x80004002,
                   dispEUnknownName = 0x80020006;

unsigned hexOfField(const Record& record, const std::string& name) {
  return static_cast<unsigned>(std::stoul(record[name], nullptr, 0));
}

using testing::documented::ItemText;
using testing::documented::timeItemTexts;
using testing::documented::trainerItemTexts;

class Accessibility : public TrainerTest {
 protected:
  Answer look(int list) { return inspectOk({"accessible", trainerTitle, std::to_string(list)}); }

  static const Record& child(const Answer& answer, int childId) {
    for (const Record& r : answer.records)
      if (r.kind == "child" && r.number("child") == childId) return r;
    throw HarnessError("no child " + std::to_string(childId));
  }

  ::testing::AssertionResult stateBecomes(int list, int childId, unsigned wanted) {
    unsigned last = 0;
    if (eventually([&] { return (last = hexOfField(child(look(list), childId), "state")) == wanted; }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "state of child " << childId << " is 0x" << std::hex << last;
  }
};

TEST_F(Accessibility, EveryItemIsACheckBoxWithItsNameStateHelpAndAction) {
  startGame();
  // Health, Anti-Heat and the frozen time in the game, the rest not.
  writeGame(healthAddress, bytesOf("E9 42 01 00 00 90"));
  writeGame(heatAddress, bytesOf("EB"));
  writeGame(timeRecord() + time_record::running, bytesOf("00"));
  startTrainer();

  const struct {
    int line;
    int list;
    const char* name;
    const ItemText* items;
    int count;
    std::vector<bool> inGame;
  } cases[] = {
      {__LINE__, id::checkedListBox1, "Trainer", trainerItemTexts, 7, {true, false, false, false, false, true, false}},
      {__LINE__, id::checkedListBox2, "Time", timeItemTexts, 2, {true, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "row at line " << c.line << ": " << c.name);
    const Answer answer = look(c.list);
    const Record* object = answer.first("object");
    ASSERT_NE(object, nullptr) << answer.raw;
    EXPECT_EQ((*object)["count"], std::to_string(c.count));
    EXPECT_EQ((*object)["selection"], "none") << "nothing is selected at start";
    EXPECT_EQ(hexOfField(*object, "hrparent"), sOk);
    // The parent is the list's window object, an IAccessible too. (Wine's
    // answers its role with E_NOTIMPL, where Windows gives ROLE_SYSTEM_WINDOW.)
    EXPECT_EQ((*object)["parent"], "1");
    EXPECT_NE(hexOfField(*object, "hrparentrole"), eNoInterface);

    const Record& self = child(answer, 0);
    EXPECT_EQ(hexOfField(self, "role"), roleList);
    EXPECT_EQ(self["name"], c.name);
    EXPECT_EQ(hexOfField(self, "state") & ~focused, focusable);

    for (int i = 0; i < c.count; ++i) {
      SCOPED_TRACE(c.items[i].name);
      const Record& item = child(answer, i + 1);
      EXPECT_EQ(hexOfField(item, "hrrole"), sOk);
      EXPECT_EQ(hexOfField(item, "role"), roleCheckButton);
      EXPECT_EQ(item["name"], c.items[i].name);
      EXPECT_EQ(item["description"], c.items[i].help);
      EXPECT_EQ(hexOfField(item, "state"), selectable | focusable | (c.inGame[i] ? checked : 0u));
      EXPECT_EQ(item["action"], c.inGame[i] ? "Uncheck" : "Check");
    }
    for (const Record& r : answer.records) {
      if (r.kind != "beyond") continue;
      SCOPED_TRACE("child " + r["child"]);
      for (const char* hr : {"hrrole", "hrstate", "hrname", "hrdescription", "hraction", "hrlocation"})
        EXPECT_EQ(hexOfField(r, hr), eInvalidArg) << hr;
    }
  }
}

TEST_F(Accessibility, AHotkeyAndAHoverShowInTheStateOfTheItem) {
  startGameAndTrainer();
  bringToFront(trainerTitle);
  pressKeys({"F2"});
  ASSERT_TRUE(statusBecomes("Health patched!"));
  // The hotkey selects the item it switches.
  EXPECT_TRUE(stateBecomes(id::checkedListBox1, 1, selectable | focusable | selected | checked));
  EXPECT_EQ((*look(id::checkedListBox1).first("object"))["selection"], "1");

  pressKeys({"F2"});
  ASSERT_TRUE(statusBecomes("Health unpatched!"));
  EXPECT_TRUE(stateBecomes(id::checkedListBox1, 1, selectable | focusable | selected));

  inspectOk({"hover", trainerTitle, std::to_string(id::checkedListBox1), "3"});
  EXPECT_TRUE(stateBecomes(id::checkedListBox1, 4, selectable | focusable | selected));
  EXPECT_EQ(hexOfField(child(look(id::checkedListBox1), 1), "state"), selectable | focusable);
}

TEST_F(Accessibility, AClickedItemHasTheFocusAndAScreenReaderCanSelectAnother) {
  startGameAndTrainer();
  bringToFront(trainerTitle);
  const std::string list = std::to_string(id::checkedListBox1);
  inspectOk({"listclick", trainerTitle, list, "2"});
  ASSERT_TRUE(statusBecomes("Rope patched!"));
  // The click gave the list the focus: the clicked item has it.
  EXPECT_TRUE(stateBecomes(id::checkedListBox1, 3, selectable | focusable | selected | focused | checked));
  Answer answer = look(id::checkedListBox1);
  EXPECT_EQ((*answer.first("object"))["focus"], "3");
  EXPECT_EQ(hexOfField(child(answer, 0), "state"), focusable | focused);

  // SELFLAG_TAKESELECTION (2) moves the selection, and the focus with it; the mark stays.
  const Record& moved = *inspectOk({"accselect", trainerTitle, list, "2", "5"}).first("selected");
  EXPECT_EQ(hexOfField(moved, "hr"), sOk);
  answer = look(id::checkedListBox1);
  EXPECT_EQ((*answer.first("object"))["selection"], "5");
  EXPECT_EQ(hexOfField(child(answer, 5), "state"), selectable | focusable | selected | focused);
  EXPECT_EQ(hexOfField(child(answer, 3), "state"), selectable | focusable | checked);
  // The list itself is no item to select; SELFLAG_ADDSELECTION (8) has no place in a list of one selection.
  EXPECT_EQ(hexOfField(*inspectOk({"accselect", trainerTitle, list, "2", "0"}).first("selected"), "hr"), eInvalidArg);
  EXPECT_EQ(hexOfField(*inspectOk({"accselect", trainerTitle, list, "8", "2"}).first("selected"), "hr"), eInvalidArg);
}

// NVDA moves its focus with accSelect(SELFLAG_TAKEFOCUS) alone. Focus
// follows the selection here, so the item it names becomes the selected and
// focused one, and Space then switches that item; the mouse below the items
// of the focused list does not take them away. From the background the
// flag does nothing (the window's parent has no focus): the trainer is not
// brought to the front, and reads nothing back.
TEST_F(Accessibility, TakingTheFocusMovesItToTheItemSoThatSpaceSwitchesThatOne) {
  startGameAndTrainer();
  bringToFront(trainerTitle);
  const std::string list = std::to_string(id::checkedListBox1);
  inspectOk({"listclick", trainerTitle, list, "2"});
  ASSERT_TRUE(statusBecomes("Rope patched!"));

  // SELFLAG_TAKEFOCUS (1) on "Invisible Crosshair".
  EXPECT_EQ(hexOfField(*inspectOk({"accselect", trainerTitle, list, "1", "5"}).first("selected"), "hr"), sOk);
  Answer answer = look(id::checkedListBox1);
  EXPECT_EQ((*answer.first("object"))["focus"], "5");
  EXPECT_EQ((*answer.first("object"))["selection"], "5");
  EXPECT_EQ(hexOfField(child(answer, 5), "state"), selectable | focusable | selected | focused);
  pressKeys({"space"});
  EXPECT_TRUE(statusBecomes("Crosshair disabled!"));
  EXPECT_TRUE(stateBecomes(id::checkedListBox1, 5, selectable | focusable | selected | focused | checked));
  EXPECT_EQ(hexOfField(child(look(id::checkedListBox1), 3), "state"), selectable | focusable | checked)
      << "Strong Rope stays as it was";

  // The mouse moves the selection, and so the focus, of the focused list;
  // below the items it leaves them where they are.
  inspectOk({"hover", trainerTitle, list, "3"});
  EXPECT_TRUE(eventually([] { return controlText(id::help) == std::string(trainerItemTexts[3].help); }));
  inspectOk({"hover", trainerTitle, list, "-1"});
  EXPECT_TRUE(eventually([] { return controlText(id::help).rfind("Thank you for choosing Marrowkit.", 0) == 0; }));
  answer = look(id::checkedListBox1);
  EXPECT_EQ((*answer.first("object"))["focus"], "4");
  EXPECT_EQ((*answer.first("object"))["selection"], "4");

  bringToFront(gameTitle);
  for (const char* target : {"2", "0"}) {
    SCOPED_TRACE(std::string("child ") + target);
    EXPECT_EQ(hexOfField(*inspectOk({"accselect", trainerTitle, list, "1", target}).first("selected"), "hr"), sFalse);
  }
  std::this_thread::sleep_for(500ms);  // room for an activation to show, were there one
  EXPECT_EQ(foreground().title, gameTitle) << "the trainer came to the front";
  EXPECT_EQ(status(), "Crosshair disabled!") << "the trainer read the game back";
  EXPECT_EQ((*look(id::checkedListBox1).first("object"))["selection"], "4");
}

// A late-bound client (a script, a UI test tool) reaches the same answers
// through IDispatch: each member by its name in oleacc's type library, with
// the DISPID that oleacc.h gives it, and the default action as a method call
// that switches the patch as a click does.
TEST_F(Accessibility, ALateBoundClientReachesTheMembersByNameAndCanSwitchAnItem) {
  startGameAndTrainer();
  const std::string list = std::to_string(id::checkedListBox1);
  constexpr const char* method = "1";       // DISPATCH_METHOD
  constexpr const char* propertyGet = "2";  // DISPATCH_PROPERTYGET
  constexpr int vtI4 = 3, vtBstr = 8;
  const auto call = [&](const char* member, const char* flags, const char* childId) {
    Args args{"accdispatch", trainerTitle, list, member, flags};
    if (childId) args.push_back(childId);
    return *inspectOk(args).first("dispatch");
  };
  const struct {
    int line;
    const char* member;
    const char* child;  // none: no argument
    int dispid;
    int vt;
    std::string value;
  } cases[] = {
      {__LINE__, "accChildCount", nullptr, -5001, vtI4, "7"},
      {__LINE__, "accName", "3", -5003, vtBstr, "Strong Rope"},
      {__LINE__, "accName", "0", -5003, vtBstr, "Trainer"},
      {__LINE__, "accDescription", "3", -5005, vtBstr, std::string(trainerItemTexts[2].help)},
      {__LINE__, "accRole", "3", -5006, vtI4, std::to_string(roleCheckButton)},
      {__LINE__, "accState", "3", -5007, vtI4, std::to_string(selectable | focusable)},
      {__LINE__, "accDefaultAction", "3", -5013, vtBstr, "Check"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "row at line " << c.line << ": " << c.member);
    const Record got = call(c.member, propertyGet, c.child);
    EXPECT_EQ(hexOfField(got, "hrcount"), sOk);
    EXPECT_EQ(got["count"], "1") << "its type information";
    EXPECT_EQ(hexOfField(got, "hrnames"), sOk);
    EXPECT_EQ(got.number("dispid"), c.dispid);
    EXPECT_EQ(hexOfField(got, "hr"), sOk);
    EXPECT_EQ(got.number("vt"), c.vt);
    EXPECT_EQ(got["value"], c.value);
  }

  const Record done = call("accDoDefaultAction", method, "1");
  EXPECT_EQ(done.number("dispid"), -5018);
  EXPECT_EQ(hexOfField(done, "hr"), sOk);
  EXPECT_TRUE(statusBecomes("Health patched!"));
  EXPECT_TRUE(gameBytesBecome(healthAddress, "E9 42 01 00 00 90"));
  EXPECT_EQ(call("accState", propertyGet, "1")["value"], std::to_string(selectable | focusable | checked));
  EXPECT_EQ(call("accDefaultAction", propertyGet, "1")["value"], "Uncheck");

  EXPECT_EQ(hexOfField(call("accNoSuchMember", propertyGet, "1"), "hrnames"), dispEUnknownName);
}

TEST_F(Accessibility, TheDefaultActionTogglesThePatchAsAClickDoes) {
  const struct {
    int line;
    int tab, list, child;
    GameAddress site;  // 0: the time record's running byte
    const char* applied;
    const char* removed;
    const char* appliedStatus;
    const char* removedStatus;
  } cases[] = {
      {__LINE__, 0, id::checkedListBox1, 1, healthAddress, "E9 42 01 00 00 90", "0F 86 41 01 00 00",
       "Health patched!", "Health unpatched!"},
      {__LINE__, 0, id::checkedListBox1, 7, juggernautAddress, "E9 E4 01 00 00 90", "0F 86 E3 01 00 00",
       "Juggernaut enabled!", "Juggernaut disabled!"},
      {__LINE__, 2, id::checkedListBox2, 1, 0, "00", "01", "Time frozen!", "Time unfrozen!"},
  };
  startGameAndTrainer();
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "row at line " << c.line << ": " << c.appliedStatus);
    const GameAddress site = c.site ? c.site : timeRecord() + time_record::running;
    const std::string list = std::to_string(c.list);
    const std::string childId = std::to_string(c.child);

    Answer done = inspectOk({"accdo", trainerTitle, list, childId});
    EXPECT_EQ(hexOfField(*done.first("done"), "hr"), sOk);
    EXPECT_TRUE(statusBecomes(c.appliedStatus));
    EXPECT_TRUE(gameBytesBecome(site, c.applied));
    EXPECT_TRUE(stateBecomes(c.list, c.child, selectable | focusable | checked));
    EXPECT_EQ(child(look(c.list), c.child)["action"], "Uncheck");

    done = inspectOk({"accdo", trainerTitle, list, childId});
    EXPECT_EQ(hexOfField(*done.first("done"), "hr"), sOk);
    EXPECT_TRUE(statusBecomes(c.removedStatus));
    EXPECT_TRUE(gameBytesBecome(site, c.removed));
    EXPECT_TRUE(stateBecomes(c.list, c.child, selectable | focusable));
  }

  // The list itself has no default action, and an id past the items is refused.
  const std::string status = this->status();
  EXPECT_NE(hexOfField(*inspectOk({"accdo", trainerTitle, std::to_string(id::checkedListBox1), "0"}).first("done"), "hr"), sOk);
  EXPECT_EQ(hexOfField(*inspectOk({"accdo", trainerTitle, std::to_string(id::checkedListBox1), "8"}).first("done"), "hr"),
            eInvalidArg);
  EXPECT_EQ(this->status(), status) << "neither did anything";
}

TEST_F(Accessibility, ItemsLieWhereTheListShowsThemAndNavigationWalksThem) {
  startGameAndTrainer();
  const std::string list = std::to_string(id::checkedListBox1);
  const Answer answer = look(id::checkedListBox1);
  const Record& self = child(answer, 0);
  const Record& second = child(answer, 2);
  EXPECT_EQ(hexOfField(second, "hrlocation"), sOk);
  EXPECT_GT(second.number("h"), 0);
  // Inside the list and below its first item; the item's own middle hits it.
  EXPECT_GE(second.number("y"), self.number("y"));
  EXPECT_LE(second.number("x") + second.number("w"), self.number("x") + self.number("w"));
  const int x = second.number("x") + second.number("w") / 2;
  const int y = second.number("y") + second.number("h") / 2;
  EXPECT_EQ((*inspectOk({"acchit", trainerTitle, list, std::to_string(x), std::to_string(y)}).first("hit"))["child"], "2");
  // Below the seven items, still on the list: the list itself.
  const int below = self.number("y") + self.number("h") - 3;
  EXPECT_EQ((*inspectOk({"acchit", trainerTitle, list, std::to_string(x), std::to_string(below)}).first("hit"))["child"], "0");
  // Left of the list: nothing.
  const Record& outside = *inspectOk({"acchit", trainerTitle, list, std::to_string(self.number("x") - 5), std::to_string(y)}).first("hit");
  EXPECT_EQ(outside["child"], "none");
  EXPECT_EQ(hexOfField(outside, "hr"), sFalse);

  // NAVDIR_NEXT 5, NAVDIR_PREVIOUS 6, NAVDIR_FIRSTCHILD 7, NAVDIR_LASTCHILD 8.
  const struct {
    int line;
    const char* from;
    const char* direction;
    const char* to;
  } moves[] = {
      {__LINE__, "0", "7", "1"}, {__LINE__, "0", "8", "7"}, {__LINE__, "3", "5", "4"},
      {__LINE__, "3", "6", "2"}, {__LINE__, "7", "5", "none"}, {__LINE__, "1", "6", "none"},
  };
  for (const auto& m : moves) {
    SCOPED_TRACE(::testing::Message() << "row at line " << m.line);
    EXPECT_EQ((*inspectOk({"accnav", trainerTitle, list, m.from, m.direction}).first("nav"))["child"], m.to);
  }
}

// 9 ids (the list, its 7 items, one beyond) and 5 questions each, 223
// times: over 10,000 questions from one client, each across the two
// processes (a few milliseconds apiece under Wine, so the client gets longer
// than an ordinary look). The trainer's memory is not held against a limit:
// from outside, under Wine, its heaps moved by more than a leaked string per
// question would take (tried with one planted), both ways.
TEST_F(Accessibility, AClientThatKeepsAskingGetsTheSameAnswersAndTheTrainerRuns) {
  startGameAndTrainer();
  const std::string list = std::to_string(id::checkedListBox1);
  const RunResult asked = WineWorld::get().wine(
      {WineWorld::get().bin("inspector.exe").string(), "accessible", trainerTitle, list, "224"}, 600s);
  ASSERT_EQ(asked.exitCode, 0) << asked.out;
  EXPECT_FALSE(trainer->exitCode()) << "the trainer still runs";
  const Answer answer = look(id::checkedListBox1);
  EXPECT_EQ((*answer.first("object"))["count"], "7");
  for (int i = 0; i < 7; ++i) {
    const Record& item = child(answer, i + 1);
    EXPECT_EQ(item["name"], trainerItemTexts[i].name);
    EXPECT_EQ(item["description"], trainerItemTexts[i].help);
    EXPECT_EQ(item["action"], "Check");
  }
}

}  // namespace
}  // namespace marrowkit::e2e
