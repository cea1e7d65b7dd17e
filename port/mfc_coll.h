// Collections of the class library: CArray, CList and CMap with their MFC members, and
// the named collections built on them. Elements live in the collection; an element's
// address stays valid until it is removed (lists and maps) or the array is resized.
#pragma once

#include "port/mfc/CArray.h"
#include "port/mfc/CList.h"
#include "port/mfc/CMap.h"
#include "port/mfc_core.h"

typedef CArray<void*, void*> CPtrArray;
typedef CArray<BYTE, BYTE> CByteArray;
typedef CArray<WORD, WORD> CWordArray;
typedef CArray<DWORD, DWORD> CDWordArray;
typedef CArray<UINT, UINT> CUIntArray;
typedef CArray<CObject*, CObject*> CObArray;
typedef CArray<CString, const CString&> CStringArray;

typedef CList<void*, void*> CPtrList;
typedef CList<CObject*, CObject*> CObList;
typedef CList<CString, const CString&> CStringList;

typedef CMap<void*, void*, void*, void*> CMapPtrToPtr;
typedef CMap<WORD, WORD, void*, void*> CMapWordToPtr;
typedef CMap<CString, LPCTSTR, void*, void*> CMapStringToPtr;
typedef CMap<CString, LPCTSTR, CString, LPCTSTR> CMapStringToString;
