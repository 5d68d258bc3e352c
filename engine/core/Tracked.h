#pragma once
// Fields that read like plain values but count their changes: every write that
// changes a tracked field moves its owner's version, and, for an owner whose
// fields feed rectangle layout, the process-wide LayoutWrites(). Rectangles
// remember their answer until one of those numbers moves, without comparing
// what they were worked out from.
//
// A tracked vector's x, y (and z) are read-only views: a write goes through the
// whole value (`v = {...}`) or SetX/SetY/SetZ, so no write can slip past.
#include <cstdint>
#include <cstring>

#include "engine/core/Math.h"

namespace eng {

// Counts the changes of the tracked fields of one object.
class TrackOwner {
 public:
  explicit TrackOwner(bool feedsLayout = true) : feedsLayout_(feedsLayout) {}
  TrackOwner(const TrackOwner&) = delete;
  TrackOwner& operator=(const TrackOwner&) = delete;

  void Changed() {
    ++version_;
    if (feedsLayout_) ++layoutWrites_;
  }
  // Moves with every change of one of this owner's fields.
  uint64_t Version() const { return version_; }
  // From now on changes also move LayoutWrites() (a rectangle reads these fields).
  void FeedLayout() { feedsLayout_ = true; }
  bool FeedsLayout() const { return feedsLayout_; }

  // Moves with every change of a field that feeds rectangle layout, in any owner.
  static uint64_t LayoutWrites() { return layoutWrites_; }
  // Counts for copies of tracked fields (a value taken out: its changes matter to no one).
  static TrackOwner& Detached() {
    static TrackOwner none(false);
    return none;
  }
  // For what changes rectangles without a tracked field (the screen, the UI tree).
  static void LayoutChanged() { ++layoutWrites_; }

 private:
  uint64_t version_ = 1;
  bool feedsLayout_;
  static inline uint64_t layoutWrites_ = 1;
};

namespace detail {
// A write counts when any bit changes (a -0 for a 0 too; a NaN written again too).
template <class T>
inline bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace detail

// A tracked value of a small plain type (a float, a bool).
template <class T>
class Tracked {
 public:
  Tracked(TrackOwner& owner, T v) : v_(v), owner_(&owner) {}
  // A copy is a value of its own: it counts for no owner.
  Tracked(const Tracked& o) : v_(o.v_), owner_(&TrackOwner::Detached()) {}
  Tracked& operator=(const Tracked& o) { return *this = o.v_; }
  Tracked& operator=(T v) {
    if (!detail::SameBits(v, v_)) {
      v_ = v;
      owner_->Changed();
    }
    return *this;
  }
  operator T() const { return v_; }  // NOLINT: reads like a T
  T get() const { return v_; }

 private:
  T v_;
  TrackOwner* owner_;
};

class TrackedVector2 {
 public:
  const float& x;
  const float& y;

  TrackedVector2(TrackOwner& owner, Vector2 v) : x(v_.x), y(v_.y), v_(v), owner_(&owner) {}
  // A copy is a value of its own: it counts for no owner.
  TrackedVector2(const TrackedVector2& o) : TrackedVector2(TrackOwner::Detached(), o.v_) {}
  TrackedVector2& operator=(const TrackedVector2& o) { return *this = o.v_; }
  TrackedVector2& operator=(Vector2 v) {
    if (!detail::SameBits(v, v_)) {
      v_ = v;
      owner_->Changed();
    }
    return *this;
  }
  TrackedVector2& operator+=(Vector2 d) { return *this = v_ + d; }
  TrackedVector2& operator-=(Vector2 d) { return *this = v_ - d; }
  void SetX(float x_) { *this = Vector2{x_, v_.y}; }
  void SetY(float y_) { *this = Vector2{v_.x, y_}; }

  operator Vector2() const { return v_; }  // NOLINT: reads like a Vector2
  Vector2 get() const { return v_; }
  Vector2 operator+(Vector2 o) const { return v_ + o; }
  Vector2 operator-(Vector2 o) const { return v_ - o; }
  Vector2 operator*(float s) const { return v_ * s; }
  bool operator==(Vector2 o) const { return v_ == o; }
  float Length() const { return v_.Length(); }

 private:
  Vector2 v_;
  TrackOwner* owner_;
};

class TrackedVector3 {
 public:
  const float& x;
  const float& y;
  const float& z;

  TrackedVector3(TrackOwner& owner, Vector3 v) : x(v_.x), y(v_.y), z(v_.z), v_(v), owner_(&owner) {}
  // A copy is a value of its own: it counts for no owner.
  TrackedVector3(const TrackedVector3& o) : TrackedVector3(TrackOwner::Detached(), o.v_) {}
  TrackedVector3& operator=(const TrackedVector3& o) { return *this = o.v_; }
  TrackedVector3& operator=(Vector3 v) {
    if (!detail::SameBits(v, v_)) {
      v_ = v;
      owner_->Changed();
    }
    return *this;
  }
  TrackedVector3& operator+=(Vector3 d) { return *this = v_ + d; }
  TrackedVector3& operator-=(Vector3 d) { return *this = v_ - d; }
  void SetX(float x_) { *this = Vector3{x_, v_.y, v_.z}; }
  void SetY(float y_) { *this = Vector3{v_.x, y_, v_.z}; }
  void SetZ(float z_) { *this = Vector3{v_.x, v_.y, z_}; }

  operator Vector3() const { return v_; }  // NOLINT: reads like a Vector3
  Vector3 get() const { return v_; }
  Vector3 operator+(Vector3 o) const { return v_ + o; }
  Vector3 operator-(Vector3 o) const { return v_ - o; }
  Vector3 operator*(float s) const { return v_ * s; }
  bool operator==(Vector3 o) const { return v_ == o; }
  float Length() const { return v_.Length(); }

 private:
  Vector3 v_;
  TrackOwner* owner_;
};

}  // namespace eng
