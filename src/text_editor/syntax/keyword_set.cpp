/*
 * Stores each word in the first free slot at or after its hash, wrapping round at the table's end;
 * a lookup walks the same path until it meets the word or a free slot. A length of 0 marks a free
 * slot, so words must not be empty, and at least one slot must stay free for an unsuccessful
 * lookup to end.
 */
#include "text_editor/syntax/keyword_set.h"

#include "text_editor/syntax/syntax_characters.h"

#include <cstring>

namespace qm {

using SyntaxCharacters::lower;

KeywordSet::KeywordSet(std::initializer_list<const char*> words)
{
    for (const char* word : words) {
        const auto length = qsizetype(std::strlen(word));
        Q_ASSERT(length > 0 && length <= maximumLength);
        char16_t units[maximumLength];
        for (qsizetype k = 0; k < length; ++k)
            units[k] = char16_t(word[k]);
        quint32 slot = hash(units, length, false) % slotCount;
        while (m_slots[slot].length != 0)
            slot = (slot + 1) % slotCount;
        m_slots[slot].length = quint8(length);
        std::memcpy(m_slots[slot].word, units, sizeof(char16_t) * size_t(length));
    }
}

// For "if" h goes 2, 167, 5279 and the last step gives 5302, which is slot 182 of 256.
quint32 KeywordSet::hash(const char16_t* word, qsizetype length, bool foldCase)
{
    quint32 h = quint32(length);
    for (qsizetype k = 0; k < length; ++k)
        h = h * 31 + (foldCase ? lower(word[k]) : word[k]);
    return h ^ (h >> 7);
}

// Only the looked-up word is folded, so a set used with foldCase must hold lower-case words.
bool KeywordSet::contains(const char16_t* word, qsizetype length, bool foldCase) const
{
    if (length > maximumLength)
        return false;
    for (quint32 slot = hash(word, length, foldCase) % slotCount;; slot = (slot + 1) % slotCount) {
        const Slot& candidate = m_slots[slot];
        if (candidate.length == 0)
            return false;
        if (candidate.length != length)
            continue;
        qsizetype k = 0;
        while (k < length && (foldCase ? lower(word[k]) : word[k]) == candidate.word[k])
            ++k;
        if (k == length)
            return true;
    }
}

}
