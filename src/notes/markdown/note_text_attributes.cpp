/*
 * Hashes a subset of the attributes, so sets that differ only elsewhere, as in foreground, collide
 * and are told apart by equality.
 */
#include "notes/markdown/note_text_attributes.h"

#include <QHashFunctions>

namespace qm {

namespace {

template <typename T>
size_t hashOptional(const std::optional<T>& value)
{
    // The xor keeps a present value that hashes to 0 apart from an absent one.
    return value ? ::qHash(*value) ^ 0x9e3779b9u : 0;
}

}

// Styles of one rendering differ mostly in these; the rest only adds work to every lookup.
size_t qHash(const NoteTextAttributes& a, size_t seed)
{
    const QChar kind = a.paragraphKind.isEmpty() ? QChar() : a.paragraphKind.front();
    const size_t font = a.font ? qHashMulti(0, a.font->pointSize, a.font->bold, a.font->italic, a.font->monospaced) : 0;
    // Each field has its own bits: underline with heading level 2 gives 0x100 | 0x2000.
    const size_t flags = size_t(a.inlineIntent) | size_t(a.underline) << 8 | size_t(a.strikethrough) << 9
        | size_t(a.checklistChecked.value_or(false)) << 10 | size_t(a.checklistChecked.has_value()) << 11
        | size_t(a.headingLevel.value_or(0) & 0xF) << 12 | size_t(kind.unicode()) << 16
        | size_t(a.visiblePrefixLength.value_or(0) & 0xFFFF) << 32;
    return qHashMulti(seed, flags, font, a.link, hashOptional(a.fontSize));
}

}
