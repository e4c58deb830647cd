// md4c (Debian's libmd4c) turning Markdown into HTML, as md2html does: the
// measure the renderer is compared against.
#include "md4c_html.h"

#include <md4c-html.h>
#include <stdlib.h>
#include <string.h>

struct Output {
    char* data;
    size_t size;
    size_t capacity;
    int failed;
};

static void append(const MD_CHAR* text, MD_SIZE size, void* userdata)
{
    struct Output* output = userdata;
    if (output->size + size > output->capacity) {
        size_t capacity = output->capacity ? output->capacity : 4096;
        while (capacity < output->size + size)
            capacity *= 2;
        char* grown = realloc(output->data, capacity);
        if (!grown) {
            output->failed = 1;
            return;
        }
        output->data = grown;
        output->capacity = capacity;
    }
    memcpy(output->data + output->size, text, size);
    output->size += size;
}

long md4cHtml(const char* markdown, size_t size, char** buffer, size_t* capacity)
{
    struct Output output = {*buffer, 0, *capacity, 0};
    // The extensions the notes' preview has too: strikethrough and checklists.
    const int result = md_html(markdown, (MD_SIZE)size, append, &output, MD_FLAG_STRIKETHROUGH | MD_FLAG_TASKLISTS, 0);
    *buffer = output.data;
    *capacity = output.capacity;
    return result == 0 && !output.failed ? (long)output.size : -1;
}
