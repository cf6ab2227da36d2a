#pragma once
#include <cstdint>
#include <string>

#include "bot/BotSpeaker.h"
#include "platform/net/LocalRelay.h"

// A battle against the bot inside this process: the relay's rooms, the player's own link to
// them, through which the battle screen runs exactly as online, and the bot on a link of its own.
// The rooms keep the game's time, so their limits hold however fast the frames come.
class BotBattle {
 public:
  BotBattle(BotStrength strength, PieceStyle style, std::uint64_t seed, BotSpeaker::CardSource card);

  BotStrength strength() const { return strength_; }
  // The relay the battle screen plays through while this battle lasts.
  sf::Relay& playerRelay() { return player_; }
  BotSpeaker& bot() { return bot_; }
  void advance(float dt) { bot_.advance(dt); }

  // The bot's name in the lobby and on the relay.
  static std::string botName(BotStrength strength);

 private:
  BotStrength strength_;
  sf::LocalRelayServer server_;
  sf::LocalRelay player_;
  BotSpeaker bot_;
};
