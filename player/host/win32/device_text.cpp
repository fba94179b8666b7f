#include "player/host/win32/device_text.h"

#include <windows.h>

#include <cstdint>

#include "player/engine/character_record.h"
#include "player/engine/display_list.h"
#include "player/engine/display_object.h"
#include "player/engine/fixed_point.h"
#include "player/engine/geometry.h"
#include "player/engine/movie.h"
#include "player/engine/movie_format.h"
#include "player/render/color_table.h"
#include "player/render/drawing_records.h"
#include "player/render/edge.h"
#include "player/render/fill_prepare.h"
#include "player/render/fill_style.h"
#include "player/render/offscreen.h"
#include "player/render/raster_context.h"
#include "player/render/text_body.h"

namespace lmr {
namespace {

// deviceTextState of a text character.
constexpr int32_t DeviceTextUntried = 0;
constexpr int32_t DeviceTextUsable = 1;
constexpr int32_t DeviceTextUnusable = 2;

// Font details flags: two-byte codes, bold, italic; a high nibble of 1
// lets a system font of the same name stand in.
constexpr uint32_t DetailsTwoByteCodes = 1;
constexpr uint32_t DetailsBold = 2;
constexpr uint32_t DetailsItalic = 4;
constexpr uint32_t DetailsSystemFont = 1;

// A record's height in movie units per em as a 16.16 scale of the
// 1024-unit em square, as the outline path uses it.
constexpr int32_t EmScalePerHeightUnit = 64;
constexpr int32_t EmUnits = 1024;
// Stretched text: horizontal and vertical scales differ by more than this.
constexpr int32_t StretchTolerance = 128;
// Bytes of a face name the system takes, terminator included.
constexpr int32_t FaceBytes = 32;

// A font's details as stored: the face, the flags and where the code table
// starts. False when the character is no font or has no details.
struct FontDetails {
  char face[FaceBytes] = {};
  uint32_t flags = 0;
  int32_t codes = 0;  // file offset of the code table
  int32_t end = 0;    // the details tag's end
};

bool readFontDetails(const CharacterRecord* font, FontDetails& details) {
  if (font == nullptr || font->kind != KindFont || font->movie == nullptr || font->movie->buffer == nullptr ||
      font->data.font.fontDetailsOffset == 0) {
    return false;
  }
  const Movie& movie = *font->movie;
  StreamReader reader = StreamReader::over(movie.buffer, font->data.font.fontDetailsOffset,
                                           font->data.font.fontDetailsEnd);
  const int32_t length = static_cast<int32_t>(reader.readU8());
  for (int32_t i = 0; i < length; ++i) {
    const char c = static_cast<char>(reader.readU8());
    if (i < FaceBytes - 1) details.face[i] = c;
  }
  details.flags = reader.readU8();
  if (reader.overrun) return false;
  details.codes = reader.pos;
  details.end = font->data.font.fontDetailsEnd;
  return true;
}

// Looks the font's family up once: usable when its details let a system
// font stand in and the system has one of that name.
bool deviceFontUsable(CharacterRecord* font) {
  FontDetails details;
  if (!readFontDetails(font, details)) return false;
  int32_t& state = font->data.font.deviceFontState;
  if (state == DeviceFontUnknown) {
    const bool allowed = (details.flags >> 4) == DetailsSystemFont;
    state = allowed && DeviceFontExists(details.face) ? DeviceFontFound : DeviceFontUnusable;
  }
  return state == DeviceFontFound;
}

// Walks the text's records once: usable when every font it names is.
bool textUsable(CharacterRecord& text, Movie& movie) {
  int32_t& state = text.data.text.deviceTextState;
  if (state != DeviceTextUntried) return state == DeviceTextUsable;
  TextBodyReader body;
  if (!OpenTextBody(body, text)) return false;
  TextRecordHeader record;
  while (ReadTextRecord(body, record)) {
    if ((record.flags & TextFont) != 0 && !deviceFontUsable(movie.findCharacter(record.fontId))) {
      state = DeviceTextUnusable;
      return false;
    }
    TextGlyphEntry glyph;
    for (int32_t i = 0; i < record.glyphCount; ++i) {
      if (!ReadTextGlyph(body, glyph)) break;
    }
  }
  state = DeviceTextUsable;
  return true;
}

// The code of glyph `index` from the font's code table: one byte, or two
// stored first byte first. Indices past the table give a blank.
int32_t appendCode(const Movie& movie, const FontDetails& details, uint32_t index, char* out) {
  const int32_t width = (details.flags & DetailsTwoByteCodes) != 0 ? 2 : 1;
  const int64_t at = details.codes + int64_t{index} * width;
  if (at + width > details.end) {
    for (int32_t i = 0; i < width; ++i) out[i] = ' ';
    return width;
  }
  for (int32_t i = 0; i < width; ++i) out[i] = static_cast<char>(movie.buffer[at + i]);
  return width;
}

int32_t addSaturated(int32_t a, int32_t b) {
  const int64_t sum = int64_t{a} + b;
  return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : static_cast<int32_t>(sum);
}

// The record's font as the system makes it, for a run whose matrix to
// pixels is `toPixels` (its d the em's scale).
DeviceFont systemFont(const FontDetails& details, const Matrix& toPixels, DeviceTextContext& context) {
  DeviceFont font;
  font.face = details.face;
  font.bold = (details.flags & DetailsBold) != 0;
  font.italic = (details.flags & DetailsItalic) != 0;
  font.height = FixedMul(toPixels.d, EmUnits);
  const int32_t stretch = toPixels.a - toPixels.d;
  if (stretch > StretchTolerance || stretch < -StretchTolerance) {
    const int32_t average = DeviceFontAverageWidth(context, font);
    if (toPixels.d != 0) font.width = FixedMul(FixedDiv(toPixels.a, toPixels.d), average);
  }
  return font;
}

// Records with no font at all, or records before any colour, show
// nothing; their advances move the pen all the same.
struct RunState {
  Matrix run = matrixIdentity();  // em units at the height and pen to text units
  bool haveFont = false;
  FontDetails details;
  bool haveColour = false;
  Rgb colour{};
};

}  // namespace

bool drawDeviceText(DisplayObject& object, DeviceTextContext& context) {
  CharacterRecord* text = object.character;
  if (text == nullptr || text->kind != KindText || text->movie == nullptr || object.list == nullptr) return false;
  Movie& movie = *text->movie;
  DisplayList& list = *object.list;
  if (text->data.text.deviceTextState == DeviceTextUnusable) return false;
  TextBodyReader body;
  if (!OpenTextBody(body, *text)) return false;
  Matrix toPixels = matrixConcat(body.matrix, object.deviceMatrix);
  if (list.antialias) toPixels = matrixConcat(toPixels, matrixScale(0x4000, 0x4000));
  if (!isAxisAligned(toPixels)) return false;
  if (!textUsable(*text, movie)) return false;

  // Everything below the text is in the offscreen before GDI draws on it.
  FlushFrame(list.rasterContext);
  RunState state;
  TextRecordHeader record;
  char bytes[DeviceTextPieceBytes];
  int32_t spacing[DeviceTextPieceBytes];
  while (ReadTextRecord(body, record)) {
    if ((record.flags & TextFont) != 0) {
      state.details = FontDetails{};
      state.haveFont = readFontDetails(movie.findCharacter(record.fontId), state.details);
      state.run.a = state.run.d = record.height * EmScalePerHeightUnit;
    }
    if ((record.flags & TextColor) != 0) {
      state.haveColour = true;
      state.colour = record.color;
    }
    if ((record.flags & TextX) != 0) state.run.tx = record.x;
    if ((record.flags & TextY) != 0) state.run.ty = record.y;

    int32_t left = record.glyphCount;
    while (left > 0) {
      // One piece: as many glyphs as fit in the string.
      const Matrix pen = matrixConcat(state.run, toPixels);
      int32_t count = 0;
      int32_t total = 0;
      int32_t previous = 0;
      const int32_t width = state.haveFont && (state.details.flags & DetailsTwoByteCodes) != 0 ? 2 : 1;
      bool ended = false;
      while (left > 0 && count + width <= DeviceTextPieceBytes) {
        TextGlyphEntry glyph;
        if (!ReadTextGlyph(body, glyph)) {
          ended = true;
          break;
        }
        --left;
        if (state.haveFont) appendCode(movie, state.details, glyph.index, bytes + count);
        total = addSaturated(total, glyph.advance);
        const int32_t s = FixedMul(toPixels.a, total);
        // A two-byte code's width is on its first byte.
        spacing[count] = s - previous;
        if (width == 2) spacing[count + 1] = 0;
        previous = s;
        count += width;
      }
      if (state.haveFont && state.haveColour && count > 0) {
        const DeviceFont font = systemFont(state.details, pen, context);
        DrawDeviceText(context, font, static_cast<uint8_t>(state.colour.red),
                       static_cast<uint8_t>(state.colour.green), static_cast<uint8_t>(state.colour.blue), pen.tx,
                       pen.ty, bytes, count, spacing);
      }
      state.run.tx = addSaturated(state.run.tx, total);
      if (ended) return true;
    }
  }
  return true;
}

namespace {

int16_t edgeCoordinate(int32_t v) {
  return static_cast<int16_t>(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v);
}

Edge verticalEdge(FillStyle& fill, int32_t x, int32_t ymin, int32_t ymax) {
  Edge e{};
  e.x0 = e.cx = e.x1 = edgeCoordinate(x);
  e.y0 = edgeCoordinate(ymin);
  e.y1 = edgeCoordinate(ymax);
  e.cy = static_cast<int16_t>((e.y0 + e.y1) / 2);
  e.straight = 1;
  e.kind = EdgeEvenOdd;
  e.dir = 1;
  e.fillA = &fill;
  return e;
}

bool hasUnpreparedFill(const DisplayObject& object) {
  for (const FillStyle* f = object.fillRecords; f != nullptr; f = f->next) {
    if (!f->prepared) return true;
  }
  return false;
}

uint16_t depthOf(const DisplayObject& object) { return static_cast<uint16_t>(object.key & 0xFFFF); }

// Orders the list itself by depth, lowest first, keeping the order of
// equal depths: GDI text goes over what was painted before it, so objects
// are visited bottom to top. Later placements again go to the front.
void sortByDepth(DisplayList& list) {
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (DisplayObject** link = &list.firstObject; *link != nullptr && (*link)->next != nullptr;
         link = &(*link)->next) {
      DisplayObject* a = *link;
      DisplayObject* b = a->next;
      if (depthOf(*a) > depthOf(*b)) {
        a->next = b->next;
        b->next = a;
        *link = b;
        swapped = true;
      }
    }
  }
}

void addObject(DisplayList& list, DisplayObject& object) {
  if (hasUnpreparedFill(object)) ReleaseDrawingRecords(object);
  BuildDrawingRecords(object);
  AddEdges(list.rasterContext, object.edgeRecords);
}

}  // namespace

