#include "PairOptions.h"

#include <cstdlib>

bool PairOptions::parse(int argc, char** argv) const {
  if (argc % 2 == 0) return false;
  for (int i = 1; i < argc; i += 2) {
    const std::string key = argv[i];
    const std::string value = argv[i + 1];
    if (const auto text = texts.find(key); text != texts.end()) {
      if (!text->second(value)) return false;
      continue;
    }
    const auto whole = wholes.find(key);
    char* end = nullptr;
    const long n = std::strtol(value.c_str(), &end, 10);
    if (whole == wholes.end() || *end != '\0' || n <= 0 || n > most) return false;
    *whole->second = static_cast<int>(n);
  }
  return true;
}
