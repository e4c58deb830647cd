#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// md4c's Markdown to HTML into a buffer of the caller's: the byte length of
// the HTML, or -1 when md4c fails. The buffer grows as it must; free() it.
long md4cHtml(const char* markdown, size_t size, char** buffer, size_t* capacity);

#ifdef __cplusplus
}
#endif
