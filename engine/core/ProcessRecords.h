#pragma once
#include <vector>

namespace tb {

// Process-wide game records (match flags, mode, coins) list their resetForTests here,
// so a test fixture can start every test from the first-touch defaults.
class ProcessRecords {
 public:
  using Reset = void (*)();
  static bool add(Reset reset) {
    list().push_back(reset);
    return true;
  }
  static void resetAll() {
    for (Reset r : list()) r();
  }

 private:
  static std::vector<Reset>& list() {
    static std::vector<Reset> resets;
    return resets;
  }
};

}  // namespace tb

// Put once in the record's .cpp: TB_PROCESS_RECORD(BadLogic) calls BadLogic::resetForTests().
#define TB_PROCESS_RECORD(T) \
  [[maybe_unused]] static const bool tb_record_##T = ::tb::ProcessRecords::add(&T::resetForTests)
