#include "app/AppOptions.h"

#include <charconv>

#include "platform/sdl/WindowOptions.h"

namespace {

bool parseSize(const std::string& text, int& width, int& height) {
  const auto size = sf::WindowOptions::parseSize(text);
  if (!size) return false;
  width = size->width;
  height = size->height;
  return true;
}

bool parseSeconds(const std::string& text, float& seconds) {
  const auto r = std::from_chars(text.data(), text.data() + text.size(), seconds);
  return r.ec == std::errc() && r.ptr == text.data() + text.size() && seconds >= 0.0f && seconds <= 3600.0f;
}

bool parseSeed(const std::string& text, std::uint64_t& seed) {
  const auto r = std::from_chars(text.data(), text.data() + text.size(), seed);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

}  // namespace

ParsedOptions AppOptions::parse(const std::vector<std::string>& args) {
  AppOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--fullscreen") {
      options.fullscreen = true;
    } else if (arg == "--data-dir" && value(v)) {
      options.dataDir = v;
    } else if (arg == "--font-dir" && value(v)) {
      options.fontDir = v;
    } else if (arg == "--scene" && value(v)) {
      options.scene = v;
    } else if (arg == "--screenshot" && value(v)) {
      options.screenshot = v;
    } else if (arg == "--render-skins" && value(v)) {
      options.renderSkins = v;
    } else if (arg == "--seed" && value(v)) {
      std::uint64_t seed = 0;
      if (!parseSeed(v, seed)) return {std::nullopt, "--seed takes a whole number, not " + v};
      options.seed = seed;
    } else if (arg == "--advance" && value(v)) {
      if (!parseSeconds(v, options.advanceSeconds)) return {std::nullopt, "--advance takes seconds from 0 to 3600"};
    } else if (arg == "--window" && value(v)) {
      if (!parseSize(v, options.windowWidth, options.windowHeight)) {
        return {std::nullopt, "--window takes a size such as 720x1280"};
      }
    } else if (arg == "--ads" && value(v)) {
      if (v != "on" && v != "off") return {std::nullopt, "--ads takes on or off"};
      options.adsOff = v == "off";
    } else {
      const bool known = arg == "--data-dir" || arg == "--font-dir" || arg == "--scene" || arg == "--screenshot" ||
                         arg == "--render-skins" || arg == "--seed" || arg == "--advance" || arg == "--window" ||
                         arg == "--ads";
      return {std::nullopt, known ? arg + " needs a value" : "unknown option " + arg};
    }
  }
  if (options.screenshot && !options.headless) options.headless = true;
  return {options, ""};
}

std::string AppOptions::usage() {
  return "Usage: stackfall [options]\n"
         "  --help                 show this help and exit\n"
         "  --version              show the version and exit\n"
         "  --data-dir DIR         keep settings and analytics in DIR\n"
         "                         (default: $XDG_DATA_HOME/stackfall or ~/.local/share/stackfall)\n"
         "  --seed N               seed the random source, to replay a game\n"
         "  --scene NAME           start in the scene NAME (CLASSIC, TITLE, ...)\n"
         "  --headless             run without a window or sound\n"
         "  --advance SECONDS      with --headless: play this long before stopping\n"
         "  --screenshot FILE.png  with --headless: write the screen after --advance to FILE.png\n"
         "  --window WxH           open the window at this size in pixels\n"
         "  --fullscreen           start in full screen (F11 toggles)\n"
         "  --font-dir DIR         look for the DejaVu fonts in DIR\n"
         "  --ads on|off           off makes every ad fail to load\n"
         "  --render-skins FILE    draw every block skin into FILE.png and exit\n";
}

std::string AppOptions::versionText() { return STACKFALL_VERSION; }
