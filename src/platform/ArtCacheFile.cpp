#include "platform/ArtCacheFile.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>

#include "platform/AtomicFile.h"

namespace sf {
namespace {

// Samples go to the file and back as the machine holds them, which is little-endian on every
// machine the game is built for.
static_assert(std::endian::native == std::endian::little, "the art cache keeps 16-bit samples little-endian");

constexpr std::uint8_t magic[8] = {'S', 'F', 'A', 'R', 'T', 0x02, 0x0d, 0x0a};

// Damage anywhere in the file shows in this sum: eight bytes a step on four lanes that run side
// by side (the file is tens of megabytes read at every start), each step mixed so that moved or
// swapped bytes change it too. Writer and reader add the same fields in the same order.
class Checksum {
 public:
  void add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::size_t i = 0;
    for (; i + 32 <= size; i += 32) {
      for (std::size_t lane = 0; lane < 4; ++lane) mix(lanes_[lane], word(bytes + i + 8 * lane));
    }
    for (; i + 8 <= size; i += 8) mix(lanes_[0], word(bytes + i));
    std::uint64_t tail = size;
    for (; i < size; ++i) tail = (tail << 8) | bytes[i];
    mix(lanes_[1], tail);
  }
  std::uint64_t value() const {
    std::uint64_t all = 0;
    for (const std::uint64_t lane : lanes_) mix(all, lane);
    return all;
  }

