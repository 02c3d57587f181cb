// The two checked lists' item texts and help texts, typed from the documents,
// in list order: what the tests expect a list to show and a screen reader to
// hear. ASCII, as the documents give them.
#pragma once

#include <string_view>

namespace marrowkit::testing::documented {

struct ItemText {
  std::string_view name;
  std::string_view help;
};

inline constexpr ItemText trainerItemTexts[] = {
    {"Infinite Health", "You have infinite health! Jump off some mountains!"},
    {"Infinite Ammo", "Never run out of ammunition with this helpful patch."},
    {"Strong Rope", "String some cars together, your rope can never break!"},
    {"Multiple Ropes", "You can act out your wildest fantasies with multirope! As many ropes as you want."},
    {"Invisible Crosshair", "Wanna take screenshots without the crosshair? YOU CAN."},
    {"Anti-Heat", "Heat won't increase any more! It's a jungle out there."},
    {"Resist Explosions", "Rico won't get thrown around. Remember, cool guys don't look at explosions!"},
};

inline constexpr ItemText timeItemTexts[] = {
    {"Freeze Time of Day", "Time of day will be frozen! Perhaps you like the view from the mountains?"},
    {"200x Speed", "Where we're going, we don't need eyes to speed...up time!"},
};

}  // namespace marrowkit::testing::documented
