/*
 * Gives today's calendar day from the system clock, unless an override is set.
 */
#include "engine/platform/LocalDate.h"

#include <ctime>

#include "engine/core/ProcessRecords.h"

namespace tb {

TB_PROCESS_RECORD(LocalDate);

Date LocalDate::today() {
  if (override_) return *override_;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm counts years from 1900 and months from 0.
  return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace tb
