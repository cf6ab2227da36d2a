#pragma once
#include <string>

#include "art/SpriteRecipes.h"
#include "art/TextPainter.h"

namespace art {

// The pictures with words or digits in them: result texts, countdown digits, combo counts, the
// mode buttons, the logo, the speed-down offer (continue_<country>) and the mission preview texts
// (score_, line1_ .. line4_, block_ followed by a country code). Korean and Japanese pictures use
// the CJK font when one is installed; every other country, and those two without such a font,
// get the English picture (so does a language whose words the installed CJK font cannot show). The recipes paint on any thread; this object must outlive them.
class TextSprites {
 public:
  explicit TextSprites(Fonts& fonts) : fonts_(fonts), text_(fonts) {}

  SpriteRecipes all();

 private:
  enum class Language { English, Korean, Japanese };

  void results(SpriteRecipes& out);
  void modeButtons(SpriteRecipes& out);
  void badges(SpriteRecipes& out);
  void offers(SpriteRecipes& out);
  void previews(SpriteRecipes& out);
  void logo(SpriteRecipes& out);
  // The language of a country's picture: its own when the CJK font has every glyph of its words.
  Language languageOf(const std::string& country, const char* localWords) const;
  FontFace faceFor(Language language) const { return language == Language::English ? FontFace::Bold : FontFace::Cjk; }

  Fonts& fonts_;
  TextPainter text_;
};

}  // namespace art
