#pragma once
#include <string>
#include <vector>

#include "platform/net/LocalRelay.h"
#include "support/RecordingRelayListener.h"

// The other player of a battle, scripted by the test on the in-process relay: it says texts as
// the other device would and keeps what the game sent it.
class BattlePeer {
 public:
  BattlePeer(sf::LocalRelayServer& server, const std::string& name) : relay(server) {
    relay.setListener(&heard);
    relay.setNickname(name);
    relay.connect();
  }

  void say(const std::string& text) { relay.call("MessageReceived", {relay.nickname(), text}); }
  // The texts of the calls that came from someone else, in order.
  std::vector<std::string> received() const {
    std::vector<std::string> texts;
    const std::string own = "call:" + relay.nickname() + ":";
    for (const std::string& call : heard.calls()) {
      if (call.rfind(own, 0) == 0) continue;
      texts.push_back(call.substr(call.find('|') + 1));
    }
    return texts;
  }
  // Those that begin with the tag.
  std::vector<std::string> received(const std::string& tag) const {
    std::vector<std::string> texts;
    for (const std::string& text : received()) {
      if (text.rfind(tag, 0) == 0) texts.push_back(text);
    }
    return texts;
  }

  sf::LocalRelay relay;
  RecordingRelayListener heard;
};
