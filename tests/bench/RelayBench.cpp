#include <benchmark/benchmark.h>

#include <string>

#include "platform/net/MemoryDirectory.h"
#include "platform/net/RelayFrame.h"
#include "platform/net/RoomHub.h"

namespace {

// A park-sized call as it comes off the wire.
std::string parkCall(std::uint32_t seq) {
  return *sf::RelayCodec::encode({sf::FrameType::Call, seq, {"MessageReceived", "vorbel 1234", "PARK$0,4,4|0,5,4|1,4,4|1,5,4|"}});
}

void BM_RelayDecodeCalls(benchmark::State& state) {
  std::string stream;
  for (std::uint32_t i = 1; i <= 64; ++i) stream += parkCall(i);
  for (auto _ : state) {
    sf::FrameDecoder decoder;
    decoder.feed(stream);
    int frames = 0;
    while (auto f = decoder.next()) frames += static_cast<int>(f->fields.size());
    benchmark::DoNotOptimize(frames);
  }
  state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_RelayDecodeCalls);

// A link that takes what the hub sends and drops it, as a socket that is always ready would.
class SinkLink : public sf::SeatLink {
 public:
  void send(const std::string& bytes) override { sent += bytes.size(); }
  void close() override {}
  std::size_t sent = 0;
};

// The room logic's share of forwarding one call from one player to the other: no sockets.
void BM_RelayHubForwardCall(benchmark::State& state) {
  sf::MemoryDirectory directory;
  sf::RoomHub::Settings settings;
  settings.callsPerSecond = 1e12;
  settings.callBurst = 1e12;
  sf::RoomHub hub(settings, directory);
  SinkLink annLink, bobLink;
  const auto ann = hub.open(annLink, 0), bob = hub.open(bobLink, 0);
  hub.receive(ann, {sf::FrameType::Hello, 0, {"stackfall", "1", "ann"}}, 0);
  hub.receive(bob, {sf::FrameType::Hello, 0, {"stackfall", "1", "bob"}}, 0);
  hub.receive(ann, {sf::FrameType::CreateRoom, 1, {"2"}}, 0);
  hub.receive(bob, {sf::FrameType::JoinRandom, 1, {}}, 0);
  std::uint32_t seq = 1;
  std::uint32_t bobSeen = 2;
  sf::RelayFrame call{sf::FrameType::Call, 0, {"MessageReceived", "ann", "PARK$0,4,4|0,5,4|1,4,4|1,5,4|"}};
  for (auto _ : state) {
    call.seq = ++seq;
    hub.receive(ann, call, 1);
    // Bob acknowledges as the client does, every 32 frames, so the kept frames stay few.
    if (++bobSeen % 32 == 0) hub.receive(bob, {sf::FrameType::Ack, 0, {std::to_string(bobSeen)}}, 1);
  }
  state.SetItemsProcessed(state.iterations());
  benchmark::DoNotOptimize(bobLink.sent);
}
BENCHMARK(BM_RelayHubForwardCall);

}  // namespace
