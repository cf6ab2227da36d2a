#include "RelayConnection.h"

RelayConnection::RelayConnection(asio::ip::tcp::socket socket, asio::ssl::context* tls, sf::RoomHub& hub, Clock clock,
                                 Gone gone)
    : socket_(std::move(socket)), hub_(hub), clock_(std::move(clock)), gone_(std::move(gone)) {
  if (tls) tls_ = std::make_unique<asio::ssl::stream<asio::ip::tcp::socket&>>(socket_, *tls);
}

void RelayConnection::start() {
  asio::error_code ignored;
  socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
  // A small kernel buffer keeps a player who stops reading from hiding megabytes there: the
  // queue limit here then notices them soon.
  socket_.set_option(asio::socket_base::send_buffer_size(32 * 1024), ignored);
  id_ = hub_.open(*this, clock_());
  if (tls_) return handshake();
  readMore();
}

void RelayConnection::handshake() {
  tls_->async_handshake(asio::ssl::stream_base::server, [self = shared_from_this()](const asio::error_code& ec) {
    if (self->finished_) return;
    if (ec) return self->drop();
    self->readMore();
  });
}

void RelayConnection::readMore() {
  withStream([&](auto& stream) {
    stream.async_read_some(asio::buffer(readBuffer_), [self = shared_from_this()](const asio::error_code& ec, std::size_t n) {
      if (self->finished_ || self->closing_) return;
      if (ec) return self->drop();
      self->read(n);
    });
  });
}

void RelayConnection::read(std::size_t count) {
  decoder_.feed(std::string_view(readBuffer_.data(), count));
  while (auto frame = decoder_.next()) {
    hub_.receive(id_, *frame, clock_());
    if (closing_ || finished_) return;
  }
  if (decoder_.failed()) return hub_.refuse(id_, decoder_.error());
  readMore();
}

void RelayConnection::send(const std::string& bytes) {
  if (closing_ || finished_) return;
  if (overflowed_) return;
  if (pendingFrames_ + writingFrames_ >= mostQueuedFrames) {
    // It has stopped reading; its seat keeps what it misses in case it comes back. The hub is in
    // the middle of sending, so it hears of the drop once that is done.
    overflowed_ = true;
    asio::post(socket_.get_executor(), [self = shared_from_this()] { self->drop(); });
    return;
  }
  pending_ += bytes;
  ++pendingFrames_;
  if (!writeBusy_) startWrite();
}

void RelayConnection::startWrite() {
  writing_.swap(pending_);
  pending_.clear();
  writingFrames_ = pendingFrames_;
  pendingFrames_ = 0;
  writeBusy_ = true;
  withStream([&](auto& stream) {
    asio::async_write(stream, asio::buffer(writing_), [self = shared_from_this()](const asio::error_code& ec, std::size_t) {
      self->writeBusy_ = false;
      self->writingFrames_ = 0;
      if (self->finished_) return;
      if (ec) {
        self->hub_.lost(self->id_, self->clock_());
        return self->drop();
      }
      if (!self->pending_.empty()) return self->startWrite();
      // The written buffer of a burst is not kept by an idle player.
      if (self->writing_.capacity() > 4096) std::string().swap(self->writing_);
      if (self->closing_) self->finish();
    });
  });
}

void RelayConnection::close() {
  closing_ = true;
  if (!writeBusy_) finish();
}

// The socket failed or the player fell too far behind: tell the hub (a no-op when it already
// knows) and go.
void RelayConnection::drop() {
  hub_.lost(id_, clock_());
  finish();
}

void RelayConnection::finish() {
  if (finished_) return;
  finished_ = true;
  asio::error_code ignored;
  socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  socket_.close(ignored);
  gone_(*this);
}
