#include "art/FontLocator.h"

#include <filesystem>
#include <vector>

namespace art {
namespace {
bool isFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// Fonts with Hangul and Kana, best looking first; all come from common distribution packages.
const std::vector<std::string>& cjkCandidates() {
  static const std::vector<std::string> files = {
      "opentype/noto/NotoSansCJK-Bold.ttc",      "opentype/noto/NotoSansCJK-Regular.ttc",
      "truetype/noto/NotoSansCJK-Bold.ttc",      "truetype/noto/NotoSansCJK-Regular.ttc",
      "truetype/droid/DroidSansFallbackFull.ttf", "truetype/unifont/unifont.ttf",
      "opentype/unifont/unifont.otf",
  };
  return files;
}
}  // namespace

FontLocator::FontLocator(std::optional<std::string> fontDir, std::string systemRoot)
    : fontDir_(std::move(fontDir)), systemRoot_(std::move(systemRoot)) {
  regular_ = findDejaVu("DejaVuSans.ttf");
  bold_ = findDejaVu("DejaVuSans-Bold.ttf");
  cjk_ = findCjk();
  if (!regular_ || !bold_) {
    std::string where = fontDir_ ? "in the font directory " + *fontDir_ : "under " + systemRoot_ + "/truetype/dejavu";
    error_ = "no font found: DejaVuSans.ttf and DejaVuSans-Bold.ttf are needed " + where +
             " (install the package fonts-dejavu-core, or give a folder holding them with --font-dir)";
  }
}

std::optional<std::string> FontLocator::findDejaVu(const std::string& file) const {
  std::string path = fontDir_ ? *fontDir_ + "/" + file : systemRoot_ + "/truetype/dejavu/" + file;
  if (isFile(path)) return path;
  return std::nullopt;
}

std::optional<std::string> FontLocator::findCjk() const {
  for (const std::string& candidate : cjkCandidates()) {
    if (fontDir_) {
      std::string inDir = *fontDir_ + "/" + std::filesystem::path(candidate).filename().string();
      if (isFile(inDir)) return inDir;
    }
  }
  for (const std::string& candidate : cjkCandidates()) {
    std::string path = systemRoot_ + "/" + candidate;
    if (isFile(path)) return path;
  }
  return std::nullopt;
}

std::optional<std::string> FontLocator::path(FontFace face) const {
  switch (face) {
    case FontFace::Regular:
      return regular_;
    case FontFace::Bold:
      return bold_;
    case FontFace::Cjk:
      return cjk_;
  }
  return std::nullopt;
}

}  // namespace art
