#include "platform/JsonReader.h"

#include <nlohmann/json.hpp>

namespace sf {

std::optional<JsonReader> JsonReader::parse(const std::string& text, std::string& error) {
  const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  if (document.is_discarded()) {
    error = "the text is not JSON";
    return std::nullopt;
  }
  if (!document.is_object()) {
    error = "the text is JSON but not an object";
    return std::nullopt;
  }
  JsonReader reader;
  for (const auto& [name, value] : document.items()) {
    reader.members_[name] = value.is_string() ? std::optional<std::string>(value.get<std::string>()) : std::nullopt;
  }
  return reader;
}

std::optional<std::string> JsonReader::text(const std::string& member) const {
  const auto found = members_.find(member);
  return found == members_.end() ? std::nullopt : found->second;
}

}  // namespace sf
