// Movies with buttons for the mouse tests: a button whose hit area is a
// filled square, children for its looks, and an action list; a window of
// 110 x 80 pixels shows the default 11000 x 8000 frame at 100 movie units
// a pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "player/engine/display_list.h"
#include "player/engine/display_object.h"
#include "player/host/tests/player_fixture.h"
#include "player/render/tests/shape_fixture.h"

namespace lmr::test {

constexpr int32_t WindowWidth = 110;
constexpr int32_t WindowHeight = 80;

struct Child {
  uint8_t states;
  uint16_t id;
  uint16_t depth;
  Matrix matrix;
};

inline Bytes buttonWith(uint16_t id, const std::vector<Child>& children, const std::vector<enc::Action>& actions) {
  enc::ButtonBody body;
  for (const Child& c : children) {
    enc::ButtonRecord r;
    r.states = c.states;
    r.id = c.id;
    r.depth = c.depth;
    r.matrix.m = c.matrix;
    body.records.push_back(r);
  }
  body.actions = actions;
  return tag(TagButton, enc::buttonBody(id, body));
}

// A filled square of `side` movie units at (x, y).
inline Bytes squareShape(uint16_t id, int32_t x, int32_t y, int32_t side) {
  enc::ShapeBody body;
  body.fills.push_back(SolidStyle(0x20, 0x60, 0xA0));
  AddSquare(body, x, y, side, 1);
  return ShapeTag(id, Rect{x, x + side, y, y + side}, body);
}

// Ids of the standard button's parts.
constexpr uint16_t HitShape = 21;
constexpr uint16_t IdleLook = 22;
constexpr uint16_t ActiveLook = 23;  // hovered and pressed
constexpr uint16_t EveryLook = 24;   // shown in every state
constexpr uint16_t TheButton = 10;

// The shapes of the standard button, its hit area the square of pixels
// 10 to 30 on both axes.
inline Bytes buttonShapes() {
  return join({squareShape(HitShape, 1000, 1000, 2000), squareShape(IdleLook, 1000, 1000, 2000),
               squareShape(ActiveLook, 1000, 1000, 2000), squareShape(EveryLook, 1200, 1200, 500)});
}

inline Bytes standardButton(uint16_t id, const std::vector<enc::Action>& actions) {
  return buttonWith(id,
                    {{BtnIdle, IdleLook, 1, Matrix{}},
                     {BtnHover | BtnPressed, ActiveLook, 1, Matrix{}},
                     {BtnIdle | BtnHover | BtnPressed, EveryLook, 2, Matrix{}},
                     {BtnHitArea, HitShape, 0, Matrix{}}},
                    actions);
}

constexpr Point Inside{20, 20};
constexpr Point Outside{60, 60};

// A movie of `frames` frames (marked when `marks`) whose frame 0 places the
// standard button at `depth` with these actions.
inline Bytes buttonMovie(const std::vector<enc::Action>& actions, uint16_t depth = 5, int frames = 3,
                         bool marks = false) {
  std::vector<Bytes> extras;
  extras.push_back(join({buttonShapes(), standardButton(TheButton, actions), placeTag(TheButton, depth)}));
  for (int k = 0; k < frames && marks; ++k) {
    extras.resize(static_cast<size_t>(k) + 1);
    extras[static_cast<size_t>(k)] = join({extras[static_cast<size_t>(k)], markTag(k)});
  }
  return framesMovie(frames, extras);
}

struct ButtonPlayer : LoadedPlayer {
  explicit ButtonPlayer(const Bytes& movie) : LoadedPlayer(movie, SIZE_MAX, WindowWidth, WindowHeight) {
    platform.copies.clear();
  }

  DisplayList& list() { return player.stage.list; }
  DisplayObject* object(uint16_t id, uint16_t depth) { return list().findObject(objectKey(id, depth)); }
  DisplayObject* button(uint16_t depth = 5) { return object(TheButton, depth); }
  uint16_t buttonState(uint16_t depth = 5) {
    DisplayObject* b = button(depth);
    return b != nullptr ? b->buttonState : 0;
  }
};

}  // namespace lmr::test
