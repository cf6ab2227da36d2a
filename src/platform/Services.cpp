#include "platform/Services.h"

#include "platform/WebDownload.h"

namespace sf {

void Services::deliverBetweenFrames() {
  if (webDownload_) webDownload_->deliver();
}

}  // namespace sf
