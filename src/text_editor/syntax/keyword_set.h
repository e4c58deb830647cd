#pragma once

#include <QtGlobal>

#include <array>
#include <initializer_list>

namespace qm {

// A fixed set of short ASCII words, looked up by a small open-addressed hash
// table so that each word of the text costs one probe or two.
class KeywordSet {
public:
    KeywordSet(std::initializer_list<const char*> words);

    // Whether the set holds the word, lower-cased first when `foldCase` is set.
    bool contains(const char16_t* word, qsizetype length, bool foldCase) const;

private:
    static constexpr int maximumLength = 15;
    static constexpr int slotCount = 256;
    struct Slot {
        quint8 length = 0;
        char16_t word[maximumLength] = {};
    };

    static quint32 hash(const char16_t* word, qsizetype length, bool foldCase);

    std::array<Slot, slotCount> m_slots;
};

}
