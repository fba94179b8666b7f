/*
 * Exercises the display list's object pool and its redraw bookkeeping, and the button code that
 * places state children into the same list. Tests on a bare List call placeObject, removeObject,
 * findObject, clearAll, applyView, setBackground and setOffscreen directly, then read changedArea,
 * changedPixels and object fields. Tests on a Stage decode small movies built with the test
 * encoders and drive them through seekFrame and setButtonState. Object order is checked through
 * the next chain, which runs newest first; childKeys prints that chain as id@depth.
 */
#include "player/engine/display_list.h"

#include <gtest/gtest.h>

#include <string>

#include "player/engine/buttons.h"
#include "player/engine/chunk_memory.h"
#include "player/engine/geometry.h"
#include "player/engine/tests/movie_fixture.h"
#include "player/render/drawing_records.h"
#include "player/render/offscreen.h"
#include "player/render/tests/shape_fixture.h"

namespace lmr {
namespace {

using test::join;
using test::Stage;
using test::translation;

// Sets chunk-request failure with setChunkFailAfter(n) for the guard's lifetime and resets it with
// -1 on destruction, so an early return from a failed assertion still restores it.
struct ChunkFailGuard {
  explicit ChunkFailGuard(long n) { setChunkFailAfter(n); }
  ~ChunkFailGuard() { setChunkFailAfter(-1); }
};

// Only id, kind and bounds are set and the rest is zeroed; that is all that placement and the
// bounds checks below read.
CharacterRecord shapeRecord(uint16_t id, const Rect& bounds) {
  CharacterRecord r{};
  r.id = id;
  r.kind = KindShape;
  r.bounds = bounds;
  return r;
}

// count walks next from firstObject, so objects sharing a key each count.
struct List {
  DisplayList list;
  List() { list.initDisplayList(); }
  int count() const {
    int n = 0;
    for (const DisplayObject* o = list.firstObject; o; o = o->next) ++n;
    return n;
  }
};

// Rect fields run xmin, xmax, ymin, ymax: the placed test below moves this box by (10, 20) to {10,
// 110, 20, 70}.
const Rect kBox{0, 100, 0, 50};

// Both places at one key survive. Lookup and removal by key take the newest, which heads the
// chain, and leave the older one first.
TEST(DisplayList, SameKeyTwiceGivesTwoObjectsAndOneRemoveTakesTheNewer) {
  List l;
  CharacterRecord c = shapeRecord(3, kBox);
  DisplayObject* older = l.list.placeObject(&c, objectKey(3, 1), Matrix{});
  DisplayObject* newer = l.list.placeObject(&c, objectKey(3, 1), translation(10, 0));
  ASSERT_NE(older, nullptr);
  ASSERT_NE(newer, nullptr);
  EXPECT_EQ(l.count(), 2);
  EXPECT_EQ(l.list.findObject(objectKey(3, 1)), newer);
  l.list.removeObject(objectKey(3, 1));
  EXPECT_EQ(l.count(), 1);
  EXPECT_EQ(l.list.firstObject, older);
  // Ids and depths are both part of the key.
  l.list.removeObject(objectKey(3, 2));
  l.list.removeObject(objectKey(4, 1));
  // Neither key equals 3@1, so the remaining object stays.
  EXPECT_EQ(l.count(), 1);
}

// The second argument receives the object just before the match in the chain, or null when the
// match is first. It is overwritten on each call; presetting it to a shows that.
TEST(DisplayList, FindObjectGivesThePreviousObject) {
  List l;
  CharacterRecord c = shapeRecord(3, kBox);
  DisplayObject* a = l.list.placeObject(&c, 1, Matrix{});
  DisplayObject* b = l.list.placeObject(&c, 2, Matrix{});
  DisplayObject* before = a;
  EXPECT_EQ(l.list.findObject(2, &before), b);
  EXPECT_EQ(before, nullptr);
  EXPECT_EQ(l.list.findObject(1, &before), a);
  EXPECT_EQ(before, b);
  // A miss returns null.
  EXPECT_EQ(l.list.findObject(9, &before), nullptr);
}

// Placing adds the object's device bounds to changedArea at once. Removing adds them only when
// drawn is set. So the area after removal equals the placed bounds in both cases: kept from the
// place in one, added by the remove after clearing in the other.
TEST(DisplayList, ChangedAreaFromPlacingAndRemoving) {
  struct Case {
    const char* name;
    bool renderedBetween;
    Rect changedAfterRemove;
  };
  const Rect placed{10, 110, 20, 70};  // kBox moved by (10, 20)
  const Case cases[] = {
      // Never rendered: the place already added the bounds, the remove adds nothing.
      {"removed before any render", false, placed},
      // Rendered: the remove must redraw where it was.
      {"removed after a render", true, placed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    List l;
    CharacterRecord shape = shapeRecord(3, kBox);
    DisplayObject* o = l.list.placeObject(&shape, objectKey(3, 1), translation(10, 20));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->deviceBounds, placed);
    EXPECT_EQ(l.list.changedArea, placed);
    if (c.renderedBetween) {
      // drawn set and changedArea emptied is the state a render leaves behind.
      o->drawn = 1;
      rectSetEmpty(l.list.changedArea);
    }
    l.list.removeObject(objectKey(3, 1));
    EXPECT_EQ(l.list.changedArea, c.changedAfterRemove);
  }
}

TEST(DisplayList, ChangedPixels) {
  struct Case {
    Rect area;
    bool antialias;
    Rect pixels;
  };
  // The cases imply a scale of 4 and a margin of 2. Anti-aliased: -5/4 = -1, minus 2 gives -3; 7/4
  // = 1, plus 2 gives 3; 0 → -2 and 3/4 = 0 → 2. Plain adds the margin directly: -7, 9, -2, 5. For
  // 400..803 by 4..8: 100-2 = 98, 200+2 = 202, 1-2 = -1, 2+2 = 4. An empty area stays empty in
  // both modes.
  const Case cases[] = {
      {Rect{-5, 7, 0, 3}, true, Rect{-3, 3, -2, 2}},  // quarter pixels truncate towards zero
      {Rect{-5, 7, 0, 3}, false, Rect{-7, 9, -2, 5}},
      {Rect{400, 803, 4, 8}, true, Rect{98, 202, -1, 4}},
      {Rect{}, true, Rect{}},
      {Rect{}, false, Rect{}},
  };
  for (const Case& c : cases) {
    List l;
    l.list.antialias = c.antialias;
    l.list.changedArea = c.area;
    EXPECT_EQ(l.list.changedPixels(), c.pixels) << c.area.xmin << " " << c.antialias;
  }
}

// Fault "one huge object cancels a redraw": an object whose bounds reach
// the end of the 32-bit range made the margin of the changed area wrap, the
// area became empty, and not even the small object next to it was drawn.
TEST(DisplayList, AHugeObjectKeepsTheChangedAreaWhole) {
  // Anti-aliased mode divides by the scale before adding the margin, so the huge edge stays far
  // from the limit. Plain mode must stop at INT32_MAX instead of growing past it.
  for (const bool antialias : {false, true}) {
    SCOPED_TRACE(antialias ? "anti-aliased" : "plain");
    List l;
    l.list.antialias = antialias;
    CharacterRecord huge = shapeRecord(1, Rect{-5000, INT32_MAX - 1, -5000, INT32_MAX});
    CharacterRecord small = shapeRecord(2, Rect{10, 20, 10, 20});
    ASSERT_NE(l.list.placeObject(&huge, objectKey(1, 1), Matrix{}), nullptr);
    ASSERT_NE(l.list.placeObject(&small, objectKey(2, 2), Matrix{}), nullptr);
    const Rect pixels = l.list.changedPixels();
    ASSERT_FALSE(rectIsEmpty(pixels));
    const int32_t scale = antialias ? AntialiasScale : 1;
    // Pixel coordinates are quarter units when anti-aliased, so the small object's corners are
    // divided by the scale.
    EXPECT_TRUE(rectContains(pixels, Point{10 / scale, 10 / scale}));
    EXPECT_TRUE(rectContains(pixels, Point{20 / scale, 20 / scale}));
    // Plain: INT32_MAX-1 plus the margin would pass INT32_MAX, so xmax is held at INT32_MAX.
    EXPECT_EQ(pixels.xmax, antialias ? (INT32_MAX - 1) / AntialiasScale + ChangedPixelsMargin : INT32_MAX);
  }
}

// setOffscreen invalidates the whole device area. That area is the offscreen's width by height
// when it has bits, and otherwise 2000 by 2000. Anti-aliasing multiplies either by the scale, so
// 100x50 becomes 400x200 and 2000 becomes 8000.
TEST(DisplayList, InvalidateAllCoversTheDeviceArea) {
  struct Case {
    bool offscreen;
    bool withPixels;
    bool antialias;
    Rect area;
  };
  const Case cases[] = {
      {false, false, false, Rect{0, 2000, 0, 2000}}, {false, false, true, Rect{0, 8000, 0, 8000}},
      {true, false, true, Rect{0, 8000, 0, 8000}},  // an offscreen without pixels is not usable
      {true, true, false, Rect{0, 100, 0, 50}},      {true, true, true, Rect{0, 400, 0, 200}},
  };
  // Four bytes only give bits a non-null value; the expected areas come from width and height.
  uint8_t pixels[4] = {};
  for (const Case& c : cases) {
    List l;
    Offscreen target;
    target.width = 100;
    target.height = 50;
    target.bits = c.withPixels ? pixels : nullptr;
    l.list.antialias = c.antialias;
    l.list.setOffscreen(c.offscreen ? &target : nullptr);
    EXPECT_EQ(l.list.changedArea, c.area) << c.offscreen << c.withPixels << c.antialias;
  }
}

// A red square at pixels 10 to 30 of a 110 x 80 view.
test::Bytes redSquareMovie() {
  enc::ShapeBody body;
  body.fills.push_back(test::SolidStyle(255, 0, 0));
  test::AddSquare(body, 1000, 1000, 2000, 1);
  return test::movieOf(join({test::ShapeTag(1, Rect{1000, 3000, 1000, 3000}, body), test::PlaceTag(1, 1),
                             test::frameTag(), test::endTag()}));
}

// Drawing records are prepared for the bitmap they paint into (its format
// and colours), and a hit test prepares the ones it builds for the list's
// last bitmap. A printout's bitmap goes once printed: a hit test after it
// must not read it, and the window's bitmap gets its own colours.
TEST(DisplayList, ABitmapLeftBehindKeepsNoPreparedColours) {
  // With a view change, the hit test rebuilds the drawing records. Without one, the records drawn
  // into the printout are still there for the hit test and the next render. Either way, the final
  // render into the new bitmap must come out red.
  for (const bool viewChanges : {true, false}) {
    test::Stage stage(redSquareMovie());
    ASSERT_EQ(stage.movie.seekFrame(0), ResultOk);
    // The printout is deleted below, so any later read of its bitmap or colours touches freed
    // memory.
    auto* printout = new Offscreen;
    ASSERT_TRUE(createOffscreen(*printout, 1, nullptr, 110, 80, true));
    stage.list.setOffscreen(printout);
    stage.viewWindow(110, 80, false, 0);
    stage.list.render();
    // The list drops the printout before its bitmap is released.
    stage.list.setOffscreen(nullptr);
    releaseBitmap(*printout);
    delete printout;

    DisplayObject& square = *stage.list.firstObject;
    // A new view drops the records; the hit test builds them again.
    if (viewChanges) stage.viewWindow(55, 40, false, 0);
    // At the halved 55 by 40 view the square covers pixels 5 to 15, so (10, 10) hits; at the full
    // view (20, 20) hits.
    EXPECT_EQ(HitTestShape(square, viewChanges ? Point{10, 10} : Point{20, 20}), true);

    ASSERT_TRUE(stage.makeOffscreen(Format32, 110, 80, false));
    stage.viewWindow(110, 80, false, 0);
    stage.list.render();
    // Row 20, pixel 20, four bytes per pixel. Bytes 2, 1, 0 read as red, green and blue must give
    // pure red, meaning the colours were prepared for this bitmap.
    const uint8_t* pixel = OffscreenRow(stage.offscreen, 20) + 4 * 20;
    EXPECT_EQ(uint32_t{pixel[2]} << 16 | uint32_t{pixel[1]} << 8 | pixel[0], 0xFF0000u) << viewChanges;
  }
}

// applyView recomputes device matrices and bounds and invalidates only when the matrix or the flag
// differs from the last call. Identity with false matches the starting state and changes nothing.
TEST(DisplayList, ApplyViewRecomputesOnlyWhenSomethingChanged) {
  List l;
  CharacterRecord shape = shapeRecord(3, kBox);
  DisplayObject* o = l.list.placeObject(&shape, objectKey(3, 1), translation(10, 20));
  ASSERT_NE(o, nullptr);
  rectSetEmpty(l.list.changedArea);

  l.list.applyView(Matrix{}, false);
  EXPECT_TRUE(rectIsEmpty(l.list.changedArea));

  Matrix scale4 = matrixScale(4 * FixedOne, 4 * FixedOne);
  l.list.applyView(scale4, true);
  // With true the whole area is 8000 by 8000; with false below it is 2000 by 2000, the same areas
  // setOffscreen gives with and without antialias.
  EXPECT_EQ(l.list.changedArea, (Rect{0, 8000, 0, 8000}));
  // kBox moved by (10, 20) is {10, 110, 20, 70}; scaled by 4 it becomes {40, 440, 80, 280}.
  EXPECT_EQ(o->deviceBounds, (Rect{40, 440, 80, 280}));
  EXPECT_EQ(o->deviceMatrix, matrixConcat(o->placement, scale4));

  rectSetEmpty(l.list.changedArea);
  l.list.applyView(scale4, true);
  EXPECT_TRUE(rectIsEmpty(l.list.changedArea));
  l.list.applyView(scale4, false);  // the flag alone counts
  EXPECT_EQ(l.list.changedArea, (Rect{0, 2000, 0, 2000}));
}

// The first movie colour sticks until clearAll, which resets it to white and unset. A page colour
// beats or replaces a movie colour and outlives clearAll. A white page colour stores nothing, so a
// later movie colour still applies.
TEST(DisplayList, BackgroundPriorities) {
  const PackedColor red = packColor(255, 0, 0);
  const PackedColor green = packColor(0, 255, 0);
  const PackedColor blue = packColor(0, 0, 255);
  struct Step {
    char op;  // 'p' page colour, 'm' movie colour, 'c' clearAll (rewind)
    PackedColor color;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    PackedColor background;
    int32_t priority;
  };
  const Case cases[] = {
      {"movie colour", {{'m', red}}, red, BackgroundFromMovie},
      {"first movie colour wins", {{'m', red}, {'m', green}}, red, BackgroundFromMovie},
      {"a rewind forgets the movie colour", {{'m', red}, {'c', 0}}, BackgroundWhite, BackgroundUnset},
      {"after a rewind the next movie colour applies",
       {{'m', red}, {'c', 0}, {'m', green}},
       green,
       BackgroundFromMovie},
      {"page colour beats the movie", {{'p', blue}, {'m', red}}, blue, BackgroundFromPage},
      {"page colour replaces a movie colour", {{'m', red}, {'p', blue}}, blue, BackgroundFromPage},
      {"page colour survives rewinds", {{'p', blue}, {'c', 0}, {'m', red}}, blue, BackgroundFromPage},
      {"white page colour stores nothing", {{'p', BackgroundWhite}, {'m', red}}, red, BackgroundFromMovie},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    List l;
    // Steps run in order, so each case's sequence decides which priority wins.
    for (const Step& s : c.steps) {
      if (s.op == 'p') l.list.setBackground(s.color, BackgroundFromPage);
      if (s.op == 'm') l.list.setBackground(s.color, BackgroundFromMovie);
      if (s.op == 'c') l.list.clearAll();
    }
    EXPECT_EQ(l.list.background, c.background);
    EXPECT_EQ(l.list.backgroundPriority, c.priority);
  }
}

// Only a call that changes the shown colour invalidates. White over the white default does
// nothing, a page colour does, and a movie colour under a page colour does nothing.
TEST(DisplayList, IneffectiveBackgroundsInvalidateNothing) {
  List l;
  l.list.setBackground(BackgroundWhite, BackgroundFromPage);
  EXPECT_TRUE(rectIsEmpty(l.list.changedArea));
  l.list.setBackground(packColor(1, 1, 1), BackgroundFromPage);
  EXPECT_FALSE(rectIsEmpty(l.list.changedArea));
  rectSetEmpty(l.list.changedArea);
  l.list.setBackground(packColor(2, 2, 2), BackgroundFromMovie);
  EXPECT_TRUE(rectIsEmpty(l.list.changedArea));
}

// clearAll removes every object and adds the bounds of all of them to changedArea, drawn or not.
// It drops the trackedButton pointer but keeps trackedKey and trackedState, so the button can be
// found again once the movie rebuilds.
TEST(DisplayList, ClearAllJoinsEveryObjectAndKeepsTrackingByKey) {
  List l;
  CharacterRecord shape = shapeRecord(3, kBox);
  l.list.placeObject(&shape, objectKey(3, 1), translation(-50, 0));
  DisplayObject* drawn = l.list.placeObject(&shape, objectKey(3, 2), translation(1000, 1000));
  drawn->drawn = 1;
  l.list.trackedKey = objectKey(9, 9);
  l.list.trackedState = BtnHover;
  l.list.setBackground(packColor(255, 0, 0), BackgroundFromPage);  // survives, so no invalidation
  rectSetEmpty(l.list.changedArea);
  l.list.clearAll();
  EXPECT_EQ(l.count(), 0);
  // Union of {-50, 50, 0, 50} and {1000, 1100, 1000, 1050}.
  EXPECT_EQ(l.list.changedArea, (Rect{-50, 1100, 0, 1050}));
  EXPECT_EQ(l.list.trackedButton, nullptr);
  EXPECT_EQ(l.list.trackedKey, objectKey(9, 9));
  EXPECT_EQ(l.list.trackedState, BtnHover);
}

// Every object whose character has id 3 goes, wherever it sits in the chain; the one of id 4
// stays.
TEST(DisplayList, RemoveObjectsOfCharacter) {
  List l;
  CharacterRecord a = shapeRecord(3, kBox);
  CharacterRecord b = shapeRecord(4, kBox);
  l.list.placeObject(&a, objectKey(3, 1), Matrix{});
  l.list.placeObject(&b, objectKey(4, 1), Matrix{});
  l.list.placeObject(&a, objectKey(3, 2), Matrix{});
  l.list.removeObjectsOfCharacter(3);
  ASSERT_EQ(l.count(), 1);
  EXPECT_EQ(l.list.firstObject->character, &b);
}

// With chunk requests failing, placeObject returns null and leaves neither an object nor an
// invalidated area. Removing the never-placed key does nothing, and placing succeeds once the
// guard has reset.
TEST(DisplayList, PlaceWithoutMemoryIsDropped) {
  List l;
  CharacterRecord shape = shapeRecord(3, kBox);
  {
    // With 0, the very first chunk request fails.
    ChunkFailGuard failing(0);
    EXPECT_EQ(l.list.placeObject(&shape, objectKey(3, 1), Matrix{}), nullptr);
  }
  EXPECT_EQ(l.count(), 0);
  EXPECT_TRUE(rectIsEmpty(l.list.changedArea));
  l.list.removeObject(objectKey(3, 1));
  EXPECT_NE(l.list.placeObject(&shape, objectKey(3, 1), Matrix{}), nullptr);
}

// destroyDisplayList empties the chain; initDisplayList afterwards makes the list usable again and
// sets initialized.
TEST(DisplayList, DestroyThenInitAgain) {
  DisplayList list;
  list.initDisplayList();
  CharacterRecord shape = shapeRecord(3, kBox);
  list.placeObject(&shape, 1, Matrix{});
  list.destroyDisplayList();
  EXPECT_EQ(list.firstObject, nullptr);
  list.initDisplayList();
  EXPECT_NE(list.placeObject(&shape, 1, Matrix{}), nullptr);
  EXPECT_TRUE(list.initialized);
}

// Button 3 shows child A (id 1) when idle, B (id 2) when hovered or
// pressed, C (id 4) always; A is also its hit area.
test::Bytes buttonMovie() {
  // Each record is states, character id, depth and matrix. A child's depth is the button's depth
  // plus the record's, so at depth 10 the children land at 11, 12 and 13. The hit-area record
  // places nothing, and id 77 has no definition.
  const Rect small{0, 10, 0, 10};
  return test::movieOf(join({test::shapeTag(1, small), test::shapeTag(2, small), test::shapeTag(4, small),
                             test::buttonTag(3, {{BtnIdle, 1, 1, translation(5, 0)},
                                                 {BtnHover | BtnPressed, 2, 2, {}},
                                                 {BtnIdle | BtnHover | BtnPressed, 4, 3, {}},
                                                 {BtnHitArea, 1, 4, {}},
                                                 {BtnIdle, 77, 5, {}}}),  // undefined: skipped
                             test::placeTag(3, 10, translation(100, 0)), test::frameTag(), test::endTag()}));
}

// Chain order, newest first, each entry followed by a space.
std::string childKeys(const DisplayList& list) {
  std::string s;
  for (const DisplayObject* o = list.firstObject; o; o = o->next) {
    s += std::to_string(keyId(o->key)) + "@" + std::to_string(keyDepth(o->key)) + " ";
  }
  return s;
}

TEST(Buttons, StatesPlaceAndRemoveTheirChildren) {
  Stage stage(buttonMovie());
  ASSERT_EQ(stage.movie.seekFrame(0), ResultOk);
  DisplayObject* button = stage.list.findObject(objectKey(3, 10));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->buttonState, BtnIdle);
  EXPECT_TRUE(rectIsEmpty(button->deviceBounds));
  // The button was placed first, then its idle children in record order: A at 11 and C at 13. The
  // hit area and id 77 are absent.
  EXPECT_EQ(childKeys(stage.list), "4@13 1@11 3@10 ");
  // The child's matrix is the record's, then the button's placement.
  EXPECT_EQ(stage.list.findObject(objectKey(1, 11))->placement, translation(105, 0));
  // Kept to check that C is the same object after the state changes.
  DisplayObject* always = stage.list.findObject(objectKey(4, 13));

