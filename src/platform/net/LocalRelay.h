#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/MemoryDirectory.h"
#include "platform/net/RelayClient.h"
#include "platform/net/RoomHub.h"

namespace sf {

// The relay's rooms inside this process: for tests, and for a battle against a bot. Every
// LocalRelay made on it is one player.
class LocalRelayServer {
 public:
  // Seconds on some steady clock; the rooms' limits (calls a second, time-outs) run on it.
  using Clock = std::function<double()>;
  // Without a clock the rooms run on the wall clock; a simulated battle, which runs faster than
  // real time, gives the clock it plays by.
  explicit LocalRelayServer(RoomHub::Settings settings = {}, Clock clock = {});
  RoomHub& hub() { return hub_; }
  const std::string& appId() const { return appId_; }
  double now() const;

 private:
  std::string appId_;
  Clock clock_;
  MemoryDirectory directory_;
  RoomHub hub_;
};

// One player on a LocalRelayServer. Requests reach the rooms at once; what the rooms answer
// waits for deliver(), between frames, as it would over a network.
class LocalRelay : public RelayClient {
 public:
  explicit LocalRelay(LocalRelayServer& server);
  ~LocalRelay() override;

  void connect() override;
  void disconnect() override;
  RelayLink link() const override { return RelayLink{0, false}; }
  void deliver() override;

 protected:
  void send(FrameType type, std::vector<std::string> fields) override;

 private:
  class Inbox;
  void take(const RelayFrame& frame);

  LocalRelayServer& server_;
  std::unique_ptr<Inbox> inbox_;
  RoomHub::ConnId conn_ = 0;
  std::uint32_t sent_ = 0;
  std::uint32_t received_ = 0;
};

}  // namespace sf
