#pragma once
#include <cassert>
#include <cstdint>
#include <vector>

namespace tb {

// An open-addressing map from an unordered pair of collider handles to a slot number, in one
// flat table made at the first pair, so a step that begins and ends contacts does not allocate
// and a run that never touches (a menu) never pays for it.
class PairIndex {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  explicit PairIndex(size_t capacity = 4096) : capacity_(capacity) {}

  uint32_t find(uint64_t lo, uint64_t hi) const {
    if (table_.empty()) return kNone;
    for (size_t i = home(lo, hi);; i = (i + 1) & mask_) {
      const Entry& e = table_[i];
      if (e.value == kNone) return kNone;
      if (e.lo == lo && e.hi == hi) return e.value;
    }
  }
  // Adds the pair or changes its slot.
  void set(uint64_t lo, uint64_t hi, uint32_t value) {
    assert(value != kNone);
    if (table_.empty()) resize(capacity_);
    if ((size_ + 1) * 2 > table_.size()) resize(table_.size() * 2);
    for (size_t i = home(lo, hi);; i = (i + 1) & mask_) {
      Entry& e = table_[i];
      if (e.value == kNone) {
        e = {lo, hi, value};
        ++size_;
        return;
      }
      if (e.lo == lo && e.hi == hi) {
        e.value = value;
        return;
      }
    }
  }
  void erase(uint64_t lo, uint64_t hi) {
    if (table_.empty()) return;
    size_t i = home(lo, hi);
    while (table_[i].value != kNone && !(table_[i].lo == lo && table_[i].hi == hi)) i = (i + 1) & mask_;
    if (table_[i].value == kNone) return;
    // Backward shift: later entries of the same run move up, so no tombstones pile up.
    for (size_t j = (i + 1) & mask_; table_[j].value != kNone; j = (j + 1) & mask_) {
      const size_t h = home(table_[j].lo, table_[j].hi);
      if (((j - h) & mask_) >= ((j - i) & mask_)) {
        table_[i] = table_[j];
        i = j;
      }
    }
    table_[i].value = kNone;
    --size_;
  }
  void clear() {
    if (size_ == 0) return;
    for (Entry& e : table_) e.value = kNone;
    size_ = 0;
  }
  size_t size() const { return size_; }

 private:
  struct Entry {
    uint64_t lo = 0, hi = 0;
    uint32_t value = kNone;
  };
  size_t home(uint64_t lo, uint64_t hi) const {
    return static_cast<size_t>((lo * 0x9E3779B97F4A7C15ull ^ hi) * 0xBF58476D1CE4E5B9ull >> 20) & mask_;
  }
  void resize(size_t capacity) {
    std::vector<Entry> old = std::move(table_);
    table_.assign(capacity, Entry{});
    mask_ = capacity - 1;
    size_ = 0;
    for (const Entry& e : old)
      if (e.value != kNone) set(e.lo, e.hi, e.value);
  }

  std::vector<Entry> table_;
  size_t capacity_;
  size_t mask_ = 0;
  size_t size_ = 0;
};

}  // namespace tb
