#pragma once
#include <sys/types.h>

// A plain TCP echo server in a child process of its own, the yardstick the relay's latency is
// measured against: the same loopback hops and the same event loop, and nothing else.
class EchoServer {
 public:
  // Starts it on a free loopback port, pinned to `cpu` when that is not negative.
  EchoServer(int cpu);
  ~EchoServer();
  EchoServer(const EchoServer&) = delete;
  EchoServer& operator=(const EchoServer&) = delete;
  int port() const { return port_; }

 private:
  static void serve(int listener);
  pid_t pid_ = -1;
  int port_ = 0;
};
