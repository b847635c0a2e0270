// The printer application's administrators: the user it runs as, root, and the members of the
// administrators' group when one is given.
#pragma once

#include <string>
#include <utility>

class Administrators {
 public:
  // group: a group's name, or empty for none.
  explicit Administrators(std::string group) : group_(std::move(group)) {}

  // Whether the user (a login name) is one of them.
  bool Include(const std::string& user) const;
  const std::string& Group() const { return group_; }

 private:
  std::string group_;
};

// The name of the user this process runs as.
std::string ProcessUser();
