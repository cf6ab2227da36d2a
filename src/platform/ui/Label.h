#pragma once
#include <string>

#include "platform/ui/Widget.h"

namespace sf {

// A line of text. Its size is the box the text is aligned in; the renderer measures the glyphs.
class Label : public Widget {
 public:
  enum class Align { Left, Center, Right };

  Label() = default;
  explicit Label(std::string content, int size = 32, int drawDepth = 0) : text(std::move(content)), fontSize(size) {
    depth = drawDepth;
  }

  std::string text;
  int fontSize = 32;
  bool bold = true;
  Align align = Align::Center;
  // A dark rim that keeps text readable over busy pictures; alpha 0 turns it off.
  Color outline{0.0f, 0.0f, 0.0f, 0.0f};

  void addLook(LookHash& look) const override {
    Widget::addLook(look);
    look.add(std::string_view(text));
    look.add(fontSize);
    look.add(bold);
    look.add(static_cast<int>(align));
    look.add(outline.r);
    look.add(outline.g);
    look.add(outline.b);
    look.add(outline.a);
  }
};

}  // namespace sf
