#pragma once
#include <optional>

namespace tb {

// A calendar day of the local clock.
struct Date {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  bool operator==(const Date&) const = default;
};

// Today's date by the device's local clock, or the date a test set.
class LocalDate {
 public:
  static Date today();
  // Makes today() answer `date` until cleared; for tests and for checking day changes by hand.
  static void set(std::optional<Date> date) { override_ = date; }
  static void resetForTests() { override_.reset(); }

 private:
  static inline std::optional<Date> override_;
};

}  // namespace tb
