#include "EchoServer.h"

#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <asio.hpp>
#include <memory>

#include "LoadSocket.h"

namespace {

void acceptNext(asio::ip::tcp::acceptor& acceptor, asio::io_context& io) {
  acceptor.async_accept([&acceptor, &io](const asio::error_code& ec, asio::ip::tcp::socket socket) {
    if (!ec) {
      auto echo = std::make_shared<LoadSocket>(io);
      std::weak_ptr<LoadSocket> self = echo;
      echo->adopt(std::move(socket), [self](std::string_view bytes) {
        if (auto s = self.lock()) s->write(bytes);
      }, [](const std::string&) {});
    }
    acceptNext(acceptor, io);
  });
}

}  // namespace

EchoServer::EchoServer(int cpu) {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(listener, 4096);
  socklen_t length = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  pid_ = fork();
  if (pid_ == 0) {
    if (cpu >= 0) {
      cpu_set_t set;
      CPU_ZERO(&set);
      CPU_SET(cpu, &set);
      sched_setaffinity(0, sizeof set, &set);
    }
    serve(listener);
    _exit(0);
  }
  close(listener);
}

EchoServer::~EchoServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

void EchoServer::serve(int listener) {
  asio::io_context io;
  asio::ip::tcp::acceptor acceptor(io, asio::ip::tcp::v4(), listener);
  acceptNext(acceptor, io);
  io.run();
}
