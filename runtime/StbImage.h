#pragma once
// stb_image from Debian's libstb-dev, set up for what we use of it: JPEG from memory.

#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#define STBI_NO_THREAD_LOCALS
#define STBI_ASSERT(x) ((void)0)

#include <stb_image.h>
