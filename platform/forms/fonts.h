#pragma once

// Maps the Windows face names the windows ask for onto the Chinese fonts of this system
// ("宋体" -> AR PL UMing CN, "黑体" -> WenQuanYi Micro Hei). Safe to call more than once.
void RegisterFontSubstitutes();

class QFont;
class QWidget;

namespace vb {
// 宋体 of that size, with the families that stand in for it where it is missing.
QFont SongTiFont(double points);
// Places the window in the middle of the primary screen's free area.
void CentreOnScreen(QWidget* window);
} // namespace vb
