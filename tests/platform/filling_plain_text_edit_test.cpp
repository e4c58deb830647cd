#include "platform/filling_plain_text_edit.h"
#include "platform/line_ending_map.h"
#include "platform/text_document_retirement.h"
#include "support/eventually.h"

#include <QFontDatabase>
#include <QPlainTextDocumentLayout>
#include <QPointer>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace qm {

namespace {

struct View {
    explicit View(const QString& first)
    {
        view.resize(400, 300);
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSizeF(17);
        view.setFont(font);
        view.setTabStopDistance(33);
        view.document()->setDocumentMargin(11);
        show(first);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        QObject::connect(&view, &FillingPlainTextEdit::documentReplaced, [this] { ++replacements; });
    }
    // The text at once, as an owner shows it once filled in.
    void show(const QString& text)
    {
        lineEndings = LineEndingMap(text);
        shown = text;
        view.fillText(shown, lineEndings, [] { return QTextBlockFormat(); });
        view.finishFilling();
    }

    FillingPlainTextEdit view;
    QString shown;
    LineEndingMap lineEndings;
    int replacements = 0;
};

}

// Qt takes a tenth of a second to clear a million paragraphs: the view shows
// the next text in a document of its own, set up as the one before, and the
// long one goes a stretch at a time without anyone hearing of it.
TEST(FillingPlainTextEdit, ALongTextIsLetGoOfForTheNextNotCleared)
{
    const int manyLines = FillingPlainTextEdit::mostParagraphsClearedAtOnce + 100;
    const int longLines = FillingPlainTextEdit::mostUnitsClearedAtOnce / 1000 + 10;
    struct Case {
        const char* name;
        QString first;
        bool isLetGo;
    };
    const Case cases[] = {
        {"many short lines", QStringLiteral("a\n").repeated(manyLines), true},
        {"few long lines", (QString(999, QLatin1Char('b')) + QLatin1Char('\n')).repeated(longLines), true},
        {"a short text", QStringLiteral("short\ntext"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        View v(c.first);
        const QPointer<QTextDocument> first = v.view.document();
        ASSERT_EQ(first->characterCount() - 1, c.first.size());
        const QFont font = first->defaultFont();
        int changesHeard = 0;
        QObject::connect(first, &QTextDocument::contentsChange, [&] { ++changesHeard; });

        v.show(QStringLiteral("next"));
        QTextDocument* next = v.view.document();
        EXPECT_EQ(next->toPlainText(), QStringLiteral("next"));
        EXPECT_EQ(next->characterCount(), 5);
        EXPECT_FALSE(next->isUndoAvailable());
        EXPECT_EQ(next->defaultFont(), font);
        EXPECT_EQ(next->defaultTextOption().tabStopDistance(), 33);
        EXPECT_EQ(next->documentMargin(), 11);
        EXPECT_TRUE(qobject_cast<QPlainTextDocumentLayout*>(next->documentLayout()));
        if (!c.isLetGo) {
            EXPECT_EQ(next, first.data()) << "a short text is cleared as before";
            EXPECT_EQ(v.replacements, 0);
            continue;
        }
        EXPECT_NE(next, first.data());
        EXPECT_EQ(v.replacements, 1);
        ASSERT_FALSE(first.isNull()) << "nothing goes before the event loop runs";
        EXPECT_EQ(first->parent(), &TextDocumentRetirement::ofApplication());

        // The view edits its new document alone.
        QTest::keyClick(&v.view, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(&v.view, QStringLiteral(" key"));
        EXPECT_EQ(next->toPlainText(), QStringLiteral("next key"));
        for (int undos = 0; undos < 5 && next->isUndoAvailable(); ++undos)
            QTest::keyClick(&v.view, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(next->toPlainText(), QStringLiteral("next")) << "undo starts with the new text";
        ASSERT_EVENTUALLY(first.isNull());
        EXPECT_EQ(changesHeard, 0) << "the old text was taken apart unheard";
    }
}

// The view may go while the text it let go of is still being taken apart.
TEST(FillingPlainTextEdit, ALongTextLetGoOfMayOutliveItsView)
{
    QPointer<QTextDocument> first;
    {
        View v(QStringLiteral("a\n").repeated(FillingPlainTextEdit::mostParagraphsClearedAtOnce + 100));
        first = v.view.document();
        v.show(QStringLiteral("next"));
        ASSERT_NE(v.view.document(), first.data());
    }
    ASSERT_FALSE(first.isNull());
    ASSERT_EVENTUALLY(first.isNull());
}

// A text let go of waits while the next long one fills in, so that a pass
// of the event loop never both fills and takes apart; then it goes.
TEST(FillingPlainTextEdit, ATextLetGoOfWaitsWhileTheNextFillsIn)
{
    const QString manyLines = QStringLiteral("a\n").repeated(FillingPlainTextEdit::mostParagraphsClearedAtOnce + 100);
    View v(manyLines);
    const QPointer<QTextDocument> first = v.view.document();
    const int firstBlocks = first->blockCount();

    const QString next = QStringLiteral("b\n").repeated(FillingPlainTextEdit::mostParagraphsFilledAtOnce * 3);
    const LineEndingMap nextLineEndings(next);
    ASSERT_TRUE(v.view.fillText(next, nextLineEndings, [] { return QTextBlockFormat(); })) << "fills in slices";
    ASSERT_NE(v.view.document(), first.data());
    const qsizetype filledAtFirst = v.view.filledLength();
    ASSERT_EVENTUALLY(v.view.filledLength() > filledAtFirst);
    for (int pass = 0; pass < 20 && v.view.isFilling(); ++pass)
        QCoreApplication::processEvents();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first->blockCount(), firstBlocks) << "taken apart while the next filled in";

    ASSERT_EVENTUALLY(!v.view.isFilling());
    ASSERT_EVENTUALLY(first.isNull());
}

}
