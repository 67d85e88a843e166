#pragma once
// stb_image from Debian's libstb-dev, set up for what we use of it: JPEG from memory, with its
// SSE2 paths. On i686 MinGW stb leaves them out unless asked, as Windows hands threads a stack
// aligned to 4 bytes only: StbImage.cpp is compiled to realign it where SSE2 needs 16.

#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#define STBI_NO_THREAD_LOCALS
#define STBI_ASSERT(x) ((void)0)
#define STBI_MINGW_ENABLE_SSE2

#include <stb_image.h>
