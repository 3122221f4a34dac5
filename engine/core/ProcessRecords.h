#pragma once
#include <functional>
#include <tuple>
#include <vector>

namespace tb {

// Process-wide game records (match flags, mode, coins) list their resetForTests here,
// so a test fixture can start every test from the first-touch defaults. A record may also
// list how to keep its state: keepAll() then returns what puts every such record back
// (a replay watched in place restores the records a match started from, and afterwards
// those it interrupted).
class ProcessRecords {
 public:
  using Reset = void (*)();
  using Keep = std::function<void()> (*)();
  static bool add(Reset reset, Keep keep = nullptr) {
    list().push_back({reset, keep});
    return true;
  }
  static void resetAll() {
    for (const Entry& e : list()) e.reset();
  }
  static std::function<void()> keepAll() {
    std::vector<std::function<void()>> restores;
    for (const Entry& e : list())
      if (e.keep) restores.push_back(e.keep());
    return [restores = std::move(restores)] {
      for (const auto& restore : restores) restore();
    };
  }

 private:
  struct Entry {
    Reset reset;
    Keep keep;
  };
  static std::vector<Entry>& list() {
    static std::vector<Entry> entries;
    return entries;
  }
};

// The values of these static fields now, and what puts them back.
template <auto&... fields>
std::function<void()> keepFields() {
  return [saved = std::tuple{fields...}] { std::tie(fields...) = saved; };
}

}  // namespace tb

// Put once in the record's .cpp: TB_PROCESS_RECORD(BadLogic) calls BadLogic::resetForTests().
#define TB_PROCESS_RECORD(T) \
  [[maybe_unused]] static const bool tb_record_##T = ::tb::ProcessRecords::add(&T::resetForTests)
// The same, for a record whose listed static fields a replay keeps and restores.
#define TB_PROCESS_RECORD_KEPT(T, ...)                                                                          \
  [[maybe_unused]] static const bool tb_record_##T = ::tb::ProcessRecords::add(&T::resetForTests, \
                                                                               &::tb::keepFields<__VA_ARGS__>)
