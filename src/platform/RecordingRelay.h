#pragma once
#include <vector>

#include "platform/Relay.h"
#include "platform/Replay.h"

namespace sf {

// Stands between the game and its relay for the whole run: everything the game asks goes on to the
// relay, and while a battle is recorded every notice and call the relay hands over is noted, with
// what the game could see of the relay as it came, before it goes on to the game. The game's own copy of a call
// it makes is not noted: played again, the game makes that call itself.
class RecordingRelay : public Relay, private RelayListener {
 public:
  explicit RecordingRelay(Relay& inner) : inner_(inner) {}
  RecordingRelay(const RecordingRelay&) = delete;
  RecordingRelay& operator=(const RecordingRelay&) = delete;

  // Notes from now on; the relay as the game sees it now.
  Replay::RelayState startRecording();
  void stopRecording();
  // The notices handed over since the last time.
  std::vector<Replay::RelayNotice> takeNotices();

  void setListener(RelayListener* listener) override;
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
  void call(const std::string& name, const std::vector<std::string>& args) override;
  void leaveRoom() override { inner_.leaveRoom(); }
  void disconnect() override { inner_.disconnect(); }
  RelayLink link() const override { return inner_.link(); }
  void deliver() override { inner_.deliver(); }

 private:
  void onConnectedAndReady() override;
  void onJoinRandomFailed() override;
  void onJoinedRoom() override;
  void onPlayerEntered(const std::string& nickname) override;
  void onPlayerLeft(const std::string& nickname) override;
  void onDisconnected(const std::string& cause) override;
  void onRelayError(const std::string& code, const std::string& text) override;
  void onCall(const std::string& sender, const std::string& name, const std::vector<std::string>& args) override;
  Replay::RelayState state() const;
  void note(Replay::RelayNotice::Kind kind, const std::string& who = {}, const std::string& what = {},
            const std::vector<std::string>& args = {});

  Relay& inner_;
  RelayListener* listener_ = nullptr;
  bool ownCall_ = false;
  bool recording_ = false;
  std::vector<Replay::RelayNotice> notices_;
};

}  // namespace sf
