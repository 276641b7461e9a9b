// The skin sequence every window runs from its own event handlers with its title bar
// "UCtitlebar1" at 0,0: LoadSkin at the start of the load, PaintSkin in the paint, ResizeSkin in
// the resize and UnloadSkin in the unload. The bar is driven through its typed proxy; folder is
// the program's folder (the component's, or the setup tool's), under which "\skin\..." and the
// icon path are looked up.
#pragma once

#include "controls/titlebar/titlebarproxy.h"

#include <QString>
#include <cstdint>

class FormBase;

// The frame colours every window keeps: a blue ring, a white ring and two blue rings inside.
constexpr uint32_t kSkinBorderColor1 = 0xB08000;
constexpr uint32_t kSkinBorderColor2 = 0xFFFFFF;
constexpr int32_t kSkinButtonSize = 15;   // pixels
constexpr int kSkinBarHeight = 330;       // twips
constexpr uint32_t kSkinBarBackColor = 0xE0E0E0;
inline constexpr const char* kSkinIconCT = "\\ico\\CT.ico";            // the report component's windows
inline constexpr const char* kSkinIconSetup = "\\ico\\MISC1056.ico";   // the setup tool's main window

// Button size, height and colour of the bar, the title icon (iconPath, e.g. kSkinIconCT), the
// normal and pressed button pictures, the bar's background, the caption; then the bar becomes
// the window's caption (Convert) and the window is framed (DrawFrmBorder). Returns the bar's
// height in twips, by which the window moves the controls it lists. A picture that cannot be
// loaded throws the loader's vb::Error and leaves the window unframed.
int LoadSkin(FormBase* form, const TitleBarProxy& bar, const QString& caption, const QString& iconPath,
             const QString& folder);
// The two halves of LoadSkin, for a window that frames itself later in its load than the rest
// of the skin: everything up to Convert (returns the bar's height in twips), and the frame.
int LoadSkinBar(FormBase* form, const TitleBarProxy& bar, const QString& caption, const QString& iconPath,
                const QString& folder);
void DrawSkinFrame(FormBase* form, const TitleBarProxy& bar);
// Tiles "\skin\Bkground.BMP" over the window (DrawBG).
void PaintSkin(FormBase* form, const TitleBarProxy& bar, const QString& folder);
// A sizable window (border style 2) stretches the bar over its width; fixed windows do nothing.
void ResizeSkin(FormBase* form, const TitleBarProxy& bar);
// Ends the framing (FreeFrmBorder).
void UnloadSkin(FormBase* form, const TitleBarProxy& bar);
