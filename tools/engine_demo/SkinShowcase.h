// A look at the default skin inside a running engine: the twelve packs loaded as the game
// frame loads them, a row of hand tiles and a button placed in the scene. The engine demo
// shows it to a person; the skin tests check its pixels.
#pragma once

#include <string>
#include <vector>

#include "engine/PicTypes.h"
#include "port/win32_types.h"

namespace Tarvex {
class BITObject;
class ObjectModule;
class PaintModule;
class ResourceModule;
}  // namespace Tarvex

namespace demo {

// The table colour behind the showcase.
constexpr COLORREF kShowcaseBackground = RGB(30, 107, 69);

// Adds "<skinDir>\<pack>.vor" for each of the twelve packs, in the game frame's order.
// Returns how many packs could be opened.
int LoadSkinPacks(Tarvex::ResourceModule& resources, const std::string& skinDir);

struct SkinShowcase {
  std::vector<Tarvex::BITObject*> tiles;  // left to right, owned by the object module
  std::vector<int> tileFrames;            // the face frame each tile shows
  Tarvex::BITObject* button = nullptr;
  Tarvex::PICINFO tileSheet{};  // the hand-tile sheet the tiles show
  Tarvex::PICINFO buttonPicture{};
};

// Fills the background with the table colour (and redraws the whole view), places a hand of fourteen tiles of the
// 1024 screen class along the bottom of the view and a button in its middle, shown.
// False when a picture is missing from the loaded packs (nothing is placed then).
bool PlaceSkinShowcase(Tarvex::ObjectModule& objects, Tarvex::PaintModule& paint, int viewWidth, int viewHeight,
                       SkinShowcase* out);

}  // namespace demo
