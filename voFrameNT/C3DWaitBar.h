// A wait bar without a known progress: six bands whose colours run from a highlight colour
// down to the background colour, rotating one band further on every timer tick. Used by the
// communication thread's wait dialog; drawn on the thread that owns it.
#pragma once

#include "port/mfc.h"

class C3DWaitBar : public CStatic {
  DECLARE_DYNAMIC(C3DWaitBar)
 public:
  static constexpr int kBands = 6;
  static constexpr UINT_PTR kTimerID = 1;

  C3DWaitBar();
  ~C3DWaitBar() override;

  // Stores both colours, computes the bands and makes their brushes anew.
  void SetColors(COLORREF from, COLORREF to);
  // (Re)starts timer 1 with the period; StopTimer kills it.
  void StartTimer(UINT milliseconds);
  void StopTimer();
  // Background, then the six bands; the last band reaches the far edge.
  void Redraw();
  // One timer tick: the colours move one band on and the bar is redrawn.
  void Rotate();

  COLORREF GetBandColor(int band) const { return m_colors[band]; }
  void SetHorizontal(BOOL horizontal) { m_bHorizontal = horizontal; }
  void SetRotateForward(BOOL forward) { m_bRotateForward = forward; }

 protected:
  void OnTimer(UINT_PTR nIDEvent) override;
  void OnPaint() override;

 private:
  void ComputeBands();
  void MakeBrushes();

  COLORREF m_colors[kBands] = {};
  COLORREF m_from = 0;
  COLORREF m_to = 0xFFFFFF;
  CBrush m_brushes[kBands];
  BOOL m_bHorizontal = TRUE;
  BOOL m_bRotateForward = TRUE;
  int m_nStep = 3;  // the band that holds the highlight colour
  int m_stepRed = 0, m_stepGreen = 0, m_stepBlue = 0;
};
