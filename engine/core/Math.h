/*
 * Plain value types with exact, member-by-member comparison, passed by value and changed without
 * side effects.
 */
#pragma once
// Small value types shared by the engine and the game: 2-D/3-D vectors, integer
// cell positions, colours and rectangles.
#include <cmath>
#include <cstdint>

namespace eng {

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  // Floats are compared exactly, so two results that differ only by rounding are unequal, and a
  // NaN is unequal even to itself.
  constexpr bool operator==(const Vector2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr bool operator==(const Vector3&) const = default;
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  // `t` is not clamped: from 0 to 10, 0.25 gives 2.5 and 1.5 runs on to 15.
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
};

struct Vector2Int {
  int32_t x = 0, y = 0;
  constexpr bool operator==(const Vector2Int&) const = default;
};

struct Vector3Int {
  int32_t x = 0, y = 0, z = 0;
  constexpr Vector3Int() = default;
  constexpr Vector3Int(int32_t x_, int32_t y_, int32_t z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr bool operator==(const Vector3Int&) const = default;
  // Orders by x, then y, then z, so (1,9,0) comes before (2,0,0). It agrees with ==, which lets
  // cells serve as keys in ordered containers.
  constexpr bool operator<(const Vector3Int& o) const {
    return x != o.x ? x < o.x : (y != o.y ? y < o.y : z < o.z);
  }
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  static Color Lerp(Color p, Color q, float t) {
    // Alpha is blended like the other channels, and `t` is not clamped here either.
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
  }
};

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  // The left and top-or-bottom edge at x, y is inside, the far edges are not: with x = 0 and w =
  // 10, 0 is in and 10 is out. Neighbouring rectangles therefore never share a point, and one with
  // zero width or height contains nothing.
  constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace eng
