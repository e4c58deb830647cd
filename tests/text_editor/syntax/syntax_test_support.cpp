/*
 * Turns syntax runs into one letter per UTF-16 unit, so that tests can compare and print them as
 * plain strings.
 */
#include "syntax_test_support.h"

namespace qm {

namespace {
QChar mark(SyntaxRole role)
{
    switch (role) {
    case SyntaxRole::editorText: return u'.';
    case SyntaxRole::syntaxKeyword: return u'K';
    case SyntaxRole::syntaxString: return u'S';
    case SyntaxRole::syntaxComment: return u'C';
    case SyntaxRole::syntaxNumber: return u'N';
    }
    return u'?';
}
}

QString roleMarks(qsizetype length, const QList<SyntaxRun>& runs)
{
    QString marks(length, u'.');
    for (const SyntaxRun& run : runs) {
        // Bounded by the length as well, so a run reaching too far is cut, not written past the
        // end.
        for (qsizetype k = run.start; k < run.end() && k < length; ++k)
            marks[k] = mark(run.role);
    }
    return marks;
}

QString roleMarks(SyntaxLanguage language, const QString& text)
{
    return roleMarks(text.size(), SyntaxLexer::runs(language, text));
}

}