 private:
  static std::uint64_t word(const std::uint8_t* at) {
    std::uint64_t w;
    std::memcpy(&w, at, 8);
    return w;
  }
  static void mix(std::uint64_t& hash, std::uint64_t w) {
    hash ^= w + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
    hash *= 0xff51afd7ed558ccdull;
  }
  std::uint64_t lanes_[4] = {0x84222325cbf29ce4ull, 0x9e3779b97f4a7c15ull, 0xc2b2ae3d27d4eb4full, 0x165667b19e3779f9ull};
};

// The file as pieces to be written one after the other, summed field by field: small fields are
// gathered into buffers of their own, big ones (pixels, samples) stay where they are.
class Writer {
 public:
  void bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    sum_.add(data, size);
    if (size < bigField) {
      small_.insert(small_.end(), p, p + size);
      return;
    }
    flush();
    pieces_.emplace_back(p, size);
  }
  template <class T>
  void number(T value) {
    std::uint8_t le[sizeof(T)];
    for (std::size_t i = 0; i < sizeof(T); ++i) le[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
    bytes(le, sizeof(T));
  }
  void name(const std::string& text) {
    number(static_cast<std::uint16_t>(text.size()));
    bytes(text.data(), text.size());
  }
  // Every piece of the file, the checksum last; valid while the writer and the bundle live.
  const std::vector<std::span<const std::uint8_t>>& finish() {
    const std::uint64_t total = sum_.value();
    for (std::size_t i = 0; i < 8; ++i) small_.push_back(static_cast<std::uint8_t>(total >> (8 * i)));
    flush();
    return pieces_;
  }

 private:
  static constexpr std::size_t bigField = 4096;
  void flush() {
    if (small_.empty()) return;
    owned_.push_back(std::move(small_));
    small_.clear();
    pieces_.emplace_back(owned_.back());
  }

  std::vector<std::uint8_t> small_;
  std::deque<std::vector<std::uint8_t>> owned_;  // a deque keeps the pieces' buffers in place
  std::vector<std::span<const std::uint8_t>> pieces_;
  Checksum sum_;
};

// Where the reader takes its bytes from: a buffer, or an open file read field by field.
class Source {
 public:
  virtual ~Source() = default;
  virtual bool take(void* out, std::size_t size) = 0;
  virtual std::uint64_t remaining() const = 0;
};

class SpanSource : public Source {
 public:
  explicit SpanSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool take(void* out, std::size_t size) override {
    if (size > bytes_.size() - at_) return false;
    if (size > 0) std::memcpy(out, bytes_.data() + at_, size);
    at_ += size;
    return true;
  }
  std::uint64_t remaining() const override { return bytes_.size() - at_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

class FileSource : public Source {
 public:
  FileSource(std::FILE* file, std::uint64_t size) : file_(file), left_(size) {}
  bool take(void* out, std::size_t size) override {
    if (size > left_) return false;
    if (size > 0 && std::fread(out, 1, size, file_) != size) return false;
    left_ -= size;
    return true;
  }
  std::uint64_t remaining() const override { return left_; }

 private:
  std::FILE* file_;
  std::uint64_t left_;
};

// Reads fields off a source and sums them; every size is checked against its limit and against
// what is left before anything is made that big.
class Reader {
 public:
  explicit Reader(Source& source) : source_(source) {}
  bool bytes(void* out, std::size_t size) {
    if (!source_.take(out, size)) return false;
    sum_.add(out, size);
    return true;
  }
  template <class T>
  bool number(T& value) {
    std::uint8_t le[sizeof(T)];
    if (!bytes(le, sizeof(T))) return false;
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<std::uint64_t>(le[i]) << (8 * i);
    value = static_cast<T>(v);
    return true;
  }
  bool name(std::string& text) {
    std::uint16_t length = 0;
    if (!number(length) || length == 0 || length > ArtCacheFile::maxName || length > source_.remaining()) return false;
    text.resize(length);
    return bytes(text.data(), length);
  }
  bool fits(std::uint64_t size) const { return size <= source_.remaining(); }
  // The checksum at the end must match and be the last thing in the file.
  bool finish() {
    const std::uint64_t expected = sum_.value();
    std::uint8_t le[8];
    if (!source_.take(le, 8) || source_.remaining() != 0) return false;
    std::uint64_t stored = 0;
    for (std::size_t i = 0; i < 8; ++i) stored |= static_cast<std::uint64_t>(le[i]) << (8 * i);
    return stored == expected;
  }

 private:
  Source& source_;
  Checksum sum_;
};

bool readSprite(Reader& in, std::pair<std::string, Image>& sprite) {
  std::uint32_t width = 0, height = 0;
  if (!in.name(sprite.first) || !in.number(width) || !in.number(height)) return false;
  if (width == 0 || height == 0 || width > ArtCacheFile::maxSide || height > ArtCacheFile::maxSide) return false;
  const std::uint64_t size = std::uint64_t{width} * height * 4;
  if (!in.fits(size)) return false;
  sprite.second = Image(static_cast<int>(width), static_cast<int>(height));
  return in.bytes(sprite.second.rgba.data(), size);
}

bool readClip(Reader& in, AudioClip& clip) {
  std::uint32_t rate = 0;
  std::uint8_t channels = 0, seamless = 0;
  std::uint64_t count = 0;
  if (!in.name(clip.name) || !in.number(rate) || !in.number(channels) || !in.number(seamless) || !in.number(count)) {
    return false;
  }
  if (rate < 1000 || rate > 192000 || channels < 1 || channels > 8 || seamless > 1) return false;
  if (count > ArtCacheFile::maxSamples || count % channels != 0 || !in.fits(count * 2)) return false;
  clip.sampleRate = static_cast<int>(rate);
  clip.channels = channels;
  clip.seamless = seamless == 1;
  clip.samples.resize(count);
  return in.bytes(clip.samples.data(), count * 2);
}

std::optional<ArtBundle> readFrom(Source& source, std::uint64_t key) {
  Reader in(source);
  std::uint8_t head[8];
  std::uint64_t storedKey = 0;
  std::uint32_t spriteCount = 0, clipCount = 0;
  if (!in.bytes(head, 8) || std::memcmp(head, magic, 8) != 0) return std::nullopt;
  if (!in.number(storedKey) || storedKey != key) return std::nullopt;
  if (!in.number(spriteCount) || !in.number(clipCount)) return std::nullopt;
  if (spriteCount > ArtCacheFile::maxEntries || clipCount > ArtCacheFile::maxEntries) return std::nullopt;
  ArtBundle bundle;
  bundle.sprites.resize(spriteCount);
  for (auto& sprite : bundle.sprites) {
    if (!readSprite(in, sprite)) return std::nullopt;
  }
  bundle.clips.resize(clipCount);
  for (auto& clip : bundle.clips) {
    if (!readClip(in, clip)) return std::nullopt;
  }
  if (!in.finish()) return std::nullopt;
  return bundle;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Lays the bundle out as the file holds it.
void layOut(Writer& out, std::uint64_t key, const ArtBundle& bundle) {
  out.bytes(magic, 8);
  out.number(key);
  out.number(static_cast<std::uint32_t>(bundle.sprites.size()));
  out.number(static_cast<std::uint32_t>(bundle.clips.size()));
  for (const auto& [name, image] : bundle.sprites) {
    out.name(name);
    out.number(static_cast<std::uint32_t>(image.width));
    out.number(static_cast<std::uint32_t>(image.height));
    out.bytes(image.rgba.data(), image.rgba.size());
  }
  for (const AudioClip& clip : bundle.clips) {
    out.name(clip.name);
    out.number(static_cast<std::uint32_t>(clip.sampleRate));
    out.number(static_cast<std::uint8_t>(clip.channels));
    out.number(static_cast<std::uint8_t>(clip.seamless ? 1 : 0));
    out.number(static_cast<std::uint64_t>(clip.samples.size()));
    out.bytes(clip.samples.data(), clip.samples.size() * 2);
  }
}

}  // namespace

std::vector<std::uint8_t> ArtCacheFile::encode(std::uint64_t key, const ArtBundle& bundle) {
  Writer out;
  layOut(out, key, bundle);
  std::vector<std::uint8_t> bytes;
  for (const auto& piece : out.finish()) bytes.insert(bytes.end(), piece.begin(), piece.end());
  return bytes;
}

std::optional<ArtBundle> ArtCacheFile::decode(std::span<const std::uint8_t> bytes, std::uint64_t key) {
  SpanSource source(bytes);
  return readFrom(source, key);
}

bool ArtCacheFile::write(const std::string& path, std::uint64_t key, const ArtBundle& bundle, std::string& error) {
  Writer out;
  layOut(out, key, bundle);
  return AtomicFile::write(path, out.finish(), error);
}

std::optional<ArtBundle> ArtCacheFile::read(const std::string& path, std::uint64_t key) {
  std::error_code failure;
  if (!std::filesystem::is_regular_file(path, failure)) return std::nullopt;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return std::nullopt;
  const long size = std::ftell(file.get());
  if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) return std::nullopt;
  FileSource source(file.get(), static_cast<std::uint64_t>(size));
  return readFrom(source, key);
}

}  // namespace sf
