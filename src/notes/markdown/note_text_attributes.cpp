#include "notes/markdown/note_text_attributes.h"

#include <QHashFunctions>

namespace qm {

namespace {

template <typename T>
size_t hashOptional(const std::optional<T>& value)
{
    return value ? ::qHash(*value) ^ 0x9e3779b9u : 0;
}

}

size_t qHash(const NoteTextAttributes& a, size_t seed)
{
    const size_t font = a.font ? qHashMulti(0, a.font->pointSize, a.font->bold, a.font->italic, a.font->monospaced) : 0;
    return qHashMulti(seed, a.inlineIntent, a.link, font, a.foreground.isValid() ? a.foreground.rgba() : 0u,
                      a.underline, a.strikethrough, hashOptional(a.headIndent), a.paragraphKind,
                      hashOptional(a.headingLevel), a.listPrefix, hashOptional(a.visiblePrefixLength),
                      hashOptional(a.checklistChecked), a.textUnderline, a.textStrikethrough,
                      hashOptional(a.fontSize), a.quoteBackground.isValid() ? a.quoteBackground.rgba() : 0u);
}

}
