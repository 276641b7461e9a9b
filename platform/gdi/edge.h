// DrawEdge: one-pixel 3-D borders in the classic system colours.
#pragma once

#include "gdi/dc.h"

constexpr uint32_t BDR_RAISEDOUTER = 0x0001;
constexpr uint32_t BDR_SUNKENOUTER = 0x0002;
constexpr uint32_t BDR_RAISEDINNER = 0x0004;
constexpr uint32_t BDR_SUNKENINNER = 0x0008;
constexpr uint32_t BDR_OUTER = BDR_RAISEDOUTER | BDR_SUNKENOUTER;
constexpr uint32_t BDR_INNER = BDR_RAISEDINNER | BDR_SUNKENINNER;
constexpr uint32_t EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr uint32_t EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr uint32_t EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr uint32_t EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;

constexpr uint32_t BF_LEFT = 0x0001;
constexpr uint32_t BF_TOP = 0x0002;
constexpr uint32_t BF_RIGHT = 0x0004;
constexpr uint32_t BF_BOTTOM = 0x0008;
constexpr uint32_t BF_TOPLEFT = BF_TOP | BF_LEFT;
constexpr uint32_t BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT;
constexpr uint32_t BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr uint32_t BF_SOFT = 0x1000;
constexpr uint32_t BF_ADJUST = 0x2000;

// Draws the outer ring on the rectangle's edge and the inner ring one pixel inside it, each on
// the sides named by the flags, in Windows' order: top row, left column, bottom row, right
// column, so the top-right and bottom-left corners take the bottom/right colour.
//   ring            top/left (BF_SOFT)          bottom/right
//   raised outer    3DLIGHT (BTNHIGHLIGHT)      3DDKSHADOW
//   raised inner    BTNHIGHLIGHT (3DLIGHT)      BTNSHADOW
//   sunken outer    BTNSHADOW (3DDKSHADOW)      BTNHIGHLIGHT
//   sunken inner    3DDKSHADOW (BTNSHADOW)      3DLIGHT
// Raised and sunken bits of one ring together draw nothing for that ring. With BF_ADJUST the
// rectangle is moved in past the rings drawn on each side.
bool DrawEdge(HDC hdc, RECT* rect, uint32_t edge, uint32_t flags);
