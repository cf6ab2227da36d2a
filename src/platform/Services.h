#pragma once

namespace sf {

class AdNetwork;
class Analytics;
class WebDownload;
class GameServices;
class ScreenCapture;
class Toaster;

// The outside services the app plugged in for this run. Game code asks here and treats a
// missing service as one that is unavailable: no ads load, no events are sent, nobody signs in.
class Services {
 public:
  static AdNetwork* adNetwork() { return adNetwork_; }
  static void setAdNetwork(AdNetwork* network) { adNetwork_ = network; }
  static Analytics* analytics() { return analytics_; }
  static void setAnalytics(Analytics* analytics) { analytics_ = analytics; }
  static WebDownload* webDownload() { return webDownload_; }
  static void setWebDownload(WebDownload* download) { webDownload_ = download; }
  // Hands the answers that arrived since the last frame to their receivers (the engine calls
  // it at the start of every frame).
  static void deliverBetweenFrames();
  static GameServices* gameServices() { return gameServices_; }
  static void setGameServices(GameServices* services) { gameServices_ = services; }
  static Toaster* toaster() { return toaster_; }
  static void setToaster(Toaster* toaster) { toaster_ = toaster; }
  static ScreenCapture* screenCapture() { return screenCapture_; }
  static void setScreenCapture(ScreenCapture* capture) { screenCapture_ = capture; }

 private:
  static inline AdNetwork* adNetwork_ = nullptr;
  static inline Analytics* analytics_ = nullptr;
  static inline WebDownload* webDownload_ = nullptr;
  static inline GameServices* gameServices_ = nullptr;
  static inline Toaster* toaster_ = nullptr;
  static inline ScreenCapture* screenCapture_ = nullptr;
};

}  // namespace sf
