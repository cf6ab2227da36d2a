#pragma once
#include <functional>
#include <map>
#include <string>

// The "--key value" command lines of the measuring tools. A key of `wholes` takes a whole number
// from 1 to `most`; a key of `texts` hands its value to a reader that may refuse it.
struct PairOptions {
  std::map<std::string, int*> wholes;
  std::map<std::string, std::function<bool(const std::string&)>> texts;
  long most = 0;

  // False for an unknown key, a value refused, or a key without its value.
  bool parse(int argc, char** argv) const;
};

// A reader for `texts` that keeps what `named` makes of the value in `out`, and refuses the
// value when that is nothing.
template <class T, class Named>
std::function<bool(const std::string&)> readInto(T& out, Named named) {
  return [&out, named](const std::string& value) {
    auto found = named(value);
    if (found) out = *found;
    return found.has_value();
  };
}
