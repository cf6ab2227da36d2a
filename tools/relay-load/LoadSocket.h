#pragma once
#include <array>
#include <asio.hpp>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// One TCP connection of the load tool: writes are gathered while one is in flight, and every
// read is handed to the owner as it comes.
class LoadSocket : public std::enable_shared_from_this<LoadSocket> {
 public:
  using OnBytes = std::function<void(std::string_view)>;
  using OnDone = std::function<void(const std::string& why)>;

  explicit LoadSocket(asio::io_context& io) : socket_(io) {}
  void connect(const std::string& host, int port, std::function<void()> connected, OnBytes onBytes, OnDone onDone);
  // Takes over a connection made elsewhere (the echo server's side).
  void adopt(asio::ip::tcp::socket socket, OnBytes onBytes, OnDone onDone);
  void write(std::string_view bytes);
  void close();
  std::size_t queuedBytes() const { return pending_.size() + writing_.size(); }

 private:
  void readMore();
  void startWrite();

  asio::ip::tcp::socket socket_;
  OnBytes onBytes_;
  OnDone onDone_;
  std::string pending_;
  std::string writing_;
  bool writeBusy_ = false;
  bool closed_ = false;
  std::array<char, 16384> buffer_{};
};