void renderWithDeviceFonts(DisplayList& list) {
  if (!list.deviceFonts || rectIsEmpty(list.changedArea) || list.offscreen == nullptr ||
      list.offscreen->bits == nullptr) {
    list.render();
    return;
  }
  Offscreen& offscreen = *list.offscreen;
  DeviceTextContext context;
  void* palette = offscreen.colorTable != nullptr ? offscreen.colorTable->palette : nullptr;
  if (!OpenDeviceText(offscreen.bitmap, palette, context)) {
    list.render();
    return;
  }
  const Rect clip = list.changedPixels();
  // System text stays inside the area rendered now, as the outlines do.
  IntersectClipRect(static_cast<HDC>(context.dc), clip.xmin, clip.ymin, clip.xmax, clip.ymax);
  list.pendingScreenArea = rectUnion(list.pendingScreenArea, clip);
  RasterContext& raster = list.rasterContext;
  BeginFrame(raster, offscreen, clip, list.antialias, list.antialias && !list.preferSpeed,
             list.antialias ? DitherDiffusion : DitherOrdered);
  const Rect& area = raster.rasterClip;

  FillStyle backgroundFill;
  InitFill(backgroundFill, &raster);
  Edge sides[2];
  if (list.background != 0) {
    backgroundFill.red = static_cast<int32_t>(packedRed(list.background));
    backgroundFill.green = static_cast<int32_t>(packedGreen(list.background));
    backgroundFill.blue = static_cast<int32_t>(packedBlue(list.background));
    backgroundFill.priority = 0;
    PrepareFill(backgroundFill);
    sides[0] = verticalEdge(backgroundFill, area.xmin, area.ymin, area.ymax);
    sides[1] = verticalEdge(backgroundFill, area.xmax, area.ymin, area.ymax);
    sides[0].next = &sides[1];
    AddEdges(raster, &sides[0]);
  }

  sortByDepth(list);
  for (DisplayObject* o = list.firstObject; o != nullptr; o = o->next) {
    if (!rectsOverlap(o->deviceBounds, area)) continue;
    const bool system = o->character != nullptr && o->character->kind == KindText && drawDeviceText(*o, context);
    if (!system) addObject(list, *o);
    o->drawn = 1;
  }

  PaintFrame(raster);
  ReleaseFill(backgroundFill);
  rectSetEmpty(list.changedArea);
  CloseDeviceText(context);
}

}  // namespace lmr
