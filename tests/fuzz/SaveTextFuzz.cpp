// The bytes of a saved game as the platform hands them back: decoded from UTF-16, then checked
// whole. Whatever is accepted must write out and read back as the same fourteen values.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "services/SaveText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  const std::string text = SaveText::decode(bytes);
  fuzzCheck(text.size() <= (size + 1) / 2 * 3, "at most three UTF-8 bytes per code unit");
  for (const std::string& candidate : {text, std::string(bytes.begin(), bytes.end())}) {
    const SaveText::Parsed parsed = SaveText::parse(candidate);
    fuzzCheck(parsed.values.has_value() == parsed.error.empty(), "a refusal always says why");
    if (!parsed.values) continue;
    const std::string rebuilt = SaveText::build(*parsed.values);
    const SaveText::Parsed again = SaveText::parse(SaveText::decode(SaveText::encode(rebuilt)));
    fuzzCheck(again.values && SaveText::build(*again.values) == rebuilt, "an accepted save survives a round trip");
  }
  return 0;
}
