#include "voFrameNT/ResourceSound.h"

void PlayResourceSound(int id, UINT flags) {
  HRSRC resource = FindResource(nullptr, MAKEINTRESOURCE(id), "sound");
  if (!resource) return;
  HGLOBAL loaded = LoadResource(nullptr, resource);
  const void* image = LockResource(loaded);
  // A RIFF header is 12 bytes; sndPlaySound reads the image's length from it.
  if (!image || SizeofResource(nullptr, resource) < 12) return;
  sndPlaySound(static_cast<LPCSTR>(image), flags | SND_MEMORY | SND_NODEFAULT);
}
