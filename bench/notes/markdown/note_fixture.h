#pragma once

#include <QString>

namespace qm {

// A realistic note of about `bytes` UTF-8 bytes: headings, paragraphs with
// emphasis and links, bullet, numbered and checklist items, quotes, code
// blocks and dividers, varied so that no two sections are the same.
QString realisticNote(qsizetype bytes);

}