  setButtonState(stage.list, *button, BtnHover);
  // Hover removes A and places B. C stays because it shows in both states; B, being newest, heads
  // the chain.
  EXPECT_EQ(childKeys(stage.list), "2@12 4@13 3@10 ");
  DisplayObject* hovered = stage.list.findObject(objectKey(2, 12));

  setButtonState(stage.list, *button, BtnPressed);  // B stays placed: no remove and place
  EXPECT_EQ(stage.list.findObject(objectKey(2, 12)), hovered);
  EXPECT_EQ(childKeys(stage.list), "2@12 4@13 3@10 ");

  setButtonState(stage.list, *button, BtnIdle);
  // Back to idle, B goes and A returns at the head, while C is still the original object.
  EXPECT_EQ(childKeys(stage.list), "1@11 4@13 3@10 ");
  EXPECT_EQ(stage.list.findObject(objectKey(4, 13)), always);

  // Removing the button takes its children with it.
  stage.list.removeObject(objectKey(3, 10));
  EXPECT_EQ(stage.objectCount(), 0);
}

TEST(Buttons, ChildDepthsWrapAtSixteenBits) {
  const Rect small{0, 10, 0, 10};
  Stage stage(test::movieOf(join({test::shapeTag(1, small), test::buttonTag(3, {{BtnIdle, 1, 0xFFFF, {}}}),
                                  test::placeTag(3, 2), test::frameTag()})));
  ASSERT_EQ(stage.movie.seekFrame(0), ResultOk);
  // Record depth 0xFFFF plus button depth 2 is 0x10001, which objectKey masks to depth 1.
  EXPECT_NE(stage.list.findObject(objectKey(1, 1)), nullptr);
}

TEST(Buttons, TrackedKeyGetsItsStateBackAfterARewind) {
  Stage stage(buttonMovie());
  ASSERT_EQ(stage.movie.seekFrame(0), ResultOk);
  // The tracked pointer, key and state are set by hand as a hover would leave them.
  stage.list.trackedButton = stage.list.findObject(objectKey(3, 10));
  stage.list.trackedKey = objectKey(3, 10);
  stage.list.trackedState = BtnHover;
  setButtonState(stage.list, *stage.list.trackedButton, BtnHover);

  // Seeking to -1 clears the list and with it trackedButton.
  stage.movie.seekFrame(-1);
  EXPECT_EQ(stage.list.trackedButton, nullptr);
  ASSERT_EQ(stage.movie.seekFrame(0), ResultOk);
  DisplayObject* rebuilt = stage.list.findObject(objectKey(3, 10));
  ASSERT_NE(rebuilt, nullptr);
  // Rebuilding frame 0 finds the button again by trackedKey and gives it trackedState. So the
  // hover child 2@12 is placed instead of the idle child 1@11.
  EXPECT_EQ(stage.list.trackedButton, rebuilt);
  EXPECT_EQ(rebuilt->buttonState, BtnHover);
  EXPECT_NE(stage.list.findObject(objectKey(2, 12)), nullptr);
  EXPECT_EQ(stage.list.findObject(objectKey(1, 11)), nullptr);
}

TEST(Buttons, RemovingTheTrackedButtonForgetsIt) {
  Stage stage(buttonMovie());
  ASSERT_EQ(stage.movie.seekFrame(0), ResultOk);
  stage.list.trackedButton = stage.list.findObject(objectKey(3, 10));
  stage.list.trackedKey = objectKey(3, 10);
  // trackedButton pointed at the removed object, so removal must clear it.
  stage.list.removeObject(objectKey(3, 10));
  EXPECT_EQ(stage.list.trackedButton, nullptr);
}

// Buttons whose records name themselves or each other: placing, state
// changes and removal stay bounded and leave no object behind that points
// at a freed block (the sanitizers watch the rest).
TEST(Buttons, SelfReferencingButtonsStayBounded) {
  // Button 5 places itself and button 6, and button 6 places 5 again, so nesting stops only at a
  // limit. The object count must stay under 2000. State changes and the drop of button 6 in frame
  // 1 must leave every object on a live record, and repeated removal of the first object must
  // empty the list.
  const Rect small{0, 10, 0, 10};
  Stage stage(test::movieOf(
      join({test::shapeTag(1, small),
            test::buttonTag(5, {{BtnIdle, 5, 0, {}}, {BtnHover, 5, 1, {}}, {BtnIdle | BtnHover, 6, 0, {}}}),
            test::buttonTag(6, {{BtnIdle, 5, 0, {}}, {BtnIdle | BtnPressed, 1, 2, {}}}),
            test::placeTag(5, 10), test::frameTag(), test::dropTag(6), test::frameTag(), test::endTag()})));
  ASSERT_EQ(stage.movie.seekFrame(0), ResultOk);
  EXPECT_LT(stage.objectCount(), 2000);
  DisplayObject* top = stage.list.findObject(objectKey(5, 10));
  ASSERT_NE(top, nullptr);
  for (uint16_t state : {BtnHover, BtnPressed, BtnIdle, BtnHover}) {
    // The newest button is picked each time, since state changes place and remove children and so
    // reorder the chain.
    DisplayObject* button = stage.list.firstObject;
    while (button && button->character->kind != KindButton) button = button->next;
    ASSERT_NE(button, nullptr);
    setButtonState(stage.list, *button, state);
    EXPECT_TRUE(test::objectsPointAtLiveRecords(stage));
  }
  ASSERT_EQ(stage.movie.seekFrame(1), ResultOk);  // drops button 6 wherever it is placed
  EXPECT_TRUE(test::objectsPointAtLiveRecords(stage));
  // One removal may take many children; the guard only bounds the loop.
  for (int guard = 0; guard < 5000 && stage.list.firstObject; ++guard) {
    stage.list.removeObject(stage.list.firstObject->key);
  }
  EXPECT_EQ(stage.objectCount(), 0);
}

// A button whose idle record names the button's own key. Once the
// newest copy is removed, the next one is the first object with that key;
// changing its state removes "its child" by key and must not find itself.
TEST(Buttons, AButtonNamingItsOwnKeyDoesNotRemoveItself) {
  // Button 5 at depth 10 has an idle record placing character 5 at record depth 0, which is the
  // same key, 5@10. Frame 0 nests it to the limit, and frame 1 removes only the newest copy.
  Stage stage(test::movieOf(join({test::buttonTag(5, {{BtnIdle, 5, 0, {}}}), test::placeTag(5, 10),
                                  test::frameTag(), test::removeTag(5, 10), test::frameTag()})));
  ASSERT_EQ(stage.movie.seekFrame(0), ResultOk);
  // The top button plus one copy per nesting level, all sharing key 5@10.
  EXPECT_EQ(stage.objectCount(), MaxButtonNesting + 1);
  ASSERT_EQ(stage.movie.seekFrame(1), ResultOk);
  DisplayObject* first = stage.list.firstObject;
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->buttonState, BtnIdle);
  // Leaving idle removes the idle child by key 5@10; stateChanging makes that removal pass over
  // this button.
  setButtonState(stage.list, *first, BtnHover);
  // Still first and in the new state, so the button did not remove itself.
  EXPECT_EQ(stage.list.firstObject, first);
  EXPECT_EQ(first->buttonState, BtnHover);
}

}  // namespace
}  // namespace lmr
