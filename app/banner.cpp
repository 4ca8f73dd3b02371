/*
 * Builds the banner's two lines, the second converted to CP437 for the console, and shows both on
 * a cleared screen for an abort.
 */
#include "app/banner.h"

#include "base/cp437.h"
#include "base/version.h"
#include "widgets/colours.h"

namespace kb {

std::string BannerTitle() {
  return std::string("VORLIX KULISSENBAU ") + kVersion;
}

std::string BannerSubtitle() {
  return Cp437FromUtf8("Templates für das Vorlix-Chatmodul");
}

void ShowAbortScreen(Console& console) {
  console.SetAttribute(colours::kNormal);
  console.ClearScreen();
  console.PutLine(BannerTitle());
  console.PutLine(BannerSubtitle());
}

}  // namespace kb
