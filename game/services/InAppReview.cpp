/*
 * Both steps call back before they return; a launch without review information leaves the system
 * links alone and reports error 1.
 */
#include "game/services/InAppReview.h"

#include "engine/platform/SystemLinks.h"

namespace qm {

void InAppReview::RequestReviewFlow(std::function<void(int, std::shared_ptr<ReviewInfo>)> done) {
  if (done) done(0, std::make_shared<ReviewInfo>());
}

void InAppReview::LaunchReviewFlow(std::shared_ptr<ReviewInfo> info, std::function<void(int)> done) {
  const int error = info ? 0 : 1;
  if (info && links_) links_->LaunchReview();
  if (done) done(error);
}

}  // namespace qm
