/*
 * Builds a Markdown text from numbered sections, appending whole ones until the size asked for is
 * reached. Nothing in it is random, so equal sizes give equal texts.
 */
#include "note_fixture.h"

namespace qm {

QString realisticNote(qsizetype bytes)
{
    QString note;
    // UTF-16 units never outnumber UTF-8 bytes, so the extra 4096 leaves room for the last section
    // running past the target.
    note.reserve(bytes + 4096);
    qsizetype written = 0;
    // Zero bytes give an empty note; one byte gives the whole of section 0.
    for (int section = 0; written < bytes; ++section) {
        const QString n = QString::number(section);
        QString part;
        part += QStringLiteral("## Section %1: planning notes\n\n").arg(n);
        part += QStringLiteral("Today we looked at **item %1** and *its follow-up*, see [the docs](https://example.com/docs/%1) "
                               "and <u>remember</u> the ~~old~~ new plan. Café, naïve, \u00FCber and `code %1` too.\n"
                               "A second line of the paragraph keeps going with snake_case and 2 * 3 = 6.\n\n")
                    .arg(n);
        part += QStringLiteral("- [ ] Buy milk %1\n- [x] Call **Bob** about [ticket %1](notes/t%1.md)\n"
                               "  - [ ] nested task with *emphasis*\n- plain bullet\n  * nested bullet\n\n")
                    .arg(n);
        part += QStringLiteral("1. first step\n2. second step with ***both***\n10) tenth step\n\n");
        part += QStringLiteral("> A quote about section %1 with _style_\n> and a second line\n\n").arg(n);
        // Section 0 gets both this block and the divider below; section 15 is the next to get
        // both.
        if (section % 3 == 0)
            part += QStringLiteral("```\nint value%1 = compute(%1);\n\nreturn value%1 * 2;\n```\n\n").arg(n);
        if (section % 5 == 0)
            part += QStringLiteral("---\n\n### <span style='font-size: 20px'>Sized heading %1</span>\n\n").arg(n);
        // Counted in UTF-8, where é takes two bytes but one QChar.
        written += part.toUtf8().size();
        note += part;
    }
    return note;
}

}
