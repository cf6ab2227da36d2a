#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A reading operation on a reader that was closed.
class ObjectDisposedError : public std::logic_error {
 public:
  ObjectDisposedError(std::string objectName, const std::string& message)
      : std::logic_error(message), objectName_(std::move(objectName)) {}
  const std::string& objectName() const { return objectName_; }

 private:
  std::string objectName_;
};

// A forward reader over one text, line by line or character by character, for the level files.
// A line ends at LF, CR or CR LF.
class FastStringReader {
 public:
  // A null text is an argument error naming "s".
  explicit FastStringReader(const std::string* s);

  // The next character, or -1 at the end.
  int Peek() const;
  int Read();
  // Copies up to count characters into buffer from index; how many were copied.
  int Read(std::vector<char>* buffer, int index, int count);
  // The text up to the next line end, which is skipped; none at the end of the text.
  std::optional<std::string> ReadLine();
  std::string ReadToEnd();
  void Close();

  bool closed() const { return !source_; }

 private:
  void checkOpen() const;
  int left() const { return sourceLength_ - nextChar_; }

  std::optional<std::string> source_;
  int nextChar_ = 0;
  int sourceLength_ = 0;
};
