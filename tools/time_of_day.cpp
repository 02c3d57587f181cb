#include "tools/time_of_day.h"
namespace marrowkit {
void setTimeOfDay(Session&, float, int) {}  // placeholder
void setPresetTime(Session&, int) {}
}
