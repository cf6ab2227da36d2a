// The command line, one argument between NUL bytes. Parsing must never crash and must give either
// options or a reason, and options it accepts must be within the ranges the rest of the app trusts.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "app/AppOptions.h"

namespace {

// No bytes are no arguments; otherwise every NUL ends one argument and starts the next.
std::vector<std::string> argumentsOf(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args;
  if (size == 0) return args;
  const auto* text = reinterpret_cast<const char*>(data);
  std::size_t begin = 0;
  for (std::size_t i = 0; i <= size; ++i) {
    if (i == size || text[i] == '\0') {
      args.emplace_back(text + begin, i - begin);
      begin = i + 1;
    }
  }
  return args;
}

void checkAccepted(const AppOptions& options) {
  fuzzCheck(options.advanceSeconds >= 0.0f && options.advanceSeconds <= 3600.0f, "advance within 0..3600 s");
  const bool defaultWindow = options.windowWidth == 0 && options.windowHeight == 0;
  const bool sizedWindow = options.windowWidth >= 1 && options.windowWidth <= 16384 && options.windowHeight >= 1 &&
                           options.windowHeight <= 16384;
  fuzzCheck(defaultWindow || sizedWindow, "window size is the default or within 1..16384");
  fuzzCheck(!options.screenshot || options.headless, "a screenshot run is headless");
  fuzzCheck(!options.stage || (*options.stage >= 1 && *options.stage <= 3000), "a stage within 1..3000");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ParsedOptions parsed = AppOptions::parse(argumentsOf(data, size));
  fuzzCheck(parsed.options.has_value() != !parsed.error.empty(), "either options or a non-empty error");
  if (parsed.options) checkAccepted(*parsed.options);
  return 0;
}
