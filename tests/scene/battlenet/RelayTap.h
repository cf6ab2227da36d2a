#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/Relay.h"

// Stands between the game and its relay and tells the test what went by: the texts the game
// sends, the texts it gets from the other player, and the other player leaving.
class RelayTap : public sf::Relay, public sf::RelayListener {
 public:
  explicit RelayTap(sf::Relay& inner) : inner_(inner) { inner_.setListener(this); }

  std::function<void(const std::string& text)> sent;
  std::function<void(const std::string& text)> received;
  std::function<void()> left;

  void setListener(sf::RelayListener* listener) override { listener_ = listener; }
  bool isConnected() const override { return inner_.isConnected(); }
  void setNickname(const std::string& nickname) override { inner_.setNickname(nickname); }
  std::string nickname() const override { return inner_.nickname(); }
  void connect() override { inner_.connect(); }
  void joinRandomRoom() override { inner_.joinRandomRoom(); }
  void createRoom(int maxPlayers) override { inner_.createRoom(maxPlayers); }
  bool inRoom() const override { return inner_.inRoom(); }
  int playerCount() const override { return inner_.playerCount(); }
  bool isMaster() const override { return inner_.isMaster(); }
  void setRoomOpen(bool open) override { inner_.setRoomOpen(open); }
  void call(const std::string& name, const std::vector<std::string>& args) override {
    inner_.call(name, args);
    if (sent && args.size() == 2) sent(args[1]);
  }
  void leaveRoom() override { inner_.leaveRoom(); }
  void disconnect() override { inner_.disconnect(); }
  sf::RelayLink link() const override { return inner_.link(); }
  void deliver() override { inner_.deliver(); }

  void onConnectedAndReady() override {
    if (listener_) listener_->onConnectedAndReady();
  }
  void onJoinRandomFailed() override {
    if (listener_) listener_->onJoinRandomFailed();
  }
  void onJoinedRoom() override {
    if (listener_) listener_->onJoinedRoom();
  }
  void onPlayerEntered(const std::string& who) override {
    if (listener_) listener_->onPlayerEntered(who);
  }
  void onPlayerLeft(const std::string& who) override {
    if (left) left();
    if (listener_) listener_->onPlayerLeft(who);
  }
  void onDisconnected(const std::string& cause) override {
    if (listener_) listener_->onDisconnected(cause);
  }
  void onRelayError(const std::string& code, const std::string& text) override {
    if (listener_) listener_->onRelayError(code, text);
  }
  void onCall(const std::string& sender, const std::string& name, const std::vector<std::string>& args) override {
    if (listener_) listener_->onCall(sender, name, args);
    if (received && sender != inner_.nickname() && args.size() == 2) received(args[1]);
  }

 private:
  sf::Relay& inner_;
  sf::RelayListener* listener_ = nullptr;
};
