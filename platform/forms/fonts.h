#pragma once

// Maps the Windows face names the windows ask for onto the Chinese fonts of this system
// ("宋体" -> AR PL UMing CN, "黑体" -> WenQuanYi Micro Hei). Safe to call more than once.
void RegisterFontSubstitutes();
