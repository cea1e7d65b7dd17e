// CDialogBar of the class library: a control bar whose contents come from a dialog template.
//
// The bar is built from its template the way a modeless dialog is (same template form, same
// control creation, WM_INITDIALOG), as a child of the frame, at the template's place and size.
// Enter and Escape do not end a bar.
#pragma once

#include "port/mfc/CDialog.h"

#ifndef CBRS_ALIGN_TOP
#define CBRS_TOOLTIPS 0x0010
#define CBRS_FLYBY 0x0020
#define CBRS_BORDER_LEFT 0x0100
#define CBRS_BORDER_TOP 0x0200
#define CBRS_BORDER_RIGHT 0x0400
#define CBRS_BORDER_BOTTOM 0x0800
#define CBRS_ALIGN_LEFT 0x1000
#define CBRS_ALIGN_TOP 0x2000
#define CBRS_ALIGN_RIGHT 0x4000
#define CBRS_ALIGN_BOTTOM 0x8000
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)
#endif

class CDialogBar : public CDialog {
  DECLARE_DYNAMIC(CDialogBar)
 public:
  CDialogBar() = default;

  // Builds the bar from dialog resource nIDTemplate as a child of pParentWnd, with control
  // id nID and bar style nStyle (CBRS_*). FALSE, with no window left, when there is no
  // parent, the template is missing or malformed, or it does not describe a child window.
  BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);
  // The CBRS_* style given to Create.
  DWORD GetBarStyle() const { return m_dwBarStyle; }

 protected:
  void OnOK() override {}
  void OnCancel() override {}

 private:
  DWORD m_dwBarStyle = 0;
};
