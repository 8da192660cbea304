#pragma once

namespace ui {

// A colour as the platform gives it: red, green, blue and alpha from 0 to 1.
struct Color {
  float r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Color&) const = default;

  static constexpr Color rgb(float red, float green, float blue, float alpha = 1) { return {red, green, blue, alpha}; }
  // A grey: white level w, alpha ("white 0.8 alpha 1").
  static constexpr Color white(float w, float alpha = 1) { return {w, w, w, alpha}; }
  Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
  bool isClear() const { return a <= 0; }

  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color black() { return white(0); }
  static constexpr Color darkGray() { return white(1.0f / 3); }
  static constexpr Color gray() { return white(0.5f); }
  static constexpr Color lightGray() { return white(2.0f / 3); }
  static constexpr Color whiteColor() { return white(1); }
  static constexpr Color red() { return rgb(1, 0, 0); }
  static constexpr Color green() { return rgb(0, 1, 0); }
  static constexpr Color blue() { return rgb(0, 0, 1); }
  static constexpr Color orange() { return rgb(1, 0.5f, 0); }
  // The platform's default tint of buttons and bar items.
  static constexpr Color systemBlue() { return rgb(0, 0.478f, 1); }
};

}  // namespace ui
