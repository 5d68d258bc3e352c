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

// What every tracked field does: holds the value, reads like it, and tells its
// owner about every write that changes it. `Self` is the field's own type.
template <class T, class Self>
class TrackedBase {
 public:
  Self& operator=(T v) {
    if (!SameBits(v, v_)) {
      v_ = v;
      owner_->Changed();
    }
    return static_cast<Self&>(*this);
  }
  operator T() const { return v_; }  // NOLINT: reads like a T
  T get() const { return v_; }

 protected:
  TrackedBase(TrackOwner& owner, T v) : v_(v), owner_(&owner) {}
  TrackedBase(const TrackedBase&) = delete;
  TrackedBase& operator=(const TrackedBase&) = delete;
  T v_;

 private:
  TrackOwner* owner_;
};

// A tracked vector: arithmetic reads and compound writes of the whole value.
template <class V, class Self>
class TrackedVectorBase : public TrackedBase<V, Self> {
 public:
  using TrackedBase<V, Self>::operator=;
  Self& operator+=(V d) { return *this = this->v_ + d; }
  Self& operator-=(V d) { return *this = this->v_ - d; }
  V operator+(V o) const { return this->v_ + o; }
  V operator-(V o) const { return this->v_ - o; }
  V operator*(float s) const { return this->v_ * s; }
  bool operator==(V o) const { return this->v_ == o; }
  float Length() const { return this->v_.Length(); }

 protected:
  using TrackedBase<V, Self>::TrackedBase;
};
}  // namespace detail

// A tracked value of a small plain type (a float, a bool). A copy is a value of
// its own: it counts for no owner.
template <class T>
class Tracked : public detail::TrackedBase<T, Tracked<T>> {
  using Base = detail::TrackedBase<T, Tracked<T>>;

 public:
  Tracked(TrackOwner& owner, T v) : Base(owner, v) {}
  Tracked(const Tracked& o) : Base(TrackOwner::Detached(), o.v_) {}
  using Base::operator=;
  Tracked& operator=(const Tracked& o) { return *this = o.v_; }
};

class TrackedVector2 : public detail::TrackedVectorBase<Vector2, TrackedVector2> {
  using Base = detail::TrackedVectorBase<Vector2, TrackedVector2>;

 public:
  const float& x = v_.x;
  const float& y = v_.y;

  TrackedVector2(TrackOwner& owner, Vector2 v) : Base(owner, v) {}
  TrackedVector2(const TrackedVector2& o) : Base(TrackOwner::Detached(), o.v_) {}
  using Base::operator=;
  TrackedVector2& operator=(const TrackedVector2& o) { return *this = o.v_; }
  void SetX(float x_) { *this = Vector2{x_, v_.y}; }
  void SetY(float y_) { *this = Vector2{v_.x, y_}; }
};

class TrackedVector3 : public detail::TrackedVectorBase<Vector3, TrackedVector3> {
  using Base = detail::TrackedVectorBase<Vector3, TrackedVector3>;

 public:
  const float& x = v_.x;
  const float& y = v_.y;
  const float& z = v_.z;

  TrackedVector3(TrackOwner& owner, Vector3 v) : Base(owner, v) {}
  TrackedVector3(const TrackedVector3& o) : Base(TrackOwner::Detached(), o.v_) {}
  using Base::operator=;
  TrackedVector3& operator=(const TrackedVector3& o) { return *this = o.v_; }
  void SetX(float x_) { *this = Vector3{x_, v_.y, v_.z}; }
  void SetY(float y_) { *this = Vector3{v_.x, y_, v_.z}; }
  void SetZ(float z_) { *this = Vector3{v_.x, v_.y, z_}; }
};

}  // namespace eng
