// What every public header of QuivCore needs before anything else: the language level
// its declarations are written in (C++20: <compare>, designated initializers, concepts),
// and QUIV_EXPORT, the mark of a declaration that the shared library offers. The library
// is built with hidden visibility, so a class or function without the mark stays inside.
#pragma once

#if defined(_MSVC_LANG) ? _MSVC_LANG < 202002L : __cplusplus < 202002L
#error "QuivCore's headers need C++20 or later (for example -std=c++20)"
#endif

#define QUIV_EXPORT __attribute__((visibility("default")))
