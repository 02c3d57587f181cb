#include "tools/time_of_day.h"

#include <string>

#include "game/addresses.h"
#include "game/write_refused.h"
#include "tools/number_rules.h"

namespace marrowkit {

void setTimeOfDay(Session& session, float VAL, int EXPERIMENTAL) {
  auto hProc = session.openGame();
  std::uint32_t record = 0;
  if (!hProc->readValue(timeAddress, record) || !hProc->writeValue(record + time_record::hour, VAL)) {
    couldntWrite(session);
    return;
  }
  const std::string hour = formatGeneral(VAL, session.numberFormat);
  if (EXPERIMENTAL == 0) {
    session.window.setStatus("Time of Day changed to: " + hour + " hours!");
  } else {
    session.window.setStatus("Experimental lighting at: " + hour);
  }
}

void setPresetTime(Session& session, int hour) {
  setTimeOfDay(session, static_cast<float>(hour), 0);
  session.window.setHourSlider(hour);  // also after a failed write
}

}  // namespace marrowkit
