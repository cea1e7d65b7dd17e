/*
 * Builds the table of looks on the first call and hands that same read-only table to every later
 * caller.
 */
#include "tools/skinbuilder/Look.h"

namespace skin {

const LookTable& Looks() {
  static const LookTable table = [] {
    LookTable t;
    AddTileLooks(t);
    AddTableLooks(t);
    AddButtonLooks(t);
    AddGlyphLooks(t);
    AddBoardLooks(t);
    AddMarkLooks(t);
    AddFaceLooks(t);
    AddSoundLooks(t);
    AddTextLooks(t);
    return t;
  }();
  return table;
}

}  // namespace skin
