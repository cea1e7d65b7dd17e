/*
 * Loads the skin packs into a resource module and lays out a small scene from them: a centred row
 * of hand tiles at the bottom and a button in the middle. LoadSkinPacks has to run first, because
 * PlaceSkinShowcase takes its pictures from the loaded packs and gives up if the tile sheet or the
 * button has no image.
 */
#include "tools/engine_demo/SkinShowcase.h"

#include "engine/BITObject.h"
#include "engine/ObjectModule.h"
#include "engine/PaintModule.h"
#include "engine/ResourceModule.h"
#include "tools/skinbuilder/Manifest.h"

namespace demo {

namespace {

constexpr const char* kHandSheet = "1024_largecard";
constexpr const char* kButton = "btn_signup";
// One to nine of characters, one to three of dots, the east wind and the red dragon.
constexpr int kHandFrames[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 27, 31};

Tarvex::BITObject* Place(Tarvex::ObjectModule& objects, const Tarvex::PICINFO& pic, int x, int y) {
  Tarvex::BITObject* object = objects.NewBitObject(pic, nullptr);
  object->MoveTo(x, y);
  object->Show();
  object->Invalidate();
  return object;
}

}  // namespace

int LoadSkinPacks(Tarvex::ResourceModule& resources, const std::string& skinDir) {
  int loaded = 0;
  for (const std::string& pack : skin::PackOrder()) {
    const std::string path = skinDir + "\\" + pack + ".vor";
    // A pack that cannot be added is skipped and the rest are still tried.
    if (resources.AddPack(path.c_str()) > 0) ++loaded;
  }
  return loaded;
}

bool PlaceSkinShowcase(Tarvex::ObjectModule& objects, Tarvex::PaintModule& paint, int viewWidth, int viewHeight,
                       SkinShowcase* out) {
  SkinShowcase show;
  paint.GetPicInfo(&show.tileSheet, kHandSheet, 0);
  paint.GetPicInfo(&show.buttonPicture, kButton, 0);
  // Checked before anything is filled or placed, so a failure leaves the scene and *out untouched.
  if (!show.tileSheet.pImage || !show.buttonPicture.pImage) return false;
  paint.FillBackground(kShowcaseBackground);

  const int tileWidth = show.tileSheet.nWidth;
  const int count = static_cast<int>(std::size(kHandFrames));
  // For fourteen tiles 60 wide in a view of 1024, this is (1024 - 840) / 2 = 92.
  const int left = (viewWidth - count * tileWidth) / 2;
  const int y = viewHeight - show.tileSheet.nHeight;
  for (int i = 0; i < count; ++i) {
    Tarvex::PICINFO face;
    paint.GetPicInfo(&face, kHandSheet, kHandFrames[i]);
    // The x passed is the middle of the tile's slot: with the same numbers 122, then 182.
    show.tiles.push_back(Place(objects, face, left + i * tileWidth + tileWidth / 2, y));
    show.tileFrames.push_back(kHandFrames[i]);
  }
  show.button = Place(objects, show.buttonPicture, viewWidth / 2, viewHeight / 2);
  // The new background reaches the window only where something is redrawn.
  objects.RedrawAll();
  if (out) *out = show;
  return true;
}

}  // namespace demo
