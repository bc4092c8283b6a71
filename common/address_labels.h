// The labels of a program's addresses, both ways: what the debugger shows beside an address
// (a line, an operand, a return address) and what it takes when a label is typed for one.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace pw {

class AddressLabels {
 public:
  // The first name given for an address names it; every name finds its address.
  void Add(std::int32_t address, const std::string& name) {
    byAddress_.emplace(address, name);
    byName_.emplace(name, address);
  }
  void Clear() {
    byAddress_.clear();
    byName_.clear();
  }
  bool empty() const { return byAddress_.empty(); }
  // The label of the address, or "".
  const std::string& LabelAt(std::int32_t address) const {
    static const std::string none;
    const auto it = byAddress_.find(address);
    return it == byAddress_.end() ? none : it->second;
  }
  // The address of the label, or -1.
  std::int32_t AddressOf(std::string_view name) const {
    const auto it = byName_.find(name);
    return it == byName_.end() ? -1 : it->second;
  }
  const std::map<std::int32_t, std::string>& byAddress() const { return byAddress_; }

 private:
  std::map<std::int32_t, std::string> byAddress_;
  std::map<std::string, std::int32_t, std::less<>> byName_;
};

}  // namespace pw
