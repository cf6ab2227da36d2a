#include "platform/net/CurlWebDownload.h"

#include <curl/curl.h>

#include <memory>

namespace sf {

namespace {

struct Transfer {
  std::string body;
  std::size_t cap = 0;
  bool overCap = false;
  const bool* stopping = nullptr;
  std::mutex* lock = nullptr;
};

std::size_t onData(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  if (transfer->body.size() + n > transfer->cap) {
    transfer->overCap = true;
    return 0;  // curl ends the transfer with a write error
  }
  transfer->body.append(data, n);
  return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<Transfer*>(user);
  std::lock_guard<std::mutex> guard(*transfer->lock);
  return *transfer->stopping ? 1 : 0;
}

void initCurlOnce() {
  static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)done;
}

using Easy = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

}  // namespace

CurlWebDownload::CurlWebDownload(Settings settings) : settings_(settings) {
  initCurlOnce();
  worker_ = std::thread([this] { work(); });
}

CurlWebDownload::~CurlWebDownload() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  worker_.join();
}

void CurlWebDownload::get(const std::string& url, Kind kind, Done done) {
  if (!isFetchable(url)) {
    finish(std::move(done), Result{false, "", "refused to fetch an address that is not http or https"});
    return;
  }
  {
    std::lock_guard<std::mutex> guard(lock_);
    jobs_.push_back(Job{url, kind, std::move(done)});
  }
  wake_.notify_one();
}

void CurlWebDownload::finish(Done done, Result result) {
  std::lock_guard<std::mutex> guard(lock_);
  answers_.push_back(Answer{std::move(done), std::move(result)});
}

void CurlWebDownload::deliver() {
  std::deque<Answer> ready;
  {
    std::lock_guard<std::mutex> guard(lock_);
    ready.swap(answers_);
  }
  for (Answer& answer : ready) {
    if (answer.done) answer.done(std::move(answer.result));
  }
}

void CurlWebDownload::work() {
  while (true) {
    Job job;
    {
      std::unique_lock<std::mutex> guard(lock_);
      wake_.wait(guard, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    Result result = fetch(job);
    std::lock_guard<std::mutex> guard(lock_);
    if (stopping_) return;
    answers_.push_back(Answer{std::move(job.done), std::move(result)});
  }
}

WebDownload::Result CurlWebDownload::fetch(const Job& job) {
  Easy easy(curl_easy_init(), &curl_easy_cleanup);
  if (!easy) return {false, "", "the download could not be set up"};
  Transfer transfer;
  transfer.cap = capOf(job.kind);
  transfer.stopping = &stopping_;
  transfer.lock = &lock_;
  CURL* h = easy.get();
  curl_easy_setopt(h, CURLOPT_URL, job.url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(settings_.maxRedirects));
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(settings_.timeout.count()));
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings_.connectTimeout.count()));
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.cap));
  curl_easy_setopt(h, CURLOPT_USERAGENT, "stackfall");
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &onData);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &onProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
  const CURLcode code = curl_easy_perform(h);
  if (transfer.overCap || code == CURLE_FILESIZE_EXCEEDED)
    return {false, "", "the answer is longer than " + std::to_string(transfer.cap) + " bytes"};
  if (code != CURLE_OK) return {false, "", curl_easy_strerror(code)};
  return {true, std::move(transfer.body), ""};
}

}  // namespace sf
