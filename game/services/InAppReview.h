#pragma once
// The platform's in-app review flow: request the flow, then launch it with the
// information obtained; each step reports an error code (0: none). The desktop
// stand-in always obtains the flow and records each launch with the system
// links (the driver's dump lists it as "review").
#include <functional>
#include <memory>

namespace eng {
class SystemLinks;
}

namespace qm {

struct ReviewInfo {};

class InAppReview {
 public:
  explicit InAppReview(eng::SystemLinks* links) : links_(links) {}
  virtual ~InAppReview() = default;
  virtual void RequestReviewFlow(std::function<void(int error, std::shared_ptr<ReviewInfo> info)> done);
  virtual void LaunchReviewFlow(std::shared_ptr<ReviewInfo> info, std::function<void(int error)> done);

 private:
  eng::SystemLinks* links_;
};

}  // namespace qm
