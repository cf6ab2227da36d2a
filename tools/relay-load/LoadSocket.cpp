/*
 * Runs one TCP connection on an event loop and reports through callbacks. Pending operations hold
 * a shared_ptr to the socket, so it must be owned by one and lives until they end. Reading renews
 * itself in readMore, while writes collect in pending_ whenever one is under way.
 */
#include "LoadSocket.h"

void LoadSocket::connect(const std::string& host, int port, std::function<void()> connected, OnBytes onBytes, OnDone onDone) {
  onBytes_ = std::move(onBytes);
  onDone_ = std::move(onDone);
  const asio::ip::tcp::endpoint target(asio::ip::make_address(host), static_cast<unsigned short>(port));
  socket_.async_connect(target, [self = shared_from_this(), connected = std::move(connected)](const asio::error_code& ec) {
    if (ec) return self->onDone_("connect: " + ec.message());
    self->socket_.set_option(asio::ip::tcp::no_delay(true));
    connected();
    self->readMore();
  });
}

void LoadSocket::adopt(asio::ip::tcp::socket socket, OnBytes onBytes, OnDone onDone) {
  socket_ = std::move(socket);
  socket_.set_option(asio::ip::tcp::no_delay(true));
  onBytes_ = std::move(onBytes);
  onDone_ = std::move(onDone);
  readMore();
}

void LoadSocket::readMore() {
  socket_.async_read_some(asio::buffer(buffer_), [self = shared_from_this()](const asio::error_code& ec, std::size_t n) {
    // A close() by the owner ends here without calling onDone_.
    if (self->closed_) return;
    if (ec) {
      self->closed_ = true;
      return self->onDone_(ec.message());
    }
    self->onBytes_(std::string_view(self->buffer_.data(), n));
    // The callback may have closed the socket.
    if (!self->closed_) self->readMore();
  });
}

void LoadSocket::write(std::string_view bytes) {
  if (closed_) return;
  pending_.append(bytes);
  if (!writeBusy_) startWrite();
}

void LoadSocket::startWrite() {
  // asio reads from writing_ until the write ends, so it must stay untouched; later bytes gather
  // in pending_ and leave together.
  writing_.swap(pending_);
  pending_.clear();
  writeBusy_ = true;
  asio::async_write(socket_, asio::buffer(writing_), [self = shared_from_this()](const asio::error_code& ec, std::size_t) {
    self->writeBusy_ = false;
    self->writing_.clear();
    if (ec || self->closed_) return;
    if (!self->pending_.empty()) self->startWrite();
  });
}

void LoadSocket::close() {
  closed_ = true;
  asio::error_code ignored;
  socket_.close(ignored);
}
