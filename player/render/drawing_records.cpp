/*
 * Builds, frees and hit-tests an object's drawing records: the edge and fill lists made from its
 * shape or text character, plus the curves' crossing tables. BuildDrawingRecords does nothing once
 * either list exists. ReleaseDrawingRecords gives edges and fills back to the display list's pools
 * and frees the tables. HitTestShape builds the records when needed and switches each fill by the
 * edges the point crosses.
 */
#include "player/render/drawing_records.h"

#include "player/engine/character_record.h"
#include "player/engine/display_list.h"
#include "player/engine/display_object.h"
#include "player/engine/movie.h"
#include "player/render/crossing_tables.h"
#include "player/render/curve.h"
#include "player/render/edge.h"
#include "player/render/fill_prepare.h"
#include "player/render/fill_style.h"
#include "player/render/offscreen.h"
#include "player/render/shape_walk.h"
#include "player/render/text_records.h"

namespace lmr {

void BuildDrawingRecords(DisplayObject& object) {
  // A shape that yields fill records but no edges counts as built too:
  // building it again would stack a new set of fills on every frame.
  if (object.edgeRecords || object.fillRecords) return;
  // An object without a character, movie or display list, or with a movie in error, gets no
  // records and stays unbuilt.
  CharacterRecord* character = object.character;
  if (!character || !character->movie || !object.list) return;
  Movie& movie = *character->movie;
  if (movie.error != 0) return;
  if (character->kind == KindText) {
    BuildTextRecords(object);
  } else if (character->kind == KindShape) {
    ShapeContext context;
    OpenShapeContext(context, *object.list, movie, character->bodyOffset, character->tagEnd,
                     object.deviceMatrix);
    context.glyphMode = false;
    context.object = &object;
    BuildShapeEdges(context, true, &object.deviceBounds);
  } else {
    return;
  }
  // The curves' crossings for the view the list renders: in raster units,
  // stepped with interpolation without anti-aliasing, as PaintFrame steps.
  const DisplayList& list = *object.list;
  // Tables are built only when the list has an offscreen with pixel memory; rows is its height in
  // pixels, multiplied by AntialiasScale under anti-aliasing.
  if (list.offscreen && list.offscreen->bits) {
    const int32_t scale = list.antialias ? AntialiasScale : 1;
    BuildCrossingTables(object, !list.antialias, list.offscreen->height * scale);
  }
}

void ReleaseDrawingRecords(DisplayObject& object) {
  DisplayList* list = object.list;
  // The pools belong to the list, so an object without one frees nothing.
  if (!list) return;
  for (Edge* e = object.edgeRecords; e;) {
    // Next is read before the block goes back to the pool, which may reuse it.
    Edge* next = e->next;
    list->edgePool.freeBlock(e);
    e = next;
  }
  object.edgeRecords = nullptr;
  for (FillStyle* f = object.fillRecords; f;) {
    FillStyle* next = f->next;
    // The fill's own resources go before its block returns to the pool.
    ReleaseFill(*f);
    list->fillPool.freeBlock(f);
    f = next;
  }
  object.fillRecords = nullptr;
  ReleaseCrossingTables(object);
}

bool HitTestShape(DisplayObject& object, Point point) {
  if (!rectContains(object.deviceBounds, point)) return false;
  if (!object.edgeRecords) BuildDrawingRecords(object);
  bool crossed = false;
  for (const Edge* e = object.edgeRecords; e; e = e->next) {
    // Only edges whose span [y0, y1) holds the point's y are tested.
    if (point.y < e->y0 || point.y >= e->y1) continue;
    Curve c = MakeCurve(Point{e->x0, e->y0}, Point{e->cx, e->cy}, Point{e->x1, e->y1});
    c.straight = e->straight;
    if (CurveCrossings(c, point, 0) == 0) continue;
    crossed = true;
    // Each crossed edge switches its fills as the scan converter would: two-fill edges toggle
    // both, winding edges add their direction, the others toggle fillA.
    switch (e->kind) {
      case EdgeTwoFill:
        e->fillA->active ^= 1;
        if (e->fillB) e->fillB->active ^= 1;
        break;
      case EdgeWinding: e->fillA->active += e->dir; break;
      default: e->fillA->active ^= 1; break;
    }
  }
  if (!crossed) return false;
  bool inside = false;
  // Every fill is reset to 0 as read, since scans expect active to be 0 between them.
  for (FillStyle* f = object.fillRecords; f; f = f->next) {
    if (f->active != 0) inside = true;
    f->active = 0;
  }
  return inside;
}

}  // namespace lmr
