#include "platform/text_document_retirement.h"

#include "support/eventually.h"

#include <QPointer>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>

namespace qm {

TEST(TextDocumentRetirement, DocumentsGoWhileTheEventLoopRunsAndWhatIsLeftGoesWithTheRetirement)
{
    const auto manyShortBlocks = [] {
        auto* document = new QTextDocument;
        document->setPlainText(QStringLiteral("a\n").repeated(100'000));
        return document;
    };
    const auto fewLongBlocks = [] {
        auto* document = new QTextDocument;
        document->setPlainText((QString(100'000, QLatin1Char('b')) + QLatin1Char('\n')).repeated(20));
        return document;
    };

    TextDocumentRetirement retirement;
    const QPointer<QTextDocument> many = manyShortBlocks();
    const QPointer<QTextDocument> few = fewLongBlocks();
    retirement.retire(many);
    retirement.retire(few);
    EXPECT_FALSE(many.isNull()) << "nothing goes before the event loop runs";
    ASSERT_EVENTUALLY(many.isNull() && few.isNull());
    EXPECT_TRUE(retirement.isEmpty());

    QPointer<QTextDocument> left;
    {
        TextDocumentRetirement shortLived;
        left = manyShortBlocks();
        shortLived.retire(left);
    }
    EXPECT_TRUE(left.isNull());
}

}
