#!/usr/bin/env python3
"""Writes html_entities.cpp from Python's copy of the HTML named character references."""
import html.entities
import pathlib


def literal(text):
    out = []
    for c in text:
        code = ord(c)
        if code < 128 and c.isalnum():
            out.append(c)
        elif code < 0x10000:
            out.append('\\u%04X' % code)
        else:
            out.append('\\U%08X' % code)
    return ''.join(out)


names = sorted((name[:-1], text) for name, text in html.entities.html5.items() if name.endswith(';'))
lines = [
    '// Generated from the HTML5 named character reference list; do not edit by hand.',
    '#include "notes/markdown/html_entities.h"', '', '#include <algorithm>', '#include <iterator>', '',
    'namespace qm {', '', 'namespace {', '', 'struct Entity {', '    const char* name;', '    const char16_t* text;', '};', '',
    'constexpr Entity entities[] = {',
]
lines += ['    {"%s", u"%s"},' % (name, literal(text)) for name, text in names]
lines += [
    '};', '', '}', '',
    'std::optional<QString> HtmlEntities::lookup(QStringView name)',
    '{',
    '    const QByteArray key = name.toLatin1();',
    '    const auto found = std::lower_bound(std::begin(entities), std::end(entities), key,',
    '                                        [](const Entity& entity, const QByteArray& wanted) { return qstrcmp(entity.name, wanted.constData()) < 0; });',
    '    if (found == std::end(entities) || key != found->name)',
    '        return std::nullopt;',
    '    return QString::fromUtf16(found->text);',
    '}', '', '}', '',
]
pathlib.Path(__file__).with_name('html_entities.cpp').write_text('\n'.join(lines))
