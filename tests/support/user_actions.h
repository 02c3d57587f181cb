// The user actions that the trainer rig performs, as the tests and the fuzz
// targets name them. A list item is named by its place in the documents'
// table of items, a hotkey event by its KEYS value.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "hotkeys/events.h"
#include "platform/window.h"
#include "support/documented_events.h"
#include "support/documented_game.h"

namespace marrowkit::testing {

enum class Act {
  startUp,         // the start-up with its read-back and injections
  reactivate,      // the window lost activation and gets it back: the read-back
  click,           // a click on a list item: arg its place in documented::items()
  button,          // an Editor button, of `box`
  preset,          // "Dawn" .. "Night": arg the hour
  hourSlider,      // trackBar1 moved by the user to arg
  lightingSlider,  // trackBar2 moved by the user to arg
  spawnButton,     // the "Spawn" button of spawn box arg
  hotkey,          // the key of event arg pressed while the game is in front
  type,            // `text` typed into `box`: no game access at all
};

struct Action {
  Act act;
  int arg = 0;
  TextBox box = TextBox::money;
  std::string text;
};

inline int listItemCount() { return static_cast<int>(documented::items().size()); }
inline CheckedList listOfItem(int item) { return documented::items()[static_cast<std::size_t>(item)].list; }
inline int indexOfItem(int item) { return documented::items()[static_cast<std::size_t>(item)].index; }

// The place in documented::items() of the item that the action switches: the
// one clicked, or the one its hotkey toggles.
inline std::optional<std::size_t> itemOfAction(const Action& a) {
  if (a.act == Act::click) return static_cast<std::size_t>(a.arg);
  if (a.act != Act::hotkey) return std::nullopt;
  const documented::Event& does = documented::events[a.arg];
  if (does.drives != documented::Drives::item) return std::nullopt;
  for (std::size_t i = 0; i < documented::items().size(); ++i)
    if (documented::items()[i].list == does.list && documented::items()[i].index == does.number) return i;
  return std::nullopt;
}

}  // namespace marrowkit::testing
